// The record's lines: the two files and the three console listings, each
// laid out once in the table below and written by one function.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "records/file_encoding.h"
#include "records/number_text.h"
#include "records/student.h"

// What comes before the number, what stands between the fields, and the
// width the name is padded to with spaces on the right.
struct LineLayout {
  std::string_view lead;
  std::string_view sep;
  std::size_t name_width;
};

inline constexpr LineLayout kOutTxtLine{"", "  ", 4};         // "%d  %-4s  %.1f  %ld\n"
inline constexpr LineLayout kOutDatLine{"", "  ", 0};         // "%d  %s  %.1f  %ld\n"
inline constexpr LineLayout kListingLine{"\t\t\t", "\t", 0};  // "\t\t\t%d\t%s\t%.1f\t%ld\n"
inline constexpr LineLayout kLookupLine{"", "", 0};           // "%d%s%.1f%ld\n"
inline constexpr LineLayout kBandLine{"\t\t\t", "", 0};       // "\t\t\t%d%s%.1f%ld\n"

// Room that any one line needs at most, with a name of a UTF-8 file.
inline constexpr std::size_t kMaxLineBytes =
    3 + 3 * 2 + 2 * kMaxIntChars + kMaxNameFileBytes + kMaxScoreChars + 1;

// The out.txt line of `name` in a file of `encoding`: padded as in GBK
// (name_padding), so that the columns line up.
inline LineLayout out_txt_layout(FileEncoding encoding, std::string_view name) {
  return {kOutTxtLine.lead, kOutTxtLine.sep, name.size() + name_padding(encoding, name)};
}

// Writes `s`'s line, formatting its values, at `p` and returns its end.
char* put_values_line(char* p, const LineLayout& layout, const student& s);
// The same line with the tokens that are their values' own text copied
// (student::own_text) and the other values formatted.
char* put_own_tokens_line(char* p, const LineLayout& layout, const student& s);

// The same line from the record's own tokens, which stand for its values
// exactly (student::canonical). Each is copied in one fixed-size piece, the
// end of which the next field writes over. Inline, so that a listing's loop
// knows its layout.
inline char* put_tokens_line(char* p, const LineLayout& l, const student& s) {
  auto put = [&p](std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    p += text.size();
  };
  auto copy = [&p, &s](unsigned f, std::size_t piece) {
    std::string_view token = s.token(f);
    std::memcpy(p, token.data(), piece);
    p += token.size();
  };
  const std::size_t name_size = s.token(student::kName).size();
  put(l.lead);
  copy(student::kNum, 16);
  put(l.sep);
  // A name shown longer than 31 bytes (in UTF-8 on the console) has only
  // its own bytes to copy.
  if (name_size > kNameCapacity) [[unlikely]] {
    put(s.name());
  } else {
    copy(student::kName, kNameCapacity);
  }
  if (name_size < l.name_width) {
    std::memset(p, ' ', l.name_width - name_size);
    p += l.name_width - name_size;
  }
  put(l.sep);
  copy(student::kScore, 16);
  put(l.sep);
  copy(student::kTime, 16);
  *p++ = '\n';
  return p;
}
// A canonical line, pieces included, stays within kMaxLineBytes: its
// longest field ends 11 + 2 + 62 + 2 + 8 + 2 bytes after the lead, and
// the time's piece takes 16 more.
static_assert(3 + 11 + 2 + kMaxNameFileBytes + 2 + 8 + 2 + 16 <= kMaxLineBytes);

// The one function that makes a record's line in a layout, ending in '\n',
// at `p`, and returns its end: the tokens copied where they are the values'
// own text, the values formatted otherwise. The same bytes either way.
inline char* put_line(char* p, const LineLayout& layout, const student& s) {
  return s.canonical() ? put_tokens_line(p, layout, s) : put_own_tokens_line(p, layout, s);
}
// The same line in a layout that pads no name (a console's), its name
// written by `put_name(p)`, which returns the name's end: the console's
// form of the name, straight into the line.
template <typename PutName>
[[gnu::always_inline]] inline char* put_line_named(char* p, const LineLayout& l, const student& s,
                                                  PutName put_name) {
  // A lead or a separator is a few bytes, of a layout not known here.
  auto put = [&p](std::string_view text) {
    for (char c : text) *p++ = c;
  };
  auto copy = [&p, &s](unsigned f) {
    std::string_view token = s.token(f);
    std::memcpy(p, token.data(), 16);
    p += token.size();
  };
  put(l.lead);
  if (s.own_text(student::kNum)) copy(student::kNum); else p = put_int(p, s.num());
  put(l.sep);
  p = put_name(p);
  put(l.sep);
  if (s.own_text(student::kScore)) copy(student::kScore); else p = put_score(p, s.score());
  put(l.sep);
  if (s.own_text(student::kTime)) copy(student::kTime); else p = put_int(p, s.time());
  *p++ = '\n';
  return p;
}

// Appends the same line to `out`.
void append_line(std::string& out, const LineLayout& layout, const student& s);
