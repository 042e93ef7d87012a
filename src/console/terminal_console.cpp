#include "console/terminal_console.h"

#include <unistd.h>

#include <cerrno>

namespace {
constexpr std::size_t kOutputBlock = 1 << 16;
constexpr std::size_t kInputBlock = 1 << 16;
}  // namespace

TerminalConsole::TerminalConsole() : output_is_terminal_(::isatty(STDOUT_FILENO) == 1) {}

TerminalConsole::~TerminalConsole() { flush(); }

void TerminalConsole::write(std::string_view gbk) {
  out_ += gbk;
  if (out_.size() >= kOutputBlock) flush();
}

void TerminalConsole::clear_screen() {
  // Only a terminal has a screen; a file or a pipe gets nothing.
  if (output_is_terminal_) write("\x1b[H\x1b[2J");
}

void TerminalConsole::flush() {
  std::string_view rest = out_;
  while (!rest.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // output is gone (a closed pipe, a full disk): nothing more to do with it
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  out_.clear();
}

bool TerminalConsole::fill(std::string& buf) {
  flush();
  std::size_t old = buf.size();
  buf.resize(old + kInputBlock);
  ssize_t n;
  do {
    n = ::read(STDIN_FILENO, buf.data() + old, kInputBlock);
  } while (n < 0 && errno == EINTR);
  buf.resize(old + (n > 0 ? static_cast<std::size_t>(n) : 0));
  return n > 0;
}
