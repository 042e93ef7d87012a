// The record's line formats: the two files and the three console listings.
// Each put_ writes one line, ending in '\n', at `p` and returns its end;
// each append_ appends the same line to `out`.
#pragma once

#include <string>

#include "records/file_encoding.h"
#include "records/number_text.h"
#include "records/record_text.h"
#include "records/student.h"

// Room that any one line needs at most: a name of a UTF-8 file is longer
// than the field of a record.
inline constexpr std::size_t kMaxLineBytes =
    3 + 3 * 2 + 2 * kMaxIntChars + kMaxNameFileBytes + kMaxScoreChars + 1;
static_assert(kMaxNameFileBytes >= kNameCapacity);

// out.txt: "%d  %-4s  %.1f  %ld\n", the name padded to at least 4 bytes.
char* put_out_txt_line(char* p, const student& s);
void append_out_txt_line(std::string& out, const student& s);
// The same in a file of `encoding`, the name padded as in GBK (name_padding).
void append_out_txt_line_in(std::string& out, const student& s, FileEncoding encoding);
// out.dat: "%d  %s  %.1f  %ld\n".
char* put_out_dat_line(char* p, const student& s);
void append_out_dat_line(std::string& out, const student& s);
// Listing: "\t\t\t%d\t%s\t%.1f\t%ld\n".
char* put_listing_line(char* p, const student& s);
void append_listing_line(std::string& out, const student& s);
// Look-up: "%d%s%.1f%ld\n".
char* put_lookup_line(char* p, const student& s);
void append_lookup_line(std::string& out, const student& s);
// Band report: "\t\t\t%d%s%.1f%ld\n".
char* put_band_line(char* p, const student& s);
void append_band_line(std::string& out, const student& s);

// The same lines for a record read from text: `t`'s tokens copied when
// they are canonical (the same bytes the formats would write), else `s`
// formatted.
char* put_out_dat_line(char* p, const student& s, const RecordText& t);
char* put_listing_line(char* p, const student& s, const RecordText& t);
char* put_lookup_line(char* p, const student& s, const RecordText& t);
char* put_band_line(char* p, const student& s, const RecordText& t);
