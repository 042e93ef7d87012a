// Reading out.txt's records from bytes: four whitespace-separated fields,
// num, name, score and time, where line breaks mean nothing.
//
// Whitespace is C's isspace in the C locale and Ctrl-Z (0x1A), which
// Windows tools leave in text files. A token is a run of other bytes; a
// number, a score or a time is read from a token of at most
// kMaxNumberBytes bytes, a name is a token of at most the name limit
// (31 bytes in a GBK file). A longer token makes its record unreadable as
// soon as one byte too many is seen, so no record needs more bytes than
// its four tokens can hold.
//
// How they are read (a fast reader for the common record, the general
// reader for every other) is in record_parsers.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/file_encoding.h"
#include "records/number_text.h"
#include "records/student.h"
#include "text/byte_scan.h"

// Whitespace between the fields of out.txt.
constexpr bool is_file_space(char c) { return is_space(c) || c == '\x1a'; }

enum class ParseStatus {
  record,      // a record was read
  end,         // nothing but whitespace is left
  need_more,   // the record goes on past `buf`; `used` bytes of whitespace before it may be dropped
  unreadable,  // not a record: a bad number, a token over its limit, a name too long for
               // the file or with NUL, or the file ends inside it
};

// The records at the start of `buf`, and the padding after it that the
// fast reader may read, as many as come at once: a run of
// common records by the fast reader, or one record by the general one,
// into `out` (room for `max`, at least 1). Each record views its tokens in
// `buf`; one whose tokens are its values' own text (student::canonical)
// has its values converted only when asked for. Returns how many and sets
// `used` to the bytes they took. 0 when no record comes: `stop` says why
// (with need_more, `used` bytes of whitespace before the next record may be
// dropped). `at_eof` says that `buf` holds everything that is left of the
// file; `encoding` is the file's, which sets what a name may be
// (name_fits).
std::size_t parse_records(byte_scan::PaddedView buf, bool at_eof, student* out, std::size_t max,
                          std::size_t& used, ParseStatus& stop,
                          FileEncoding encoding = FileEncoding::gbk);
