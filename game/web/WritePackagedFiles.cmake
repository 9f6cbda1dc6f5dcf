# Lays out the page's packaged files beside it, as plain files the page fetches:
#   ${OUT}/pivot/resources/...         the desktop build's packaged resources
#   ${OUT}/pivot/streaming_assets/...  the songs, fetched only when a level needs them
#   ${OUT}/pivot/fonts/...             the fonts the page draws its text with
# and writes ${OUT}/pivot/manifest.json, the list of those files with their sizes:
#   {"files": [{"path": "resources/levels/level_1.json", "size": 1234}, ...]}
# Run with cmake -DCONTENT=<game folder> -DFONT_FILES=<a;b> -DOUT=<page folder> -P this file.
foreach(input CONTENT FONT_FILES OUT)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "WritePackagedFiles.cmake needs -D${input}=...")
  endif()
endforeach()

set(served ${OUT}/pivot)
# Made afresh, so a file dropped from the package is no longer served.
file(REMOVE_RECURSE ${served})
file(MAKE_DIRECTORY ${served}/fonts)
file(COPY ${CONTENT}/resources ${CONTENT}/streaming_assets DESTINATION ${served})
file(COPY ${FONT_FILES} DESTINATION ${served}/fonts)

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${served} ${served}/*)
list(SORT files)
set(entries "")
foreach(path ${files})
  if(path MATCHES "[\"\\\\]")
    message(FATAL_ERROR "The packaged file '${path}' has a quote or a backslash in its name; rename it")
  endif()
  file(SIZE ${served}/${path} size)
  list(APPEND entries "  {\"path\": \"${path}\", \"size\": ${size}}")
endforeach()
list(JOIN entries ",\n" body)
file(WRITE ${served}/manifest.json.tmp "{\"files\": [\n${body}\n]}\n")
file(RENAME ${served}/manifest.json.tmp ${served}/manifest.json)
list(LENGTH files count)
message(STATUS "web: ${count} packaged files served beside the page, listed in ${served}/manifest.json")
