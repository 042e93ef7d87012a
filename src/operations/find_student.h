// Finding one student in out.txt, by number or by name, as both modifying
// and looking up do: the question first, then a pass over the file from
// its start to the first match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "operations/console_names.h"
#include "records/out_dat.h"
#include "records/record_reader.h"
#include "records/student.h"

struct FindPrompts {
  std::string_view num;
  std::string_view name;
};

// What the user typed: a number, or a name as the console gave it.
struct Asked {
  bool by_number = true;
  std::int32_t num = 0;
  std::string name;
  // The record asked for in the book that `names` shows; `text` holds
  // the bytes that the result views.
  Wanted in(ConsoleNames& names, std::string& text) const;
};

enum class FindStatus { found, not_found, ended };
struct Found {
  FindStatus status = FindStatus::ended;
  Asked asked;
  // The first match's values, its name the file's bytes, held by `name`:
  // the reader's block is read again after it is found.
  student record;
  std::unique_ptr<char[]> name;
};

// Way 1 asks for a number, way 2 for a name (whole name, byte for byte,
// once `names` has made it the file's). Any other way is the caller's to
// handle. The file is read again from its start (RecordReader::rewind) up
// to the first match.
Found find_student(Console& con, RecordReader& reader, int way, const FindPrompts& prompts,
                   ConsoleNames& names);
