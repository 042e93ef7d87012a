# Makes a text file for Windows users from one of the repository's: CR LF
# line ends and, with BOM=ON, a UTF-8 byte-order mark, so that Notepad
# shows it right whatever the system's code page.
#   cmake -DINPUT=in.md -DOUTPUT=out.txt [-DBOM=ON] -P windows_text.cmake
file(READ "${INPUT}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
if(BOM)
  # The mark itself (U+FEFF) stands between the quotes.
  set(text "﻿${text}")
endif()
file(WRITE "${OUTPUT}" "${text}")
