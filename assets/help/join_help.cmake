# cmake -DOUT=file -DTOPICS=a.txt;b.txt -P join_help.cmake: the help file from its topic files.
set(text "TUNDROP HELP 1\n")
foreach(topic ${TOPICS})
  file(READ ${topic} part)
  string(APPEND text "${part}\n")
endforeach()
file(WRITE ${OUT}.part "${text}")
file(RENAME ${OUT}.part ${OUT})
