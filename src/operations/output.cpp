// Listing every record (menu choice 2). Reads out.txt a few records at a
// time and writes each as it comes, so memory does not grow with the file.
// Writes no file.
#include "console/dialogue.h"
#include "operations/file_names.h"
#include "operations/operations.h"
#include "records/block_writer.h"
#include "records/record_format.h"
#include "records/record_reader.h"
#include "texts.h"

namespace {
constexpr std::size_t kBatch = 256;
}

void output(Console& con) {
  auto reader = RecordReader::open(kOutTxt);
  if (!reader) con.write(texts::kCannotOpen);
  con.write(texts::kListHeading);
  if (!reader) return;

  {
    BlockWriter out(con);
    FileNames names(con, reader->form());
    student batch[kBatch];
    RecordText texts[kBatch];
    while (std::size_t n = reader->read(batch, kBatch, texts)) {
      names.show(batch, texts, n);
      for (std::size_t i = 0; i < n; ++i) {
        out.done(put_line(out.room(kMaxLineBytes), kListingLine, batch[i], &texts[i]));
      }
    }
  }
  if (reader->unreadable()) warn_unreadable(con, reader->count() + 1);
}
