// out.dat, the modified copy of out.txt: every record of out.txt in order,
// one of them changed, written from a pass over the open out.txt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "records/record_reader.h"
#include "records/student.h"

// The record a modify changes: the first whose number (by value, or by its
// "%d" text where the record holds its own, as student::has_number) or
// whose name (byte for byte, in the book's form) is the one typed.
struct Wanted {
  bool by_number = true;
  std::int32_t num = 0;
  std::string_view text;  // the number's "%d" text, or the name
  bool matches(const student& s) const {
    if (by_number) return s.has_number(num, text);
    // The first byte first: most names differ there, without a call.
    std::string_view name = s.name();
    return name.size() == text.size() && name[0] == text[0] && name == text;
  }
};

struct Copied {
  // Whether the book read in full and held the record: when not, nothing
  // is written.
  bool found = false;
  Replaced saved;
};

// Reads `reader`'s book, just opened with its first pass noted, and writes
// every record, in order, in the out.dat format, the first that `wanted`
// matches with `score` and `time`, after `head` (a byte-order mark, when
// out.txt has one), replacing `path` only once the whole file is written
// and synced. Nothing is written when the book holds no such record or a
// record that cannot be read, nor when the book no longer holds, once the
// copy is made, the bytes that it was made from (rewritten in place
// meanwhile: a copy of two books); nor on any other failure, which leaves
// an earlier file as it was. The file is in the reader's encoding: a
// UTF-16 book's text, `head` included (U+FEFF, the UTF-8 mark, becomes the
// UTF-16 one), is written in its UTF-16.
Copied write_out_dat(const char* path, RecordReader& reader, const Wanted& wanted, float score,
                     std::int32_t time, std::string_view head = {});
// The same with record `changed` (from 0) written as `with`, any book
// copied (none changed when it holds fewer records).
Copied write_out_dat(const char* path, RecordReader& reader, std::size_t changed,
                     const student& with, std::string_view head = {});
