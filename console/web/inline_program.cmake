# Makes the page of one file: PAGE with its script element replaced by PROGRAM's text, into OUT.
# A "</script" inside the program would end the element early, so it is written "<\/script".
file(READ ${PAGE} page)
file(READ ${PROGRAM} program)
string(REPLACE "</script" "<\\/script" program "${program}")
set(element "<script src=\"ravenmoor.js\"></script>")
string(FIND "${page}" "${element}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no ${element} to replace")
endif()
string(REPLACE "${element}" "<script>\n${program}\n</script>" page "${page}")
file(WRITE ${OUT} "${page}")
