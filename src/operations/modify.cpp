// Modifying a score (menu choice 3). Reads out.txt to check it, then,
// after the answer, again from its start to find the student. Once the
// last answer is in, out.dat is made from out.txt as it is then (opened
// anew: records added meanwhile and a file saved over it are read), the
// first record that the number or name typed finds changed; and made only
// when that book still holds such a record, reads in full, and still holds
// the bytes the copy was made from when it is done. out.txt is never
// written; out.dat is replaced only when the new one is complete.
#include <string>

#include "console/dialogue.h"
#include "operations/console_names.h"
#include "operations/find_student.h"
#include "operations/operations.h"
#include "records/out_dat.h"
#include "records/record_reader.h"
#include "texts.h"

void modify(Console& con) {
  con.clear_screen();
  Found f;
  {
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
    auto way = ask_int(con, texts::kModifyWay, texts::kHintWay);
    if (!way) return;
    if (*way != 1 && *way != 2) {
      con.write(texts::kModifyNotFound);
      return;
    }
    ConsoleNames names(reader->form(), con);
    f = find_student(con, *reader, *way, {texts::kModifyAskNum, texts::kModifyAskName}, names);
  }
  if (f.status == FindStatus::ended) return;
  if (f.status == FindStatus::not_found) {
    con.write(texts::kModifyNotFound);
    return;
  }

  auto score = ask_score(con, texts::kModifyAskScore);
  if (!score) return;
  auto time = ask_int(con, texts::kModifyAskTime, texts::kHintTime);
  if (!time) return;

  // The book as it is now, its first pass the copy.
  auto book = RecordReader::open(kOutTxt, true);
  if (!book) {
    con.write(texts::kBookChanged);
    return;
  }
  ConsoleNames names(book->form(), con);
  std::string text;
  const Wanted wanted = f.asked.in(names, text);
  // out.dat in out.txt's encoding, its names copied as they are; the UTF-8
  // mark is U+FEFF, which a UTF-16 out.dat gets as its own mark.
  std::string_view head = book->form().bom ? kUtf8Bom : std::string_view();
  Copied copied = write_out_dat(kOutDat, *book, wanted, *score, *time, head);
  if (!copied.found) {
    con.write(texts::kBookChanged);
    return;
  }
  con.write(copied.saved ? texts::kModified : texts::kSaveFailed);
  // The one failure that the user can mend at once: say how.
  if (copied.saved.held_open) con.write(texts::kOutDatHeldOpen);
}
