// out.dat, the modified copy of out.txt: every record of out.txt in order,
// one of them changed, written from a pass over the open out.txt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "records/record_reader.h"
#include "records/student.h"

// What an earlier pass over out.txt read: the records, and the hash of the
// bytes (RecordReader::count, RecordReader::hash).
struct PassCheck {
  std::size_t count = 0;
  std::uint64_t hash = 0;
  static PassCheck of(const RecordReader& reader) { return {reader.count(), reader.hash()}; }
  friend bool operator==(const PassCheck&, const PassCheck&) = default;
};

// Reads `reader`'s file again from its start and writes every record, in
// order, in the out.dat format, record `changed` (from 0) as `with`, after
// `head` (a byte-order mark, when out.txt has one), replacing `path` only
// once the whole file is written and synced. Not done on any failure,
// which leaves an earlier file as it was, nor when this pass did not read
// what `expected` says (a read error, a record that no longer reads, or
// other bytes: the file was changed in place). The file is in the
// reader's encoding: a UTF-16 book's text, `head` included (U+FEFF, the
// UTF-8 mark, becomes the UTF-16 one), is written in its UTF-16.
Replaced write_out_dat(const char* path, RecordReader& reader, const PassCheck& expected,
                       std::size_t changed, const student& with, std::string_view head = {});
