// The two readers behind parse_records, each on its own: the general one,
// which decides every record, and the fast one for the common record,
// which must give the same answer for every record it takes. The tests,
// fuzzers and benchmarks that hold one to the other call them apart; the
// program reads through parse_records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/record_parse.h"
#include "records/record_text.h"
#include "records/student.h"

struct Parsed {
  ParseStatus status = ParseStatus::end;
  student rec;
  std::size_t used = 0;
  // With a record: where its number and its name start in `buf`.
  std::size_t num_at = 0;
  std::size_t name_at = 0;
};

// The general reader alone, which decides every record the way fscanf
// would within the token limits; the fast reader gives the same answer for
// the records it takes.
// `encoding` is the file's, which sets what a name may be (name_fits).
Parsed parse_general(std::string_view buf, bool at_eof, FileEncoding encoding = FileEncoding::gbk);

// Which of 64 bytes are whitespace, NUL and digits, bit i for byte i:
// the portable way, and the way the reader takes (SSE2 where there is one).
struct ByteClasses {
  std::uint64_t space = 0;
  std::uint64_t nul = 0;
  std::uint64_t digit = 0;
};
ByteClasses classify_portable(const char* p);
ByteClasses classify(const char* p);

// The common records ("digits name digits.digits digits" with plain
// separators) at the start of `text`, read many at a time into `out` (room
// for `max`). Stops before the first record that is not such a record or
// that comes near the end of `text`, leaving it to parse_general (as it
// does a name over kMaxNameBytes, for a larger name limit). Returns
// the records read and sets `used` to the bytes they took, exactly as
// parse_general would read them. The names it takes, 31 bytes at most,
// fit a file of either encoding.
//
// With `texts` (room for `max`), also where each record's tokens lie in
// `text` and its band; then a record whose tokens are canonical has only
// its name in `out`, its values being its tokens. Without, every value is
// in `out`.
std::size_t parse_plain_records(std::string_view text, student* out, std::size_t max,
                                std::size_t& used, RecordText* texts = nullptr);
