// Finding one student in out.txt, by number or by name, as both modifying
// and looking up do: the question first, then a pass over the file from
// its start to the first match.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "console/console.h"
#include "operations/console_names.h"
#include "records/record_reader.h"
#include "records/student.h"

struct FindPrompts {
  std::string_view num;
  std::string_view name;
};

enum class FindStatus { found, not_found, ended };
struct Found {
  FindStatus status = FindStatus::ended;
  std::size_t at = 0;  // the first match in file order, from 0, when found
  // Its values, its name the file's bytes, held by `name`: the reader's
  // block is read again after it is found.
  student record;
  std::unique_ptr<char[]> name;
};

// Way 1 asks for a number, way 2 for a name (whole name, byte for byte,
// once `names` has made it the file's). Any other way is the caller's to
// handle. The file is read again from its start (RecordReader::rewind) up
// to the first match; when none is found, `reader` has read it to its end.
Found find_student(Console& con, RecordReader& reader, int way, const FindPrompts& prompts,
                   ConsoleNames& names);
