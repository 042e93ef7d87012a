// Reading one out.txt record from bytes: four whitespace-separated fields,
// num, name, score and time, where line breaks mean nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/record_text.h"
#include "records/student.h"

enum class ParseStatus {
  record,      // `rec` holds the record, `used` bytes were consumed
  end,         // nothing but whitespace is left
  need_more,   // the record goes on past `buf`; `used` bytes of whitespace before it may be dropped
  unreadable,  // not a record: a bad number, a name over 31 bytes or with NUL, or the file ends
               // inside it
};

struct Parsed {
  ParseStatus status = ParseStatus::end;
  student rec;
  std::size_t used = 0;
  // With a record: where its number and its name start in `buf`.
  std::size_t num_at = 0;
  std::size_t name_at = 0;
};

// The records at the start of `buf`, as many as come at once: a run of
// common records by the fast reader, or one record by the general one,
// into `out` and, unless it is null, `texts` (room for `max`, at least 1);
// every record's number and name are in `texts`, canonical or not. Returns how
// many and sets `used` to the bytes they took. 0 when no record comes:
// `stop` says why (with need_more, `used` bytes of whitespace before the
// next record may be dropped). `at_eof` says that `buf` holds everything
// that is left of the file.
std::size_t parse_records(std::string_view buf, bool at_eof, student* out, RecordText* texts,
                          std::size_t max, std::size_t& used, ParseStatus& stop);

// Reads the record at the start of `buf`. `at_eof` says that `buf` holds
// everything that is left of the file.
Parsed parse_record(std::string_view buf, bool at_eof);

// The general reader alone, which decides every record the way fscanf
// would; parse_record gives the same answer, faster for the common record.
Parsed parse_general(std::string_view buf, bool at_eof);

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
// that comes near the end of `text`, leaving it to parse_general. Returns
// the records read and sets `used` to the bytes they took, exactly as
// parse_general would read them. With `texts`, also where each record's
// tokens lie in `text` (room for `max`).
std::size_t parse_plain_records(std::string_view text, student* out, std::size_t max,
                                std::size_t& used, RecordText* texts = nullptr);
