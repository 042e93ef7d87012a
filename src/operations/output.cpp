// Listing every record (menu choice 2). Reads out.txt record by record and
// writes each as it comes, so memory does not grow with the file. Writes
// no file.
#include <string>

#include "console/dialogue.h"
#include "operations/operations.h"
#include "records/record_format.h"
#include "records/record_reader.h"
#include "texts.h"

namespace {
constexpr std::size_t kBlock = 1 << 16;
}

void output(Console& con) {
  auto reader = RecordReader::open(kOutTxt);
  if (!reader) con.write(texts::kCannotOpen);
  con.write(texts::kListHeading);
  if (!reader) return;

  std::string block;
  student s;
  RecordReader::Next n;
  while ((n = reader->next(s)) == RecordReader::Next::record) {
    append_listing_line(block, s);
    if (block.size() >= kBlock) {
      con.write(block);
      block.clear();
    }
  }
  con.write(block);
  if (n == RecordReader::Next::unreadable) warn_unreadable(con, reader->count() + 1);
}
