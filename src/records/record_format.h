// The record's lines: the two files and the three console listings, each
// laid out once in the table below and written by one function.
#pragma once

#include <cstddef>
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

// Writes `s`'s line, ending in '\n', at `p` and returns its end. With `t`
// and canonical tokens there (the same bytes the formats would write), the
// tokens are copied rather than the values formatted.
char* put_line(char* p, const LineLayout& layout, const student& s, const RecordText* t = nullptr);
// Appends the same line to `out`.
void append_line(std::string& out, const LineLayout& layout, const student& s);
