// The console on Windows: the standard handles through Win32 rather than the
// C runtime, a line break written as CR LF, and "cls" run through the
// command processor for clearing. Input is taken as raw bytes; a Ctrl-Z
// ends it, as the C runtime's text mode has it.
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "console/platform.h"
#include "records/text_mode_windows.h"

namespace platform {

namespace {

HANDLE input = INVALID_HANDLE_VALUE;
HANDLE output = INVALID_HANDLE_VALUE;
bool output_console = false;
bool input_over = false;

constexpr char kCtrlZ = '\x1a';

}  // namespace

void start_console() {
  input = GetStdHandle(STD_INPUT_HANDLE);
  output = GetStdHandle(STD_OUTPUT_HANDLE);
  // Only a console has a mode; a file, a pipe or NUL has none.
  DWORD mode = 0;
  output_console =
      output != nullptr && output != INVALID_HANDLE_VALUE && GetConsoleMode(output, &mode) != 0;
}

bool output_is_terminal() { return output_console; }

void clear_terminal() {
  // The screen is only a nicety: a missing command processor changes nothing else.
  [[maybe_unused]] int status = std::system("cls");
}

std::size_t read_input(char* buf, std::size_t n) {
  if (input_over) return 0;
  constexpr std::size_t kMaxChunk = 1 << 30;  // ReadFile takes a DWORD count
  DWORD got = 0;
  if (!ReadFile(input, buf, static_cast<DWORD>(std::min(n, kMaxChunk)), &got, nullptr) ||
      got == 0) {
    input_over = true;
    return 0;
  }
  char* end = buf + got;
  char* stop = std::find(buf, end, kCtrlZ);
  if (stop != end) input_over = true;
  return static_cast<std::size_t>(stop - buf);
}

bool write_output(std::string_view bytes) { return write_all(output, to_crlf(bytes)); }

}  // namespace platform
