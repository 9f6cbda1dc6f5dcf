# Joins the level checker's rows (ROWS, one file a level) into TABLE and prints it.
set(text "level  bpm  taps  duration  song     tempo range   smallest gap  worst onset  taps/beat  LUFS   dBTP  prominence  result  caption\n")
foreach(row ${ROWS})
  file(READ ${row} line)
  string(APPEND text "${line}")
endforeach()
file(WRITE ${TABLE} "${text}")
message("${text}")
