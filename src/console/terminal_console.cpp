#include "console/terminal_console.h"

#include "console/unused_input.h"
#include "platform/platform.h"
#include "text/control_bytes.h"

namespace {
constexpr std::size_t kInputBlock = 1 << 16;
constexpr char kCtrlZ = '\x1A';

// A console keeps its own character set; a file or a pipe brings the
// encoding it was saved in.
InputDecoder::Source input_source() {
  const bool utf8 = platform::input_charset() == platform::Charset::utf8;
  if (platform::input_is_terminal()) {
    return utf8 ? InputDecoder::Source::utf8 : InputDecoder::Source::gbk;
  }
  return utf8 ? InputDecoder::Source::saved_at_utf8 : InputDecoder::Source::saved_at_gbk;
}

}  // namespace

TerminalConsole::TerminalConsole()
    : Console(platform::output_charset() == platform::Charset::utf8 ? Charset::utf8 : Charset::gbk),
      output_is_terminal_(platform::output_is_terminal()),
      from_input_(input_source()) {
  if (platform::terminal_can_edit()) {
    editor_ = std::make_unique<LineEditor>(platform::input_charset() == platform::Charset::utf8);
  }
}

TerminalConsole::~TerminalConsole() {
  flush();
  if (key_mode_) platform::leave_key_mode();
}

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
  if (editor_) {
    std::size_t last_break = text.rfind('\n');
    if (last_break != std::string_view::npos) {
      line_shown_.assign(text.substr(last_break + 1));
    } else {
      line_shown_.append(text);
    }
  }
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
  line_shown_.clear();
}

std::size_t TerminalConsole::drop_unused_input() {
  if (!platform::input_is_terminal()) return 0;
  // Converted or not, the bytes are only counted, never shown.
  std::string unused = take_unread();
  if (!key_mode_) {
    platform::drop_waiting_input(unused);
    return count_unused_lines(unused);
  }
  // Keys typed ahead, their Enter a CR; a last row without one goes
  // uncounted, as the terminal's own line would.
  std::string keys = std::move(keys_);
  keys_.clear();
  platform::drop_waiting_input(keys);
  platform::leave_key_mode();
  key_mode_ = false;
  std::size_t rows = keys.find_last_of("\r\n") + 1;  // 0 when none
  for (char c : std::string_view(keys).substr(0, rows)) unused += c == '\r' ? '\n' : c;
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
  if (editor_) return fill_edited(buf);
  flush();
  raw_.resize(kInputBlock);
  std::size_t n = platform::read_input(raw_.data(), kInputBlock);
  input_over_ = n == 0;
  std::size_t had = buf.size();
  if (input_over_) {
    from_input_.finish(buf);
  } else {
    // May add nothing yet: the piece was only the start of a character.
    from_input_.feed(std::string_view(raw_.data(), n), buf);
  }
  // Where a typed Ctrl-Z ends input, it is a character's, not a byte's: no
  // GBK character holds the byte, and a UTF-16 one may.
  if (platform::ctrl_z_ends_input()) {
    std::size_t z = buf.find(kCtrlZ, had);
    if (z != std::string::npos) {
      buf.resize(z);
      input_over_ = true;
    }
  }
  return buf.size() > had || !input_over_;
}

bool TerminalConsole::fill_edited(std::string& buf) {
  // Key mode starts before the first prompt shows, so that no key typed
  // after it is echoed by the terminal.
  if (!key_mode_ && !(key_mode_ = platform::enter_key_mode())) {
    editor_.reset();  // a terminal that refuses key mode edits the line itself
    return fill(buf);
  }
  flush();
  std::string screen;
  editor_->start(line_shown_, platform::terminal_columns(), screen);
  const std::size_t had = buf.size();
  while (true) {
    LineEditor::Step step = editor_->take(keys_, screen);
    if (!screen.empty()) {
      platform::write_output(screen);
      screen.clear();
    }
    if (step == LineEditor::Step::answer) {
      line_shown_.clear();
      from_input_.feed(editor_->answer(), buf);
      return true;
    }
    if (step == LineEditor::Step::end) break;
    raw_.resize(kInputBlock);
    platform::Keys k = platform::read_keys(raw_.data(), raw_.size());
    if (k.resumed) {
      editor_->redraw(screen);
      continue;
    }
    if (k.bytes == 0) {
      // A hang-up: what was typed is the last answer, as at the end of a line.
      from_input_.feed(editor_->answer(), buf);
      break;
    }
    keys_.append(raw_.data(), k.bytes);
  }
  input_over_ = true;
  from_input_.finish(buf);
  return buf.size() > had;
}
