// Adding a record (menu choice 1). Reads the console; appends one line to
// out.txt. out.txt is opened, and so created, before the first prompt, and
// read through as a listing reads it: a record after one that cannot be
// read would never be seen again, so then nothing is asked. The line is
// written only once all four answers are in, so a dialogue broken off, or
// a failed write, leaves out.txt as it was. When out.txt cannot be opened
// for adding, the questions are still asked and the failure is told once
// more after them.
#include <optional>
#include <string>

#include "console/dialogue.h"
#include "console/token_reader.h"
#include "operations/operations.h"
#include "records/file_io.h"
#include "records/record_format.h"
#include "records/record_reader.h"
#include "records/student.h"
#include "texts.h"

namespace {

constexpr std::size_t kBatch = 256;

// Position, from 1, of the first record of out.txt that cannot be read; 0
// when every one can, or when the file cannot be read at all (a file that
// allows only writing is added to as before). The file is read as any
// reader reads it, holding no lock: the append takes its own.
std::size_t first_unreadable() {
  auto reader = RecordReader::open(kOutTxt);
  if (!reader) return 0;
  student batch[kBatch];
  while (reader->read(batch, kBatch) != 0) {
  }
  return reader->unreadable() ? reader->count() + 1 : 0;
}

}  // namespace

void input(Console& con) {
  std::optional<AppendFile> file = AppendFile::open(kOutTxt);
  if (!file) {
    con.write(texts::kCannotOpen);
  } else if (std::size_t at = first_unreadable(); at != 0) {
    warn_unreadable(con, at);
    con.write(texts::kAppendFailed);
    return;
  }

  student stu;
  auto num = ask_int(con, texts::kAskNum);
  if (!num) return;
  stu.num = *num;
  auto name = ask_name(con, texts::kAskName);
  if (!name) return;
  stu.set_name(*name);
  auto score = ask_score(con, texts::kAskScore);
  if (!score) return;
  stu.score = *score;
  auto time = ask_int(con, texts::kAskTime);
  if (!time) return;
  stu.time = *time;

  std::string line;
  append_out_txt_line(line, stu);
  if (!file || !file->append_line(line)) con.write(texts::kAppendFailed);

  // The pause: the rest of the time's line goes, then one more Enter.
  discard_line(con);
  if (read_char(con) == Console::kEnd) con.write("\n");
}
