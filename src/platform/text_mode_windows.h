// Text mode on Windows, done here rather than by the C runtime, whose
// text-mode writes garble GBK bytes on some consoles: a line break is
// written as CR LF. (CR LF needs nothing on reading: CR is whitespace to
// every reader; the console's reader ends input at a Ctrl-Z.) Shared by the
// console's and the files' Windows implementations of the seam.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// `text` with each '\n' written as "\r\n".
std::string to_crlf(std::string_view text);

// Writes all of `bytes` to `h`, going on after a partial write; false on error.
bool write_all(HANDLE h, std::string_view bytes);
