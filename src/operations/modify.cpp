// Modifying a score (menu choice 3). Reads out.txt three times through the
// same open file: to check it, to find the student after the answer, and
// to write every record, one changed, to out.dat. out.txt is never
// written. out.dat is replaced only when the new one is complete and the
// last pass read what the first did; an out.txt that cannot be read in
// full is not copied at all, since the copy would lose its unread records.
#include "console/dialogue.h"
#include "operations/console_names.h"
#include "operations/find_student.h"
#include "operations/operations.h"
#include "records/out_dat.h"
#include "records/record_reader.h"
#include "texts.h"

void modify(Console& con) {
  con.clear_screen();
  auto reader = RecordReader::open(kOutTxt, true);
  if (!reader) {
    con.write(texts::kCannotOpen);
    return;
  }
  // So that the search after the answer passes over what cannot match.
  reader->keep_marks();
  if (!reader->read_through()) {
    warn_unreadable(con, reader->count() + 1, reader->read_error());
    return;
  }
  const PassCheck checked = PassCheck::of(*reader);

  auto way = ask_int(con, texts::kModifyWay, texts::kHintWay);
  if (!way) return;
  if (*way != 1 && *way != 2) {
    con.write(texts::kModifyNotFound);
    return;
  }
  ConsoleNames names(reader->form(), con);
  Found f = find_student(con, *reader, *way, {texts::kModifyAskNum, texts::kModifyAskName}, names);
  if (f.status == FindStatus::ended) return;
  if (f.status == FindStatus::not_found) {
    // Read to its end in vain: unless the file changed in place meanwhile.
    bool same = !reader->unreadable() && PassCheck::of(*reader) == checked;
    con.write(same ? texts::kModifyNotFound : texts::kSaveFailed);
    return;
  }

  auto score = ask_score(con, texts::kModifyAskScore);
  if (!score) return;
  auto time = ask_int(con, texts::kModifyAskTime, texts::kHintTime);
  if (!time) return;
  const student changed = f.record.changed_to(*score, *time);

  // out.dat in out.txt's encoding, its names copied as they are; the UTF-8
  // mark is U+FEFF, which a UTF-16 out.dat gets as its own mark.
  std::string_view head = reader->form().bom ? kUtf8Bom : std::string_view();
  Replaced saved = write_out_dat(kOutDat, *reader, checked, f.at, changed, head);
  con.write(saved ? texts::kModified : texts::kSaveFailed);
  // The one failure that the user can mend at once: say how.
  if (saved.held_open) con.write(texts::kOutDatHeldOpen);
}
