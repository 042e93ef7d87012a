#include "console/line_editor.h"

#include <algorithm>

#include "text/char_width.h"
#include "text/control_bytes.h"
#include "text/gbk_unicode.h"
#include "text/utf8.h"

namespace {

constexpr char kEsc = '\x1B';
constexpr int kTabStop = 8;

enum class Key { none, left, right, home, end, erase_back, erase_here, clear, end_input, text };

// The key of a control byte (below 0x20, or DEL) but Enter and ESC.
Key control_key(unsigned char c) {
  switch (c) {
    case 0x01:
      return Key::home;  // Ctrl-A
    case 0x02:
      return Key::left;  // Ctrl-B
    case 0x04:
      return Key::end_input;  // Ctrl-D
    case 0x05:
      return Key::end;  // Ctrl-E
    case 0x06:
      return Key::right;  // Ctrl-F
    case 0x08:
    case 0x7F:
      return Key::erase_back;  // Backspace, as either byte
    case 0x09:
      return Key::text;  // a tab separates answers as a space does
    case 0x15:
      return Key::clear;  // Ctrl-U
    default:
      return Key::none;
  }
}

// The key that the last byte of ESC [ D, ESC O D and the like names.
Key cursor_key(char final_byte) {
  switch (final_byte) {
    case 'D':
      return Key::left;
    case 'C':
      return Key::right;
    case 'H':
      return Key::home;
    case 'F':
      return Key::end;
    default:
      return Key::none;
  }
}

// The key of the escape sequence at the start of `s` (which starts with
// ESC), and its length; 0 when `s` ends inside it. An ESC before anything
// but [ or O is a key of its own, and means nothing.
std::size_t escape_key(std::string_view s, Key& key) {
  key = Key::none;
  if (s.size() < 2) return 0;
  if (s[1] == 'O') {
    // ESC O x, as an application keypad sends ← → Home End.
    if (s.size() < 3) return 0;
    key = cursor_key(s[2]);
    return 3;
  }
  if (s[1] != '[') return 1;
  // ESC [ parameters intermediates final; a modifier (Ctrl-←, ESC [ 1 ; 5 D)
  // does not change the key.
  std::size_t i = 2;
  while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
  const std::string_view params = s.substr(2, i - 2);
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) ++i;
  if (i == s.size()) return 0;
  // A byte that ends no sequence ends this one, and is a key of its own.
  if (s[i] < 0x40 || s[i] > 0x7E) return i;
  const char final_byte = s[i];
  const int first = params.empty() || params[0] < '0' || params[0] > '9' ? 1 : params[0] - '0';
  const bool one_digit = params.size() == 1 || (params.size() > 1 && params[1] == ';');
  key = cursor_key(final_byte);
  // ESC [ 1 ~ and the like; not a paste's brackets (200~, 201~) nor F keys.
  if (final_byte == '~' && one_digit) {
    if (first == 1 || first == 7) key = Key::home;
    if (first == 4 || first == 8) key = Key::end;
    if (first == 3) key = Key::erase_here;
  }
  return i + 1;
}

void move(std::string& screen, int n, char direction) {
  if (n <= 0) return;
  screen += kEsc;
  screen += '[';
  screen += std::to_string(n);
  screen += direction;
}

}  // namespace

std::size_t LineEditor::char_length(std::string_view text, std::size_t at) const {
  const auto c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) return 1;
  if (utf8_) {
    Utf8Prefix p = utf8_prefix(text.substr(at));
    return p.kind == Utf8Kind::cut ? 0 : p.length;
  }
  if (!encoding::is_gbk_lead(c)) return 1;
  if (at + 1 == text.size()) return 0;
  return encoding::is_gbk_trail(static_cast<unsigned char>(text[at + 1])) ? 2 : 1;
}

namespace {

// The code point of a character of the line: 0 for a byte that is none.
char32_t code_point(std::string_view ch, bool utf8) {
  const auto c = static_cast<unsigned char>(ch[0]);
  if (c < 0x80) return c;
  if (utf8) {
    Utf8Prefix p = utf8_prefix(ch);
    return p.kind == Utf8Kind::whole ? utf8_code_point(ch, p.length) : 0;
  }
  return ch.size() == 2 ? encoding::gbk_to_unicode(c, static_cast<unsigned char>(ch[1])) : 0;
}

// The C1 controls, which a terminal may act on as it does on ESC.
bool is_showable(char32_t cp) { return cp != 0 && (cp < 0x80 || cp > 0x9F); }

}  // namespace

int LineEditor::width_of(std::string_view ch) const {
  char32_t cp = code_point(ch, utf8_);
  return is_showable(cp) ? ::char_width(cp) : 1;
}

std::string_view LineEditor::shown_as(std::string_view ch) const {
  if (ch[0] == '\t') return " ";
  if (is_showable(code_point(ch, utf8_))) return ch;
  return utf8_ ? kUtf8Replacement : kGbkReplacement;
}

std::size_t LineEditor::previous(std::size_t at) const {
  std::size_t pos = 0;
  while (pos < at) {
    std::size_t len = std::max<std::size_t>(char_length(line_, pos), 1);
    if (pos + len >= at) return pos;
    pos += len;
  }
  return 0;
}

