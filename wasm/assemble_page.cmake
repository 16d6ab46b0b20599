# Puts the page together: the style and the scripts written into the page
# template in place of its <!--style--> and <!--scripts--> lines, the compiled module
# (its WebAssembly already inside as base64) first among the scripts.
#   cmake -DPAGE=... -DSTYLE=... -DSCRIPTS=a.js|b.js -DMODULE=zelvant.js -DOUTPUT=... -P assemble_page.cmake
cmake_minimum_required(VERSION 3.20)
file(READ ${PAGE} page)
file(READ ${STYLE} style)
string(REPLACE "|" ";" script_files "${SCRIPTS}")
set(scripts "")
foreach(file ${MODULE} ${script_files})
  file(READ ${file} script)
  string(FIND "${script}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${file} holds </script and cannot be inlined")
  endif()
  string(APPEND scripts "<script>\n${script}\n</script>\n")
endforeach()
string(REPLACE "<!--style-->" "<style>\n${style}</style>" page "${page}")
string(REPLACE "<!--scripts-->" "${scripts}" page "${page}")
get_filename_component(directory ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${directory})
file(WRITE ${OUTPUT}.part "${page}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
