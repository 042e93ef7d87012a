#include "console/token_reader.h"

#include <string_view>

#include "records/number_text.h"
#include "records/student.h"

namespace {

// Longest token kept for a number; a longer one is consumed and refused,
// so that no input can make the reader hold more than this.
constexpr std::size_t kMaxNumberToken = 4096;

struct Token {
  std::string text;       // at most `keep` bytes of it
  bool overlong = false;  // the token went on past `keep` bytes
  bool has_nul = false;
};

// Skips whitespace and reads the token after it; false at end of input.
bool next_token(Console& con, std::size_t keep, Token& t) {
  int c;
  while ((c = con.peek()) != Console::kEnd && is_space(static_cast<char>(c))) con.get();
  if (c == Console::kEnd) return false;
  while ((c = con.peek()) != Console::kEnd && !is_space(static_cast<char>(c))) {
    con.get();
    // Nor can a Ctrl-Z be stored: out.txt reads it as whitespace.
    if (c == 0 || c == '\x1a') t.has_nul = true;
    if (t.text.size() < keep) {
      t.text += static_cast<char>(c);
    } else {
      t.overlong = true;
    }
  }
  return true;
}

template <typename T, typename Scan>
Read<T> read_number(Console& con, Scan scan) {
  Token t;
  if (!next_token(con, kMaxNumberToken, t)) return {ReadStatus::end, T{}};
  if (t.overlong) return {ReadStatus::bad, T{}};
  Scanned<T> s = scan(std::string_view(t.text));
  if (s.status != ScanStatus::ok) return {ReadStatus::bad, T{}};
  con.unget(std::string_view(t.text).substr(s.length));
  return {ReadStatus::ok, s.value};
}

}  // namespace

Read<std::int32_t> read_int(Console& con) { return read_number<std::int32_t>(con, scan_int); }

Read<float> read_score(Console& con) {
  return read_number<float>(
      con, [](std::string_view s) { return scan_float(s, FloatSyntax::decimal); });
}

NameRead read_name(Console& con) {
  Token t;
  if (!next_token(con, kMaxNameBytes, t)) return {};
  if (t.has_nul) return {NameStatus::unsaveable, {}};
  if (t.overlong) return {NameStatus::too_long, {}};
  return {NameStatus::ok, std::move(t.text)};
}

int read_char(Console& con) { return con.get(); }

bool discard_line(Console& con) {
  int c;
  while ((c = con.get()) != Console::kEnd) {
    if (c == '\n') return true;
  }
  return false;
}