void LineEditor::start(std::string_view shown, int columns, std::string& screen) {
  shown_.assign(shown);
  columns_ = std::max(columns, 2);
  line_.clear();
  cursor_ = 0;
  cursor_row_ = 0;
  place_start(screen);
}

void LineEditor::place_start(std::string& screen) {
  int col = 0;
  for (std::size_t pos = 0; pos < shown_.size();) {
    std::size_t len = std::max<std::size_t>(char_length(shown_, pos), 1);
    std::string_view ch = std::string_view(shown_).substr(pos, len);
    pos += len;
    if (ch[0] == '\t') {
      // A tab stops at the last column; it never wraps.
      col = std::min((col / kTabStop + 1) * kTabStop, columns_ - 1);
      continue;
    }
    int w = width_of(ch);
    if (col + w > columns_) col = 0;
    col += w;
  }
  // The prompt fills its line: the answer starts on the next.
  if (col >= columns_) {
    screen += "\r\n";
    col = 0;
  }
  start_col_ = col;
}

LineEditor::Step LineEditor::take(std::string& keys, std::string& screen) {
  std::size_t i = 0;
  bool changed = false;
  Step step = Step::more;
  while (i < keys.size() && step == Step::more) {
    const auto c = static_cast<unsigned char>(keys[i]);
    // A paste's CR LF, or Enter sent as CR LF, is one Enter.
    if (after_cr_ && c == '\n') {
      after_cr_ = false;
      ++i;
      continue;
    }
    after_cr_ = c == '\r';
    if (c == '\r' || c == '\n') {
      ++i;
      step = Step::answer;
      break;
    }
    Key key;
    std::size_t len = 1;
    if (c == kEsc) {
      len = escape_key(std::string_view(keys).substr(i), key);
    } else if (is_control_byte(static_cast<char>(c))) {
      key = control_key(c);
    } else {
      key = Key::text;
      len = char_length(keys, i);
    }
    if (len == 0) break;  // the rest of the key is still to come
    const std::size_t at = i;
    i += len;
    changed = true;
    switch (key) {
      case Key::none:
        changed = false;
        break;
      case Key::text:
        if (line_.size() + len <= kMaxAnswer) {
          line_.insert(cursor_, keys, at, len);
          cursor_ += len;
        }
        break;
      case Key::left:
        cursor_ = previous(cursor_);
        break;
      case Key::right:
        if (cursor_ < line_.size()) {
          cursor_ += std::max<std::size_t>(char_length(line_, cursor_), 1);
        }
        break;
      case Key::home:
        cursor_ = 0;
        break;
      case Key::end:
        cursor_ = line_.size();
        break;
      case Key::erase_back:
        if (cursor_ > 0) {
          std::size_t from = previous(cursor_);
          line_.erase(from, cursor_ - from);
          cursor_ = from;
        }
        break;
      case Key::erase_here:
        if (cursor_ < line_.size()) {
          line_.erase(cursor_, std::max<std::size_t>(char_length(line_, cursor_), 1));
        }
        break;
      case Key::clear:
        line_.clear();
        cursor_ = 0;
        break;
      case Key::end_input:
        // On an answer that is not empty, nothing.
        changed = false;
        if (line_.empty()) step = Step::end;
        break;
    }
  }
  keys.erase(0, i);
  if (step == Step::answer) {
    cursor_ = line_.size();
    draw(screen, true);
    screen += "\r\n";
    line_ += '\n';
  } else if (changed) {
    draw(screen, false);
  }
  return step;
}

void LineEditor::redraw(std::string& screen) {
  screen += "\r\x1b[J";
  screen += shown_;
  cursor_row_ = 0;
  place_start(screen);
  draw(screen, false);
}

void LineEditor::draw(std::string& screen, bool giving) {
  // Back to where the answer starts, and what stood there from it on away.
  move(screen, cursor_row_, 'A');
  screen += '\r';
  move(screen, start_col_, 'C');
  screen += "\x1b[J";
  int row = 0, col = start_col_;
  int cursor_row = -1, cursor_col = 0;
  for (std::size_t pos = 0; pos < line_.size();) {
    std::size_t len = std::max<std::size_t>(char_length(line_, pos), 1);
    std::string_view ch = std::string_view(line_).substr(pos, len);
    int w = width_of(ch);
    // The terminal wraps as it draws: a wide character that does not fit
    // in the last column goes to the next line whole.
    if (col + w > columns_) {
      ++row;
      col = 0;
    }
    if (pos == cursor_) {
      cursor_row = row;
      cursor_col = col;
    }
    screen += shown_as(ch);
    col += w;
    pos += len;
  }
  if (giving) {
    cursor_row_ = row;
    return;
  }
  if (cursor_row < 0) {
    // After the end: where the terminal waits to wrap, the cursor goes to
    // the next line now, so that it shows where the next key will go.
    if (col >= columns_) {
      screen += "\r\n";
      ++row;
      col = 0;
    }
    cursor_row = row;
    cursor_col = col;
  }
  move(screen, row - cursor_row, 'A');
  screen += '\r';
  move(screen, cursor_col, 'C');
  cursor_row_ = cursor_row;
}
