// Modifying a score (menu choice 3). Reads out.txt into the record list,
// changes one record's score and time in memory and writes the whole list
// to out.dat. out.txt is never written. out.dat is replaced only when the
// new one is complete; an out.txt that cannot be read in full is not
// copied at all, since the copy would lose its unread records.
#include "console/dialogue.h"
#include "operations/console_names.h"
#include "operations/find_student.h"
#include "operations/operations.h"
#include "records/record_list.h"
#include "texts.h"

void modify(Console& con) {
  con.clear_screen();
  auto list = load_record_list(kOutTxt);
  if (!list) {
    con.write(texts::kCannotOpen);
    return;
  }
  if (list->unreadable_at != 0) {
    warn_unreadable(con, list->unreadable_at, list->read_error);
    return;
  }

  auto way = ask_int(con, texts::kModifyWay);
  if (!way) return;
  if (*way != 1 && *way != 2) {
    con.write(texts::kModifyNotFound);
    return;
  }
  ConsoleNames names(list->form, con);
  Found f = find_student(con, *list, *way, {texts::kModifyAskNum, texts::kModifyAskName}, names);
  if (f.status == FindStatus::ended) return;
  if (f.status == FindStatus::not_found) {
    con.write(texts::kModifyNotFound);
    return;
  }

  auto score = ask_score(con, texts::kModifyAskScore);
  if (!score) return;
  auto time = ask_int(con, texts::kModifyAskTime);
  if (!time) return;
  student changed = list->record(f.at);
  changed.score = *score;
  changed.time = *time;

  // out.dat in out.txt's encoding, its names copied as they are; the UTF-8
  // mark is U+FEFF, which a UTF-16 out.dat gets as its own mark.
  std::string_view head = list->form.bom ? kUtf8Bom : std::string_view();
  Replaced saved = write_modified_copy(kOutDat, *list, f.at, changed, head);
  con.write(saved ? texts::kModified : texts::kSaveFailed);
  // The one failure that the user can mend at once: say how.
  if (saved.held_open) con.write(texts::kOutDatHeldOpen);
}
