// Text mode on Windows, done here rather than by the C runtime, whose
// text-mode writes garble GBK bytes on some consoles: the console's line
// breaks are written as CR LF (text/line_breaks.h). (CR LF needs nothing on
// reading: CR is whitespace to every reader; the console's reader ends input
// at a Ctrl-Z.) Shared by the console's and the files' Windows
// implementations of the seam.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Writes all of `bytes` to `h`, going on after a partial write; false on error.
bool write_all(HANDLE h, std::string_view bytes);
