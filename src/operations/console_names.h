// The names of out.txt as the console shows and takes them, and the one
// place that makes a record's console line in the console's encoding. A
// GBK grade book's names are the console's own bytes on a GBK console; a
// UTF-8 one's are converted for showing, and a typed name is converted to
// UTF-8 before it is compared or stored. On a UTF-8 console the names are
// shown in UTF-8 straight away, so that the lines around them go out as
// they are. The file's own bytes are never changed.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/encoding.h"
#include "console/token_reader.h"
#include "console/utf8_book_names.h"
#include "records/file_encoding.h"
#include "records/record_format.h"
#include "records/record_reader.h"
#include "records/record_text.h"
#include "records/student.h"

class ConsoleNames {
 public:
  ConsoleNames(const FileForm& form, Console& con);

  // Room that put_line needs: a name may show in three times its bytes.
  static constexpr std::size_t kLineRoom = kMaxLineBytes + 2 * kMaxNameFileBytes;

  // Writes the line of `s` in `layout`, a console's (no name padded), at
  // `p` as the console shows it, in the console's encoding, and returns its
  // end. The record's name and `t`'s name token, if any, may be made the
  // shown name; `t` then takes the name from the record, which must
  // outlive its use.
  char* put_line(char* p, const LineLayout& layout, student& s, RecordText* t) {
    if (converts_ && !show(s, t)) return put_whole_line(p, layout, s, t);
    return ::put_line(p, layout, s, t);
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
  // Makes the record's name the one the console shows; false when it
  // cannot be (too long for the record, or a GBK name that must be
  // converted with what follows it), and put_whole_line() makes the line.
  bool show(student& s, RecordText* t);
  // Puts `shown` into the record as its name; kNameCapacity bytes are
  // readable at `shown`.
  static void put_name(student& s, RecordText* t, std::string_view shown);
  char* put_whole_line(char* p, const LineLayout& layout, const student& s, const RecordText* t);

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
};

// Calls `f(record, text)` on each record `reader` reads, in order; the
// listing and the band report read so, and make each line with
// ConsoleNames::put_line.
template <typename F>
void for_each_record(RecordReader& reader, F f) {
  constexpr std::size_t kBatch = 256;
  student batch[kBatch];
  RecordText texts[kBatch];
  while (std::size_t n = reader.read(batch, kBatch, texts)) {
    for (std::size_t i = 0; i < n; ++i) f(batch[i], texts[i]);
  }
}
