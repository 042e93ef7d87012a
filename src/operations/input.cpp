// Adding a record (menu choice 1). Reads the console; appends one line to
// out.txt. out.txt is opened, and so created, before the first prompt; the
// line is written only once all four answers are in, so a dialogue broken
// off, or a failed write, leaves out.txt as it was. The line is in the
// encoding of the lines already there.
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

void input(Console& con) {
  std::optional<AppendFile> file = AppendFile::open(kOutTxt);
  if (!file) con.write(texts::kCannotOpen);
  const FileForm form = read_file_form(kOutTxt);
  FileNames names(con, form);

  student stu;
  auto num = ask_int(con, texts::kAskNum);
  if (!num) return;
  stu.num = *num;
  auto name =
      ask_name(con, texts::kAskName, [&names](std::string& n) { return names.to_store(n); });
  if (!name) return;
  stu.set_name(*name);  // a long one is referred to, and `name` outlives `stu`
  auto score = ask_score(con, texts::kAskScore);
  if (!score) return;
  stu.score = *score;
  auto time = ask_int(con, texts::kAskTime);
  if (!time) return;
  stu.time = *time;

  if (file) {
    std::string line;
    append_line(line, out_txt_layout(form.encoding, stu.name_view()), stu);
    if (!file->append_line(line, form.bom ? kUtf8Bom.size() : 0)) con.write(texts::kAppendFailed);
  }

  // The pause: the rest of the time's line goes, then one more Enter.
  discard_line(con);
  if (read_char(con) == Console::kEnd) con.write("\n");
}
