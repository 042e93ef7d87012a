// Adding a record (menu choice 1). Reads the console; appends one line to
// out.txt. out.txt is opened, and so created, before the first prompt, and
// read through as a listing reads it: a record after one that cannot be
// read would never be seen again, so then nothing is asked. That open is
// closed once the check is done, so that an editor may save out.txt while
// the questions are open. The line is written only once all four answers
// are in, into the out.txt there is then, opened again (and once more when
// it was saved over while the add waited for its lock): a file saved over
// the checked one, or the checked one changed since, is checked the same
// way first, and one removed is made anew. So a dialogue broken off, or a
// failed write, leaves out.txt as it was. When out.txt cannot be opened
// for adding, the questions are still asked and the failure is told once
// more after them. The line is in the encoding of the lines already there,
// and on the disk before the run goes on.
#include <optional>
#include <string>

#include "console/dialogue.h"
#include "console/token_reader.h"
#include "operations/console_names.h"
#include "operations/operations.h"
#include "platform/platform.h"
#include "records/book_bytes.h"
#include "records/record_format.h"
#include "records/record_reader.h"
#include "records/student.h"
#include "texts.h"

namespace {

// What the add needs to know of the lines already in out.txt.
struct Existing {
  FileForm form;  // GBK when the file cannot be read (one that allows only writing)
  bool readable = false;
  // Position, from 1, of the first record that cannot be read; 0 when every
  // one can, or when the file cannot be read at all (then it is added to as
  // before).
  std::size_t unreadable_at = 0;
  bool read_error = false;  // whether a read error made it unreadable
};

// Reads out.txt through as any reader reads it; `in` is nullopt when it
// cannot be read.
Existing read_existing(std::optional<InputFile> in) {
  Existing e;
  if (!in) return e;
  e.readable = true;
  RecordReader reader = RecordReader::over(std::move(*in));
  e.form = reader.form();
  reader.read_through();
  if (reader.unreadable()) e.unreadable_at = reader.count() + 1;
  e.read_error = reader.read_error();
  return e;
}

// The out.txt that was checked before the questions.
struct Checked {
  Existing existing;
  FileId id;
  std::optional<FileStamp> stamp;  // under the lock of the check
};

// Whether `file`, locked, must be read through again before the line goes
// in: it is another file than the checked one (saved over since the check:
// an editor, a sync client), or the checked one changed since (another
// run's add, an editor that rewrote it in place, perhaps in another
// encoding). A file that could not be read at the check (one that allows
// only writing) cannot be now either.
bool to_read_again(const Checked& checked, const AppendFile& file) {
  if (file.id() != checked.id) return true;
  if (!checked.existing.readable) return false;
  std::optional<FileStamp> now = file.stamp();
  return !checked.stamp || !now || !now->unchanged_since(*checked.stamp);
}

// out.txt opened and locked for the append; nullopt when it cannot be. A
// program that locks out.txt (an editor, another tool) may save a new one by
// rename while this waits for the lock: the name then leads to another file
// than the one locked, which no one would read again, so that one is let go
// and the new one opened, for as long as a wait for a lock lasts.
std::optional<AppendFile> open_locked() {
  OneWait wait;
  std::optional<AppendFile> file;
  Try opened = wait_while_busy([&file] {
    std::optional<AppendFile> now = AppendFile::open(kOutTxt);
    if (!now || !now->lock(true)) return Try::failed;
    if (!now->still_named(kOutTxt)) return Try::busy;
    file.emplace(std::move(*now));
    return Try::done;
  });
  if (opened != Try::done) return std::nullopt;
  return file;
}

// Appends `line`, made for the checked file's encoding, to out.txt as it is
// now; false when it cannot be written, or out.txt is no longer a file the
// line suits.
bool save(const Checked& checked, std::string_view line) {
  std::optional<AppendFile> file = open_locked();
  if (!file) return false;
  const FileForm& was = checked.existing.form;
  FileForm form = was;
  // The book as it stands must read in full and in the same encoding. One
  // of no bytes holds no line yet and is as good as a file made anew.
  if (to_read_again(checked, *file) && file->size().value_or(0) > 0) {
    Existing now = read_existing(file->read_back());
    if (!now.readable || now.unreadable_at != 0 || now.form.encoding != was.encoding) {
      return false;
    }
    form = now.form;
  }
  // A file made anew (out.txt removed since the check) is given the checked
  // one's mark, so that it stays in that encoding.
  bool written = append_record(*file, line, form, file_mark(was));
  bool closed = file->close();
  // Whatever made out.txt's name (an add broken off after making it, an
  // editor's save by rename) may not be on the disk yet: without it, a power
  // cut would take the record with the file.
  if (written && closed) sync_folder_of(kOutTxt);
  return written && closed;
}

// Opens out.txt, creating it, and reads it through as `checked`; false when
// it cannot be opened for adding. The open and the lock wait as one, as a
// reader's do.
bool check(Checked& checked) {
  OneWait wait;
  std::optional<AppendFile> file = AppendFile::open(kOutTxt);
  if (!file || !file->lock(false)) return false;
  // The size under the lock that readers share, as any reader takes it.
  std::optional<InputFile> in = file->read_back();
  checked.stamp = file->stamp();
  file->unlock();
  checked.existing = read_existing(std::move(in));
  checked.id = file->id();
  // Nothing was written through it: its close has nothing to tell.
  file->close();
  return true;
}

}  // namespace

void input(Console& con) {
  Checked checked;
  const bool can_add = check(checked);
  if (!can_add) {
    con.write(texts::kCannotOpen);
  } else if (checked.existing.unreadable_at != 0) {
    warn_unreadable(con, checked.existing.unreadable_at, checked.existing.read_error);
    con.write(texts::kAppendFailed);
    return;
  }
  const FileForm& form = checked.existing.form;
  ConsoleNames names(form, con);

  auto num = ask_int(con, texts::kAskNum, texts::kHintNum);
  if (!num) return;
  auto name =
      ask_name(con, texts::kAskName, [&names](std::string& n) { return names.to_store(n); });
  if (!name) return;
  auto score = ask_score(con, texts::kAskScore);
  if (!score) return;
  auto time = ask_int(con, texts::kAskTime, texts::kHintTime);
  if (!time) return;
  const student stu = student::of_values(*num, *name, *score, *time);

  std::string line;
  append_line(line, out_txt_layout(form.encoding, stu.name()), stu);
  if (!can_add || !save(checked, line)) con.write(texts::kAppendFailed);

  // The pause: the rest of the time's line goes, then one more Enter.
  discard_line(con);
  if (read_char(con) == Console::kEnd) con.write("\n");
}
