// Finding one student in the record list, by number or by name, as both
// modifying and looking up do.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/console.h"
#include "operations/console_names.h"
#include "records/record_list.h"

struct FindPrompts {
  std::string_view num;
  std::string_view name;
};

enum class FindStatus { found, not_found, ended };
struct Found {
  FindStatus status = FindStatus::ended;
  std::size_t at = 0;  // the first match in file order, when found
};

// Way 1 asks for a number, way 2 for a name (whole name, byte for byte,
// once `names` has made it the file's). Any other way is the caller's to
// handle.
Found find_student(Console& con, const RecordList& list, int way, const FindPrompts& prompts,
                   ConsoleNames& names);
