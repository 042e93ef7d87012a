#include "operations/find_student.h"

#include <string_view>

#include "console/dialogue.h"
#include "records/number_text.h"

Found find_student(Console& con, RecordReader& reader, int way, const FindPrompts& prompts,
                   ConsoleNames& names) {
  auto found = [&reader](auto match) {
    constexpr std::size_t kBatch = RecordReader::kBatch;
    student batch[kBatch];
    RecordText texts[kBatch];
    if (!reader.rewind()) return Found{FindStatus::not_found, 0, {}};
    std::size_t before = 0;
    while (std::size_t n = reader.read(batch, kBatch, texts)) {
      for (std::size_t i = 0; i < n; ++i) {
        if (match(batch[i], texts[i])) {
          return Found{FindStatus::found, before + i, reader.values(texts[i])};
        }
      }
      before += n;
    }
    return Found{FindStatus::not_found, 0, {}};
  };
  if (way == 1) {
    auto num = ask_int(con, prompts.num);
    if (!num) return {};
    char text[kMaxIntChars];
    std::string_view key(text, static_cast<std::size_t>(put_int(text, *num) - text));
    return found([n = *num, key](const student& s, const RecordText& t) {
      // A token that stands for its value is the value's own text.
      return t.canonical ? std::string_view(t.token[0], t.size[0]) == key : s.num == n;
    });
  }
  auto name = ask_name(con, prompts.name);
  if (!name) return {};
  return found([n = names.typed(*name)](const student& s, const RecordText&) {
    // The first byte first: most names differ there, without a call.
    std::string_view shown = s.name_view();
    return shown.size() == n.size() && shown[0] == n[0] && shown == n;
  });
}
