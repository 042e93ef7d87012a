#include "operations/find_student.h"

#include "console/dialogue.h"

Found find_student(Console& con, const RecordList& list, int way, const FindPrompts& prompts,
                   FileNames& names) {
  auto found = [&](auto match) {
    for (std::size_t i = 0; i < list.k(); ++i) {
      if (match(i)) return Found{FindStatus::found, i};
    }
    return Found{FindStatus::not_found, 0};
  };
  if (way == 1) {
    auto num = ask_int(con, prompts.num);
    if (!num) return {};
    return found([&list, n = *num](std::size_t i) { return list.num(i) == n; });
  }
  auto name = ask_name(con, prompts.name);
  if (!name) return {};
  return found([&list, n = names.typed(*name)](std::size_t i) { return list.name(i) == n; });
}
