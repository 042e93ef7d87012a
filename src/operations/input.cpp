// Adding a record (menu choice 1). Reads the console; appends one line to
// out.txt. out.txt is opened, and so created, before the first prompt, and
// read through as a listing reads it: a record after one that cannot be
// read would never be seen again, so then nothing is asked. The line is
// written only once all four answers are in, so a dialogue broken off, or
// a failed write, leaves out.txt as it was. When out.txt cannot be opened
// for adding, the questions are still asked and the failure is told once
// more after them. The line is in the encoding of the lines already there.
#include <optional>
#include <string>

#include "console/dialogue.h"
#include "console/token_reader.h"
#include "operations/file_names.h"
#include "operations/operations.h"
#include "records/file_io.h"
#include "records/record_format.h"
#include "records/record_reader.h"
#include "records/student.h"
#include "texts.h"

namespace {

constexpr std::size_t kBatch = 256;

// What the add needs to know of the lines already in out.txt.
struct Existing {
  FileForm form;  // GBK when the file cannot be read (one that allows only writing)
  // Position, from 1, of the first record that cannot be read; 0 when every
  // one can, or when the file cannot be read at all (then it is added to as
  // before).
  std::size_t unreadable_at = 0;
  bool read_error = false;  // whether a read error made it unreadable
};

// Reads out.txt as any reader reads it, holding no lock: the append takes
// its own.
Existing read_existing() {
  Existing e;
  auto reader = RecordReader::open(kOutTxt);
  if (!reader) return e;
  e.form = reader->form();
  // With tokens, so that the reader converts no canonical score or time.
  student batch[kBatch];
  RecordText texts[kBatch];
  while (reader->read(batch, kBatch, texts) != 0) {
  }
  if (reader->unreadable()) e.unreadable_at = reader->count() + 1;
  e.read_error = reader->read_error();
  return e;
}

}  // namespace

void input(Console& con) {
  std::optional<AppendFile> file = AppendFile::open(kOutTxt);
  Existing existing;
  if (!file) {
    con.write(texts::kCannotOpen);
  } else {
    existing = read_existing();
    if (existing.unreadable_at != 0) {
      warn_unreadable(con, existing.unreadable_at, existing.read_error);
      con.write(texts::kAppendFailed);
      return;
    }
  }
  const FileForm& form = existing.form;
  FileNames names(form, con);

  student stu;
  auto num = ask_int(con, texts::kAskNum);
  if (!num) return;
  stu.num = *num;
  auto name =
      ask_name(con, texts::kAskName, [&names](std::string& n) { return names.to_store(n); });
  if (!name) return;
  stu.set_name(*name);
  auto score = ask_score(con, texts::kAskScore);
  if (!score) return;
  stu.score = *score;
  auto time = ask_int(con, texts::kAskTime);
  if (!time) return;
  stu.time = *time;

  std::string line;
  append_line(line, out_txt_layout(form.encoding, stu.name_view()), stu);
  if (!file || !file->append_line(line, form)) {
    con.write(texts::kAppendFailed);
  }

  // The pause: the rest of the time's line goes, then one more Enter.
  discard_line(con);
  if (read_char(con) == Console::kEnd) con.write("\n");
}
