// The record's lines: the two files and the three console listings, each
// laid out once in the table below and written by one function.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "records/file_encoding.h"
#include "records/number_text.h"
#include "records/record_text.h"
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

// The same line from the record's own tokens in `t`, which stand for its
// values exactly. Each is copied in one fixed-size piece, the end of which
// the next field writes over. Inline, so that a listing's loop knows its
// layout.
inline char* put_tokens_line(char* p, const LineLayout& l, const RecordText& t) {
  auto put = [&p](std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    p += text.size();
  };
  auto copy = [&p, &t](unsigned f, std::size_t piece) {
    std::memcpy(p, t.token[f], piece);
    p += t.size[f];
  };
  put(l.lead);
  copy(0, 16);
  put(l.sep);
  // A name shown longer than 31 bytes (in UTF-8 on the console) has only
  // its own bytes to copy.
  if (t.size[1] > kNameCapacity) [[unlikely]] {
    put({t.token[1], t.size[1]});
  } else {
    copy(1, kNameCapacity);
  }
  if (t.size[1] < l.name_width) {
    std::memset(p, ' ', l.name_width - t.size[1]);
    p += l.name_width - t.size[1];
  }
  put(l.sep);
  copy(2, 16);
  put(l.sep);
  copy(3, 16);
  *p++ = '\n';
  return p;
}
// A canonical line, pieces included, stays within kMaxLineBytes: its
// longest field ends 11 + 2 + 62 + 2 + 8 + 2 bytes after the lead, and
// the time's piece takes 16 more.
static_assert(3 + 11 + 2 + kMaxNameFileBytes + 2 + 8 + 2 + 16 <= kMaxLineBytes);

// Writes `s`'s line, ending in '\n', at `p` and returns its end. With `t`
// and canonical tokens there (the same bytes the formats would write), the
// tokens are copied rather than the values formatted.
inline char* put_line(char* p, const LineLayout& layout, const student& s,
                      const RecordText* t = nullptr) {
  return t != nullptr && t->canonical ? put_tokens_line(p, layout, *t)
                                      : put_values_line(p, layout, s);
}
// Appends the same line to `out`.
void append_line(std::string& out, const LineLayout& layout, const student& s);
