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
#include "records/student.h"
#include "text/byte_scan.h"

struct Parsed {
  ParseStatus status = ParseStatus::end;
  student rec;  // its tokens in `buf`, its values converted
  std::size_t used = 0;
};

// The general reader alone, which decides every record the way fscanf
// would within the token limits; the fast reader gives the same answer for
// the records it takes.
// `encoding` is the file's, which sets what a name may be (name_fits).
Parsed parse_general(std::string_view buf, bool at_eof, FileEncoding encoding = FileEncoding::gbk);

// The common records ("digits name digits.digits digits" with plain
// separators) at the start of `text`, read many at a time into `out` (room
// for `max`). Stops before the first record that is not such a record or
// that comes near the end of `text` (bytes that end it may follow), leaving
// it to parse_general (as it
// does a name over kMaxNameBytes, for a larger name limit). Returns
// the records read and sets `used` to the bytes they took, exactly as
// parse_general would read them. The names it takes, 31 bytes at most,
// fit a file of either encoding.
//
// Each record views its tokens in `text`; one whose tokens are its values'
// own text (student::canonical) is not converted. A record whose name holds
// a byte the console must not get says so (student::name_has_control).
std::size_t parse_plain_records(byte_scan::PaddedView text, student* out, std::size_t max,
                                std::size_t& used);
