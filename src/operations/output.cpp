// Listing every record (menu choice 2). Reads out.txt a few records at a
// time and writes each as it comes, so memory does not grow with the file.
// Writes no file.
#include "console/dialogue.h"
#include "operations/console_names.h"
#include "operations/operations.h"
#include "records/record_format.h"
#include "records/record_reader.h"
#include "text/block_writer.h"
#include "texts.h"

void output(Console& con) {
  auto reader = RecordReader::open(kOutTxt);
  if (!reader) con.write(texts::kCannotOpen);
  con.write(texts::kListHeading);
  if (!reader) return;

  {
    ConsoleNames names(reader->form(), con);
    BlockWriter out(names);
    with_way(names, [&](auto way) {
      for_each_shown(*reader, names, [&out, &names](const student& s) {
        out.done(names.put_line<decltype(way)::value>(out.room(ConsoleNames::kLineRoom),
                                                      kListingLine, s));
      });
    });
  }
  if (reader->unreadable()) warn_unreadable(con, reader->count() + 1, reader->read_error());
}
