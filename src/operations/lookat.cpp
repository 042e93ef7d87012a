// Looking a student up (menu choice 4). Reads out.txt once to check it,
// then, after the answer, again from its start to the first match, which
// it writes on one line: in the book as it is then. Keeps only the records
// being read. Writes no file.
#include <cstddef>
#include <string_view>

#include "console/dialogue.h"
#include "operations/console_names.h"
#include "operations/find_student.h"
#include "operations/operations.h"
#include "records/record_format.h"
#include "records/record_reader.h"
#include "texts.h"

void lookat(Console& con) {
  con.clear_screen();
  auto reader = RecordReader::open(kOutTxt, true);
  if (!reader) {
    con.write(texts::kCannotOpen);
    return;
  }
  // So that the search after the answer passes over what cannot match.
  reader->keep_marks();
  if (!reader->read_through()) warn_unreadable(con, reader->count() + 1, reader->read_error());

  auto way = ask_int(con, texts::kLookWay, texts::kHintWay);
  if (!way || (*way != 1 && *way != 2)) return;
  ConsoleNames names(reader->form(), con);
  Found f = find_student(con, *reader, *way, {texts::kLookAskNum, texts::kLookAskName}, names);
  if (f.status == FindStatus::not_found) con.write(texts::kLookNotFound);
  if (f.status != FindStatus::found) return;
  char line[ConsoleNames::kLineRoom];
  const char* end = names.put_line(line, kLookupLine, f.record);
  names.write(std::string_view(line, static_cast<std::size_t>(end - line)));
}
