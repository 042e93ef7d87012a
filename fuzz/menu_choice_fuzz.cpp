// A whole run after the menu: choose() with a console fed by the input,
// against an out.txt (and an earlier out.dat) made from the input, in a
// private directory. Whatever happens, the run ends with the banner once,
// no temporary file stays, out.txt only ever gains one well-formed line
// (and only by an add), and out.dat changes only when a change completed,
// into the grade book with one record's score and time changed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/menu.h"
#include "console/token_reader.h"
#include "fuzz_support.h"
#include "records/book_bytes.h"
#include "records/record_format.h"
#include "records/record_parsers.h"
#include "support/fake_console.h"
#include "support/loaded_book.h"
#include "support/records.h"
#include "texts.h"

namespace {

// The choice that choose() will act on, read the way it reads it; -1 when
// input ends first.
int choice_of(const std::string& input) {
  FakeConsole con(input);
  while (true) {
    Read<std::int32_t> r = read_int(con);
    if (r.status == ReadStatus::end) return -1;
    if (r.status == ReadStatus::ok && r.value >= 0 && r.value <= 5) return r.value;
    if (r.status == ReadStatus::bad) discard_line(con);
  }
}

bool ends_with(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

void check_out_txt(int choice, bool had, const std::string& before, const FileForm& form) {
  std::string after;
  bool has = read_file("out.txt", after);
  if (choice != 1) {
    FUZZ_CHECK(has == had && after == before);
    return;
  }
  FUZZ_CHECK(has);  // opened, and so made, before the first prompt
  if (after == before) return;
  FUZZ_CHECK(after.size() > before.size() && after.compare(0, before.size(), before) == 0);
  // In a UTF-16 file, the line as its UTF-8.
  std::string added_text = file_text(std::string_view(after).substr(before.size()),
                                     FileForm{form.encoding, false, form.big_endian});
  // The record's breaks are the book's, CR LF or LF, and never mixed.
  const bool crlf = added_text.find("\r\n") != std::string::npos;
  std::string unix_text;
  for (std::size_t i = 0; i < added_text.size(); ++i) {
    if (added_text[i] == '\n') FUZZ_CHECK(crlf == (i > 0 && added_text[i - 1] == '\r'));
    if (!(crlf && added_text[i] == '\r' && i + 1 < added_text.size() &&
          added_text[i + 1] == '\n')) {
      unix_text += added_text[i];
    }
  }
  std::string_view added = unix_text;
  // A byte-order mark alone is an empty file, which needs no line break.
  bool only_mark = form.bom && before.size() == file_mark(form).size();
  if (!before.empty() && !std::string_view(before).ends_with(stored_line_break(form)) &&
      !only_mark) {
    FUZZ_CHECK(added.front() == '\n');
    added.remove_prefix(1);
  }
  Parsed p = parse_general(added, true, form.encoding);
  FUZZ_CHECK(p.status == ParseStatus::record);
  std::string line;
  append_line(line, out_txt_layout(form.encoding, p.rec.name()), p.rec);
  FUZZ_CHECK(line == added);
}

// A completed change: every record as loaded, but the first one found, by
// its number or by its name, which has a new score and time.
void check_changed_out_dat(const LoadedBook& list) {
  std::string bytes;
  FUZZ_CHECK(read_file("out.dat", bytes));
  FUZZ_CHECK(list.unreadable_at == 0);
  const std::vector<student> records = records_of(list);
  // out.dat has out.txt's byte-order mark, if any, and its encoding.
  FUZZ_CHECK(std::string_view(bytes).starts_with(file_mark(list.form)));
  const std::string dat = file_text(bytes, list.form);
  std::size_t pos = 0, changed = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const student& was = records[i];
    std::string line;
    append_line(line, kOutDatLine, was);
    std::size_t end = dat.find('\n', pos);
    FUZZ_CHECK(end != std::string::npos);
    std::string_view got = std::string_view(dat).substr(pos, end + 1 - pos);
    pos = end + 1;
    if (got == line) continue;
    ++changed;
    Parsed p = parse_general(got, true, list.form.encoding);
    FUZZ_CHECK(p.status == ParseStatus::record);
    FUZZ_CHECK(p.rec.num() == was.num() && p.rec.name() == was.name());
    bool first_by_num = true, first_by_name = true;
    for (std::size_t j = 0; j < i; ++j) {
      first_by_num = first_by_num && records[j].num() != was.num();
      first_by_name = first_by_name && records[j].name() != was.name();
    }
    FUZZ_CHECK(first_by_num || first_by_name);
  }
  FUZZ_CHECK(pos == dat.size() && changed <= 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  enter_private_dir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider fdp(data, size);
  bool had_txt = fdp.ConsumeBool();
  bool had_dat = fdp.ConsumeBool();
  std::size_t chunk = fdp.ConsumeIntegralInRange<std::size_t>(1, 64);
  std::string txt = fdp.ConsumeRandomLengthString(4096);
  std::string input = fdp.ConsumeRemainingBytesAsString();
  const std::string old_dat = "an earlier out.dat\n";

  empty_current_dir();
  if (had_txt) write_file("out.txt", txt);
  if (had_dat) write_file("out.dat", old_dat);
  if (!had_txt) txt.clear();
  auto list = load_book("out.txt");

  FakeConsole con(input, chunk);
  choose(con);

  int choice = choice_of(input);
  FUZZ_CHECK(ends_with(con.out, texts::kBanner));
  FUZZ_CHECK(con.out.find(texts::kBanner) == con.out.size() - texts::kBanner.size());
  check_out_txt(choice, had_txt, txt, list ? list->form : FileForm{});

  bool changed = choice == 3 &&
                 ends_with(con.out, std::string(texts::kModified) + std::string(texts::kBanner));
  if (choice == 3) FUZZ_CHECK(con.out.find(texts::kSaveFailed) == std::string::npos);
  if (changed) {
    FUZZ_CHECK(list.has_value());
    check_changed_out_dat(*list);
  } else {
    std::string dat;
    bool has = read_file("out.dat", dat);
    FUZZ_CHECK(has == had_dat && (!has || dat == old_dat));
  }
  for (const std::string& name : current_entries()) {
    FUZZ_CHECK(name == "out.txt" || name == "out.dat");
  }
  return 0;
}
