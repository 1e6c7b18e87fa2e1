# Makes the page of one file: PAGE with its script element replaced by PROGRAM's text, into OUT.
# A "</script" inside the program would end the element early, so it is written "<\/script".
file(READ ${PAGE} page)
file(READ ${PROGRAM} program)
# Takes out of page the element that begins with START and runs to the first END after it
# (END included); a page without it fails the build, since the single file would fetch it.
function(take_out_element start end)
  string(FIND "${page}" "${start}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} has no ${start} to take out")
  endif()
  string(SUBSTRING "${page}" ${at} -1 rest)
  string(FIND "${rest}" "${end}" length)
  string(LENGTH "${end}" end_length)
  math(EXPR length "${length} + ${end_length}")
  string(SUBSTRING "${rest}" 0 ${length} element)
  string(REPLACE "${element}" "" page "${page}")
  set(page "${page}" PARENT_SCOPE)
endfunction()

# The early start of the program's download has nothing to fetch in one file: it goes.
take_out_element("<script id=\"program-early-start\">" "</script>\n")
# Nor is there anything to install from disk: the manifest's link goes too.
take_out_element("<link id=\"installs\" rel=\"manifest\"" ">\n")
# Nor a program file to preload: its link, which runs to the line that ends with its ">", goes.
take_out_element("<link id=\"program-preload\"" ">\n")
string(REPLACE "</script" "<\\/script" program "${program}")
set(element "<script src=\"ravenmoor.js\"></script>")
string(FIND "${page}" "${element}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no ${element} to replace")
endif()
string(REPLACE "${element}" "<script>\n${program}\n</script>" page "${page}")
file(WRITE ${OUT} "${page}")
