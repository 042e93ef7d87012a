#include "operations/find_student.h"

#include <algorithm>

#include "console/dialogue.h"

Found find_student(Console& con, Records& records, int way, const FindPrompts& prompts,
                   FileNames& names) {
  auto found = [&](auto match) {
    auto it = std::find_if(records.begin(), records.end(), match);
    return it == records.end() ? Found{FindStatus::not_found, nullptr}
                               : Found{FindStatus::found, &*it};
  };
  if (way == 1) {
    auto num = ask_int(con, prompts.num);
    if (!num) return {};
    return found([n = *num](const student& s) { return s.num == n; });
  }
  auto name = ask_name(con, prompts.name);
  if (!name) return {};
  return found([n = names.typed(*name)](const student& s) { return s.name_view() == n; });
}
