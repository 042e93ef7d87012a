#include "console/terminal_console.h"

#include "console/unused_input.h"
#include "platform/platform.h"
#include "text/control_bytes.h"

namespace {
constexpr std::size_t kInputBlock = 1 << 16;
}  // namespace

TerminalConsole::TerminalConsole()
    : Console(platform::output_charset() == platform::Charset::utf8 ? Charset::utf8 : Charset::gbk),
      output_is_terminal_(platform::output_is_terminal()) {
  if (platform::input_charset() == platform::Charset::utf8) {
    from_console_ = std::make_unique<encoding::Utf8ToGbk>();
  }
}

TerminalConsole::~TerminalConsole() { flush(); }

void TerminalConsole::put(std::string_view text) {
  // A byte the console must not get ends the piece before it; no GBK
  // character holds one, and no UTF-8 character either, so no character
  // is cut.
  while (true) {
    std::size_t n = showable_prefix(text);
    put_showable(text.substr(0, n));
    if (n == text.size()) return;
    put_showable(charset() == Charset::utf8 ? kUtf8Replacement : kGbkReplacement);
    text.remove_prefix(n + 1);
  }
}

void TerminalConsole::put_showable(std::string_view text) {
  // Every write is whole texts, so no character is cut between two writes.
  if (text.size() >= BlockWriter::kBlock / 2) {
    // A large block goes out as it is, without a copy.
    flush();
    platform::write_output(text);
  } else {
    char* p = out_.room(text.size());
    text.copy(p, text.size());
    out_.done(p + text.size());
  }
}

void TerminalConsole::clear_screen() {
  // Only a terminal has a screen; a file or a pipe gets nothing.
  if (!output_is_terminal_) return;
  flush();
  platform::clear_terminal();
}

std::size_t TerminalConsole::drop_unused_input() {
  if (!platform::input_is_terminal()) return 0;
  // Converted or not, the bytes are only counted, never shown.
  std::string unused = take_unread();
  unused += raw_;
  raw_.clear();
  platform::drop_waiting_input(unused);
  return count_unused_lines(unused);
}

void TerminalConsole::flush() { out_.flush(); }

void TerminalConsole::Output::write(std::string_view bytes) {
  // Output that cannot be written (a closed pipe, a full disk) is dropped:
  // the run goes on and still ends as it should.
  platform::write_output(bytes);
}

bool TerminalConsole::fill(std::string& buf) {
  if (input_over_) return false;
  flush();
  // On a GBK console the bytes go straight into `buf`; on a UTF-8 one they
  // pass through `raw_` and the converter.
  std::string& into = from_console_ ? raw_ : buf;
  std::size_t old = into.size();
  into.resize(old + kInputBlock);
  std::size_t n = platform::read_input(into.data() + old, kInputBlock);
  into.resize(old + n);
  input_over_ = n == 0;
  if (!from_console_) return !input_over_;
  std::size_t had = buf.size();
  if (input_over_) {
    // A character cut by the end of input is one that cannot be used.
    from_console_->finish(buf);
    return buf.size() > had;
  }
  // May add nothing yet: the piece was only the start of a character.
  from_console_->feed(raw_, buf);
  raw_.clear();
  return true;
}
