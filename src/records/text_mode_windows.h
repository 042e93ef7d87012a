// Text-mode output on Windows, done here rather than by the C runtime, whose
// text-mode writes garble GBK bytes on some consoles: a line break is
// written as CR LF. Shared by the console and the file platform layers.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// `text` with each '\n' written as "\r\n".
std::string to_crlf(std::string_view text);

// Writes all of `bytes` to `h`, going on after a partial write; false on error.
bool write_all(HANDLE h, std::string_view bytes);
