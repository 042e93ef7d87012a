// Finding one student in the record list, by number or by name, as both
// modifying and looking up do.
#pragma once

#include <string_view>

#include "console/console.h"
#include "operations/file_names.h"
#include "records/record_list.h"
#include "records/student.h"

struct FindPrompts {
  std::string_view num;
  std::string_view name;
};

enum class FindStatus { found, not_found, ended };
struct Found {
  FindStatus status = FindStatus::ended;
  student* rec = nullptr;  // the first match in file order, when found
};

// Way 1 asks for a number, way 2 for a name (whole name, byte for byte,
// once `names` has made it the file's). Any other way is the caller's to
// handle.
Found find_student(Console& con, Records& records, int way, const FindPrompts& prompts,
                   FileNames& names);
