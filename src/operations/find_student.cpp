/*
 * Asks for the key, turns it into the bytes the book would hold, then scans the book from its
 * start in batches up to the first match. The status follows the progress: ended until an answer
 * is in, not_found until a record matches.
 */
#include "operations/find_student.h"

#include <algorithm>
#include <string_view>

#include "console/dialogue.h"
#include "records/number_text.h"
#include "texts.h"

Wanted Asked::in(ConsoleNames& names, std::string& text) const {
  if (by_number) {
    char digits[kMaxIntChars];
    text.assign(digits, put_int(digits, num));
  } else {
    text = names.typed(name);
  }
  return {by_number, num, text};
}

Found find_student(Console& con, RecordReader& reader, int way, const FindPrompts& prompts,
                   ConsoleNames& names) {
  Found f;
  if (way == 1) {
    auto num = ask_int(con, prompts.num, texts::kHintNum);
    if (!num) return f;
    f.asked.num = *num;
  } else {
    auto name = ask_name(con, prompts.name);
    if (!name) return f;
    f.asked = {false, 0, *name};
  }
  f.status = FindStatus::not_found;
  std::string text;
  const Wanted wanted = f.asked.in(names, text);
  // A failed rewind returns not_found, just as a pass without a match does.
  if (!reader.rewind()) return f;
  // A match's text holds the key: the reader passes over stretches without
  // it (and, by number, without a number that is not its own text).
  reader.look_for(text, wanted.by_number);
  constexpr std::size_t kBatch = RecordReader::kBatch;
  student batch[kBatch];
  while (std::size_t n = reader.read(batch, kBatch)) {
    for (std::size_t i = 0; i < n; ++i) {
      const student& s = batch[i];
      if (!wanted.matches(s)) continue;
      std::string_view name = s.name();
      // On the heap, so that the bytes stay where they are when the Found is moved: the record
      // views them, and a short std::string would take its characters along.
      f.name = std::make_unique<char[]>(name.size());
      std::copy(name.begin(), name.end(), f.name.get());
      f.status = FindStatus::found;
      f.record = student::of_values(s.num(), {f.name.get(), name.size()}, s.score(), s.time());
      return f;
    }
  }
  return f;
}
