// Looking a student up (menu choice 4). Reads out.txt into the record list
// and writes the first match on one line. Writes no file.
#include <cstddef>
#include <string_view>

#include "console/dialogue.h"
#include "operations/console_names.h"
#include "operations/find_student.h"
#include "operations/operations.h"
#include "records/record_format.h"
#include "records/record_list.h"
#include "texts.h"

void lookat(Console& con) {
  con.clear_screen();
  auto list = load_record_list(kOutTxt);
  if (!list) {
    con.write(texts::kCannotOpen);
    return;
  }
  if (list->unreadable_at != 0) warn_unreadable(con, list->unreadable_at, list->read_error);

  auto way = ask_int(con, texts::kLookWay);
  if (!way || (*way != 1 && *way != 2)) return;
  ConsoleNames names(list->form, con);
  Found f = find_student(con, *list, *way, {texts::kLookAskNum, texts::kLookAskName}, names);
  if (f.status == FindStatus::not_found) con.write(texts::kLookNotFound);
  if (f.status != FindStatus::found) return;
  student shown = list->record(f.at);
  names.show(&shown, nullptr, 1);
  char line[ConsoleNames::kLineRoom];
  const char* end = names.put_line(line, kLookupLine, shown, nullptr);
  names.write(std::string_view(line, static_cast<std::size_t>(end - line)));
}
