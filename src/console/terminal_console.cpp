#include "console/terminal_console.h"

#include "console/platform.h"

namespace {
constexpr std::size_t kOutputBlock = 1 << 16;
constexpr std::size_t kInputBlock = 1 << 16;
}  // namespace

TerminalConsole::TerminalConsole() : output_is_terminal_(platform::output_is_terminal()) {}

TerminalConsole::~TerminalConsole() { flush(); }

void TerminalConsole::write(std::string_view gbk) {
  // A large block goes out as it is, without a copy.
  if (gbk.size() >= kOutputBlock / 2) {
    flush();
    platform::write_output(gbk);
    return;
  }
  out_ += gbk;
  if (out_.size() >= kOutputBlock) flush();
}

void TerminalConsole::clear_screen() {
  // Only a terminal has a screen; a file or a pipe gets nothing.
  if (!output_is_terminal_) return;
  flush();
  platform::clear_terminal();
}

void TerminalConsole::flush() {
  // Output that cannot be written (a closed pipe, a full disk) is dropped:
  // the run goes on and still ends as it should.
  platform::write_output(out_);
  out_.clear();
}

bool TerminalConsole::fill(std::string& buf) {
  flush();
  std::size_t old = buf.size();
  buf.resize(old + kInputBlock);
  std::size_t n = platform::read_input(buf.data() + old, kInputBlock);
  buf.resize(old + n);
  return n > 0;
}
