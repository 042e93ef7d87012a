// The console's side of the platform: standard input and output as bytes,
// the console's character set, whether output is a terminal, and clearing
// it. One implementation per platform; nothing else in the program touches
// the console directly.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

enum class Charset {
  gbk,   // the program's own bytes go through as they are
  utf8,  // texts are converted both ways
};

// Called once at start, before any other function here.
void start_console();
// The character set that standard output takes and standard input gives:
// the locale's on POSIX; on Windows, UTF-8 for a console handle (the
// platform speaks UTF-16 with it), else the console's code page's.
Charset output_charset();
Charset input_charset();
// Whether standard output is a terminal (a screen to clear).
bool output_is_terminal();
// Clears the terminal; only called when output_is_terminal().
void clear_terminal();
// Reads up to `n` bytes of standard input; 0 once input is over.
std::size_t read_input(char* buf, std::size_t n);
// Writes all of `bytes` to standard output; false when output is gone.
bool write_output(std::string_view bytes);

}  // namespace platform
