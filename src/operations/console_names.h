// The names of out.txt as the console shows and takes them. A GBK grade
// book's names are the console's own bytes on a GBK console; a UTF-8 one's
// are converted for showing, and a typed name is converted to UTF-8 before
// it is compared or stored. On a UTF-8 console the names are shown in
// UTF-8 straight away, so that the lines around them go out as they are.
// The file's own bytes are never changed.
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
#include "records/record_reader.h"
#include "records/record_text.h"
#include "records/student.h"

class ConsoleNames {
 public:
  ConsoleNames(const FileForm& form, Console& con);

  // Replaces each of the `n` records' names by what the console shows for
  // it, in the encoding of write(); their `texts`, if any, then take the
  // name from the record, which must outlive their use.
  void show(student* records, RecordText* texts, std::size_t n);
  // A program text in the encoding of write(), for one written many times.
  std::string text(std::string_view gbk);
  // Writes lines made of show()'s names and text()'s texts to the console.
  void write(std::string_view lines);

  // A typed name as the file would hold it, to compare with its names.
  std::string typed(std::string_view name);
  // A typed name made into the file's bytes for storing: ok, or unsaveable
  // (a byte the file's encoding cannot take), or too long once converted.
  NameStatus to_store(std::string& name);

 private:
  // Puts `shown` into the record as its name, UTF-8 for the console;
  // kNameCapacity bytes are readable at `shown`.
  void put_utf8(student& record, RecordText* text, std::string_view shown);
  // Puts the name's GBK text into the record behind kGbkFollows instead.
  void put_gbk(student& record, RecordText* text);

  Console& con_;
  FileEncoding encoding_;
  // For a UTF-8 or UTF-16 file.
  std::unique_ptr<Utf8BookNames> utf8_;
  // For a GBK file on a UTF-8 console; when set, or when utf8_ is and the
  // console speaks UTF-8, names are shown in UTF-8.
  std::unique_ptr<encoding::GbkToUtf8> gbk_to_utf8_;
  bool in_utf8_ = false;
  // Whether a name too long for a record in UTF-8 was shown as GBK behind
  // kGbkFollows, for write() to convert.
  bool gbk_shown_ = false;
  std::string shown_;
};

// Calls `f(record, text)` on each record `reader` reads, in order, its name
// as `names` shows it; the listing and the band report read so.
template <typename F>
void for_each_shown(RecordReader& reader, ConsoleNames& names, F f) {
  constexpr std::size_t kBatch = 256;
  student batch[kBatch];
  RecordText texts[kBatch];
  while (std::size_t n = reader.read(batch, kBatch, texts)) {
    names.show(batch, texts, n);
    for (std::size_t i = 0; i < n; ++i) f(batch[i], texts[i]);
  }
}
