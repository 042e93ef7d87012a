// The names of out.txt as the console shows and takes them, and the one
// place that makes a record's console line in the console's encoding. A
// GBK grade book's names are the console's own bytes on a GBK console; a
// UTF-8 one's are converted for showing, and a typed name is converted to
// UTF-8 before it is compared or stored. On a UTF-8 console the names are
// shown in UTF-8 straight away, so that the lines around them go out as
// they are. The file's own bytes are never changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/token_reader.h"
#include "console/utf8_book_names.h"
#include "records/file_encoding.h"
#include "records/record_format.h"
#include "records/record_reader.h"
#include "records/student.h"
#include "text/byte_scan.h"
#include "text/gbk_to_utf8.h"

class ConsoleNames {
 public:
  ConsoleNames(const FileForm& form, Console& con);

  // Room that put_line needs: a name may show in three times its bytes.
  static constexpr std::size_t kLineRoom = kMaxLineBytes + 2 * kMaxNameFileBytes;

  // Makes each of the `n` records' names the one the console shows, in
  // its encoding: a converted name is held here, until the next show(). A
  // name that cannot be shown alone is left as it is, for put_line() to
  // make its whole line.
  void show(student* records, std::size_t n);
  // Writes the line of `s`, one of the records show() was given last, in
  // `layout`, a console's (no name padded), at `p` as the console shows it,
  // and returns its end. The records' lines are made in their order.
  char* put_line(char* p, const LineLayout& layout, const student& s) {
    // One comparison a line: no record at or after the next whole line's
    // is made before it.
    if (reinterpret_cast<std::uintptr_t>(&s) >= next_whole_at_) [[unlikely]] {
      return put_from_whole(p, layout, s);
    }
    return ::put_line(p, layout, s);
  }
  // A program text in the console's encoding, for one written many times.
  std::string text(std::string_view gbk) { return con_.in_charset(gbk); }
  // Writes lines made of put_line()'s lines and text()'s texts.
  void write(std::string_view lines) { con_.put(lines); }

  // A typed name as the file would hold it, to compare with its names.
  std::string typed(std::string_view name);
  // A typed name made into the file's bytes for storing: ok, or unsaveable
  // (a byte the file's encoding cannot take), or too long once converted.
  NameStatus to_store(std::string& name);

 private:
  // Room for one shown name; the fixed-size copy a line makes of it reads
  // on into the next room or the block's padding.
  static constexpr std::size_t kShownRoom = kMaxNameFileBytes;
  static_assert(kNameCapacity <= byte_scan::kPadding);
  // Makes `shown` record `i`'s name, held in its room.
  void put_name(student& s, std::size_t i, std::string_view shown);
  // put_line() from the next record whose whole line it makes on: a name
  // that cannot be shown alone (too long for its room, or a GBK name that
  // must be converted with what follows it) is shown with its line.
  char* put_from_whole(char* p, const LineLayout& layout, const student& s);
  char* put_whole_line(char* p, const LineLayout& layout, const student& s);

  Console& con_;
  FileEncoding encoding_;
  // Whether names are not shown as the file holds them: a UTF-8 or UTF-16
  // file, or a UTF-8 console.
  bool converts_ = false;
  // For a UTF-8 or UTF-16 file.
  std::unique_ptr<Utf8BookNames> utf8_;
  // For a GBK file on a UTF-8 console.
  std::unique_ptr<encoding::GbkToUtf8> gbk_to_utf8_;
  bool in_utf8_ = false;
  std::string shown_;  // a UTF-8 file's name as a UTF-8 console shows it
  // The shown names of the last show(), kShownRoom for each record.
  byte_scan::PaddedBlock shown_names_;
  // The records of the last show() whose whole line put_line() makes, in
  // order, and the first of them not made yet.
  std::vector<const student*> whole_;
  std::size_t next_whole_ = 0;
  // The address of whole_[next_whole_], or kNoWhole past the last.
  static constexpr std::uintptr_t kNoWhole = UINTPTR_MAX;
  std::uintptr_t next_whole_at_ = kNoWhole;
};

// Calls `f(record)` on each record `reader` reads, in order, its name as
// `names` shows it, for `names.put_line`; the listing and the band report
// read so.
template <typename F>
void for_each_shown(RecordReader& reader, ConsoleNames& names, F f) {
  constexpr std::size_t kBatch = RecordReader::kBatch;
  student batch[kBatch];
  while (std::size_t n = reader.read(batch, kBatch)) {
    names.show(batch, n);
    for (std::size_t i = 0; i < n; ++i) f(batch[i]);
  }
}
