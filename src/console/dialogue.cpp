/*
 * Loops over prompt, read and verdict until a value is accepted or input ends. Both number
 * questions share one template and differ in the read function and hint. An accepted answer leaves
 * the rest of its line for the next read.
 */
#include "console/dialogue.h"

#include "console/token_reader.h"
#include "texts.h"

namespace {

template <typename T, typename ReadFn>
std::optional<T> ask_number(Console& con, std::string_view prompt, std::string_view hint,
                            ReadFn read) {
  while (true) {
    con.write(prompt);
    Read<T> r = read(con);
    if (r.status == ReadStatus::ok) return r.value;
    if (r.status == ReadStatus::end) {
      con.write("\n");
      return std::nullopt;
    }
    con.write(texts::kBadNumber);
    con.write(hint);
    // Without this, the 5 in a refused "x 5" would answer the repeated prompt.
    discard_line(con);
  }
}

}  // namespace

std::optional<std::int32_t> ask_int(Console& con, std::string_view prompt, std::string_view hint) {
  return ask_number<std::int32_t>(con, prompt, hint, read_int);
}

std::optional<float> ask_score(Console& con, std::string_view prompt) {
  return ask_number<float>(con, prompt, texts::kHintScore, read_score);
}

std::optional<std::string> ask_name(Console& con, std::string_view prompt, const NameCheck& check) {
  while (true) {
    con.write(prompt);
    NameRead r = read_name(con);
    // Runs only on a name the reader accepted; its status replaces the reader's, so a refusal here
    // takes the same branches below.
    if (r.status == NameStatus::ok && check) r.status = check(r.value);
    switch (r.status) {
      case NameStatus::ok:
        return std::move(r.value);
      case NameStatus::end:
        con.write("\n");
        return std::nullopt;
      case NameStatus::too_long:
        con.write(texts::kNameTooLong);
        break;
      case NameStatus::unsaveable:
        con.write(texts::kNameUnsaveable);
        break;
    }
    discard_line(con);
  }
}

void warn_unreadable(Console& con, std::size_t position, bool read_error) {
  std::string line(texts::kUnreadableBefore);
  line += std::to_string(position);
  line += texts::kUnreadableAfter;
  if (!read_error) line += texts::kRecordForm;
  // The message goes out in a single write, whichever parts it has.
  con.write(line);
}
