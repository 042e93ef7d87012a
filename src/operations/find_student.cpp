#include "operations/find_student.h"

#include <algorithm>
#include <string_view>

#include "console/dialogue.h"
#include "records/number_text.h"
#include "texts.h"

Found find_student(Console& con, RecordReader& reader, int way, const FindPrompts& prompts,
                   ConsoleNames& names) {
  // A match's text holds `key`: the reader passes over stretches without
  // it (and, by number, without a number that is not its own text).
  auto found = [&reader](std::string_view key, bool by_number, auto match) {
    constexpr std::size_t kBatch = RecordReader::kBatch;
    student batch[kBatch];
    Found f;
    f.status = FindStatus::not_found;
    if (!reader.rewind()) return f;
    reader.look_for(key, by_number);
    while (std::size_t n = reader.read(batch, kBatch)) {
      for (std::size_t i = 0; i < n; ++i) {
        const student& s = batch[i];
        if (!match(s)) continue;
        std::string_view name = s.name();
        f.name = std::make_unique<char[]>(name.size());
        std::copy(name.begin(), name.end(), f.name.get());
        f.status = FindStatus::found;
        f.at = reader.count() - n + i;
        f.record = student::of_values(s.num(), {f.name.get(), name.size()}, s.score(), s.time());
        return f;
      }
    }
    return f;
  };
  if (way == 1) {
    auto num = ask_int(con, prompts.num, texts::kHintNum);
    if (!num) return {};
    char text[kMaxIntChars];
    std::string_view key(text, static_cast<std::size_t>(put_int(text, *num) - text));
    return found(key, true, [n = *num, key](const student& s) { return s.has_number(n, key); });
  }
  auto name = ask_name(con, prompts.name);
  if (!name) return {};
  const std::string typed = names.typed(*name);
  return found(typed, false, [&n = typed](const student& s) {
    // The first byte first: most names differ there, without a call.
    std::string_view shown = s.name();
    return shown.size() == n.size() && shown[0] == n[0] && shown == n;
  });
}
