// Reading one out.txt record from bytes: four whitespace-separated fields,
// num, name, score and time, where line breaks mean nothing.
//
// Whitespace is C's isspace in the C locale and Ctrl-Z (0x1A), which
// Windows tools leave in text files. A token is a run of other bytes; a
// number, a score or a time is read from a token of at most
// kMaxNumberBytes bytes, a name is a token of at most the name limit
// (31 bytes in a GBK file). A longer token makes its record unreadable as
// soon as one byte too many is seen, so no record needs more bytes than
// its four tokens can hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/file_encoding.h"
#include "records/number_text.h"
#include "records/record_text.h"
#include "records/student.h"

inline constexpr std::size_t kMaxNumberBytes = 64;

// Whitespace between the fields of out.txt.
constexpr bool is_file_space(char c) { return is_space(c) || c == '\x1a'; }

enum class ParseStatus {
  record,      // `rec` holds the record, `used` bytes were consumed
  end,         // nothing but whitespace is left
  need_more,   // the record goes on past `buf`; `used` bytes of whitespace before it may be dropped
  unreadable,  // not a record: a bad number, a token over its limit, a name too long for
               // the file or with NUL, or the file ends inside it
};

struct Parsed {
  ParseStatus status = ParseStatus::end;
  student rec;
  std::size_t used = 0;
};

// Reads the record at the start of `buf`. `at_eof` says that `buf` holds
// everything that is left of the file; `encoding` is the file's, which
// sets what a name may be (name_fits).
Parsed parse_record(std::string_view buf, bool at_eof, FileEncoding encoding = FileEncoding::gbk);

// The general reader alone, which decides every record the way fscanf
// would within the token limits; parse_record gives the same answer,
// faster for the common record.
Parsed parse_general(std::string_view buf, bool at_eof, FileEncoding encoding = FileEncoding::gbk);

// Which of 64 bytes are whitespace and which are NUL, bit i for byte i:
// the portable way, and the way the reader takes (SSE2 where there is one).
struct ByteClasses {
  std::uint64_t space = 0;
  std::uint64_t nul = 0;
};
ByteClasses classify_portable(const char* p);
ByteClasses classify(const char* p);

// The common records ("digits name digits.digits digits" with plain
// separators) at the start of `text`, read many at a time into `out` (room
// for `max`). Stops before the first record that is not such a record or
// that comes near the end of `text`, leaving it to parse_general (as it
// does a name over kMaxNameBytes, for a larger name limit). Returns
// the records read and sets `used` to the bytes they took, exactly as
// parse_general would read them. With `texts`, also where each record's
// tokens lie in `text` (room for `max`). The names it takes, 31 bytes at
// most, fit a file of either encoding.
std::size_t parse_plain_records(std::string_view text, student* out, std::size_t max,
                                std::size_t& used, RecordText* texts = nullptr);
