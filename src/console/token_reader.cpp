#include "console/token_reader.h"

#include <string_view>

#include "records/number_text.h"
#include "records/student.h"
#include "text/control_bytes.h"
#include "text/gbk_unicode.h"

namespace {

// The full-width space of Chinese input methods (U+3000) is A1 A1 in GBK.
constexpr int kWideSpaceByte = 0xA1;

struct Token {
  std::string text;       // at most `keep` bytes of it
  bool overlong = false;  // the token went on past `keep` bytes
  bool has_control = false;
  bool not_gbk = false;  // a byte stands on no GBK character
};

// Skips whitespace and reads the token after it; false at end of input.
// A full-width space separates like a space, where it stands on a character
// boundary counted from the token's start, so that the trail byte of one
// character and the lead byte of the next are never taken for one.
bool next_token(Console& con, std::size_t keep, Token& t) {
  bool started = false;
  bool after_lead = false;  // the byte before opened a two-byte character
  int c;
  while ((c = con.peek()) != Console::kEnd) {
    if (is_space(static_cast<char>(c))) {
      if (started) break;
      con.get();
      continue;
    }
    con.get();
    if (after_lead && encoding::is_gbk_trail(c)) {
      after_lead = false;
    } else if (c == kWideSpaceByte && con.peek() == kWideSpaceByte) {
      con.get();
      if (started) break;
      continue;
    } else {
      // A lead byte without its trail byte (a GB18030 four-byte sequence
      // has a digit second), or 0xFF.
      if (after_lead || !(encoding::is_gbk_single(c) || encoding::is_gbk_lead(c))) {
        t.not_gbk = true;
      }
      after_lead = encoding::is_gbk_lead(c);
    }
    started = true;
    if (is_control_byte(static_cast<char>(c))) t.has_control = true;
    if (t.text.size() < keep) {
      t.text += static_cast<char>(c);
    } else {
      t.overlong = true;
    }
  }
  if (after_lead) t.not_gbk = true;  // the token ends with a lead byte
  return started;
}

// A number is its whole token: a token that only starts with one ("12abc",
// "1OO4", "2024-01-01") is refused, so a typo never stands for a number.
template <typename T, typename Scan>
Read<T> read_number(Console& con, Scan scan) {
  Token t;
  if (!next_token(con, kMaxNumberBytes, t)) return {ReadStatus::end, T{}};
  if (t.overlong) return {ReadStatus::bad, T{}};
  Scanned<T> s = scan(std::string_view(t.text));
  if (s.status != ScanStatus::ok || s.length != t.text.size()) return {ReadStatus::bad, T{}};
  return {ReadStatus::ok, s.value};
}

}  // namespace

Read<std::int32_t> read_int(Console& con) { return read_number<std::int32_t>(con, scan_int); }

Read<float> read_score(Console& con) {
  return read_number<float>(con,
                            [](std::string_view s) { return scan_float(s, FloatSyntax::decimal); });
}

NameRead read_name(Console& con) {
  Token t;
  if (!next_token(con, kMaxNameBytes, t)) return {};
  if (t.has_control || t.not_gbk) return {NameStatus::unsaveable, {}};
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
