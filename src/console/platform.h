// The console's side of the platform: standard input and output as bytes,
// the console's character set, whether output is a terminal, and clearing
// it. One implementation per platform; nothing else in the program touches
// the console directly.
#pragma once

#include <cstddef>
#include <string>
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
// Clears the terminal; only called when output_is_terminal(). A terminal
// that cannot clear (TERM unset, empty or dumb, as in an editor's shell
// buffer) is sent nothing.
void clear_terminal();
// Whether standard input is a terminal (a console), where input that the
// program leaves unread goes to the shell once the run ends.
bool input_is_terminal();
// Appends to `into` the input already waiting at the terminal, without
// waiting for more, then drops what is left there (a row without a line
// break); only called when input_is_terminal().
void drop_waiting_input(std::string& into);
// Reads up to `n` bytes of standard input; 0 once input is over.
std::size_t read_input(char* buf, std::size_t n);
// Writes all of `bytes` to standard output; false when output is gone.
bool write_output(std::string_view bytes);

}  // namespace platform
