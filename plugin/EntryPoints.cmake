# The names of the plug-in's entry points, read from the rows of EntryPoints.def in their order.
# Used by the build (the export map) and by the test that checks the built library's exports; works in
# script mode (cmake -P) too.
set(FMODEX_ENTRY_POINTS_FILE ${CMAKE_CURRENT_LIST_DIR}/EntryPoints.def)

function(fmodex_entry_point_names out_var)
  file(STRINGS ${FMODEX_ENTRY_POINTS_FILE} rows REGEX "^FMODEX_ENTRY_POINT\\([A-Za-z0-9_]+,")
  set(names)
  foreach(row ${rows})
    string(REGEX REPLACE "^FMODEX_ENTRY_POINT\\(([A-Za-z0-9_]+),.*$" "\\1" name "${row}")
    list(APPEND names ${name})
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "${FMODEX_ENTRY_POINTS_FILE} lists no entry point: each row must start a line with "
      "FMODEX_ENTRY_POINT(name,")
  endif()
  set(${out_var} ${names} PARENT_SCOPE)
endfunction()
