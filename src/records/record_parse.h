// Reading one out.txt record from bytes: four whitespace-separated fields,
// num, name, score and time, where line breaks mean nothing.
#pragma once

#include <cstddef>
#include <string_view>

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
};

// Reads the record at the start of `buf`. `at_eof` says that `buf` holds
// everything that is left of the file.
Parsed parse_record(std::string_view buf, bool at_eof);
