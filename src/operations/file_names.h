// The names of out.txt as the console shows and takes them. A GBK grade
// book's names are the console's own bytes; a UTF-8 one's are converted
// for showing, and a typed name is converted to UTF-8 before it is
// compared or stored. The file's own bytes are never changed.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "console/token_reader.h"
#include "console/utf8_names.h"
#include "records/file_encoding.h"
#include "records/record_reader.h"
#include "records/record_text.h"
#include "records/student.h"

class FileNames {
 public:
  explicit FileNames(const FileForm& form);

  // Replaces each of the `n` records' names by what the console shows for
  // it; their `texts`, if any, then take the name from the record, which
  // must outlive their use.
  void show(student* records, RecordText* texts, std::size_t n);
  // A typed name as the file would hold it, to compare with its names.
  std::string typed(std::string_view name);
  // A typed name made into the file's bytes for storing: ok, or unsaveable
  // (a byte the file's encoding cannot take), or too long once converted.
  NameStatus to_store(std::string& name);

 private:
  FileEncoding encoding_;
  // For a UTF-8 file on a system that converts.
  std::unique_ptr<Utf8Names> utf8_;
};

// Calls `f(record, text)` on each record `reader` reads, in order, its name
// as the console shows it; the listing and the band report read so.
template <typename F>
void for_each_shown(RecordReader& reader, F f) {
  FileNames names(reader.form());
  constexpr std::size_t kBatch = 256;
  student batch[kBatch];
  RecordText texts[kBatch];
  while (std::size_t n = reader.read(batch, kBatch, texts)) {
    names.show(batch, texts, n);
    for (std::size_t i = 0; i < n; ++i) f(batch[i], texts[i]);
  }
}
