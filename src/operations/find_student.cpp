#include "operations/find_student.h"

#include <string_view>

#include "console/dialogue.h"
#include "records/number_text.h"

Found find_student(Console& con, const RecordList& list, int way, const FindPrompts& prompts,
                   ConsoleNames& names) {
  auto found = [&](auto match) {
    for (std::size_t i = 0; i < list.k(); ++i) {
      if (match(i)) return Found{FindStatus::found, i};
    }
    return Found{FindStatus::not_found, 0};
  };
  if (way == 1) {
    auto num = ask_int(con, prompts.num);
    if (!num) return {};
    char text[kMaxIntChars];
    std::string_view key(text, static_cast<std::size_t>(put_int(text, *num) - text));
    return found([&list, n = *num, key](std::size_t i) { return list.num_is(i, n, key); });
  }
  auto name = ask_name(con, prompts.name);
  if (!name) return {};
  return found([&list, n = names.typed(*name)](std::size_t i) {
    // The first byte first: most names differ there, without a call.
    std::string_view s = list.name(i);
    return s.size() == n.size() && s[0] == n[0] && s == n;
  });
}
