// The record list: every record of out.txt in file order, loaded afresh by
// each operation that needs it, and the modified copy written from it.
//
// The file is read once, whole, into one buffer, and the list is a compact
// index into it: where each record's text starts, its number and where its
// name lies. Whatever else a record holds is read again from its text when
// it is needed, by the same parser, so it is what the file says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/platform.h"
#include "records/file_encoding.h"
#include "records/large_memory.h"
#include "records/record_text.h"
#include "records/student.h"

class RecordList {
 public:
  // Number of records read.
  std::size_t k() const { return k_; }
  // Position, from 1, of a record that could not be read; 0 when all were.
  // The records before it are in the list.
  std::size_t unreadable_at = 0;
  // Whether a read error, rather than the file's text, stopped it there.
  bool read_error = false;
  // The file's encoding, which its names are in.
  FileForm form;

  std::int32_t num(std::size_t i) const;
  // Whether record `i`'s number is `n`, which "%d" writes as `text`.
  bool num_is(std::size_t i, std::int32_t n, std::string_view text) const;
  std::string_view name(std::size_t i) const;
  // The whole record, read again from its text; with `text`, where its
  // tokens lie, as the reader gives them.
  student record(std::size_t i, RecordText* text = nullptr) const;
  // Record `i`'s tokens when they stand for its values (the common record:
  // its lines copy them, with no reading again); else not canonical, and
  // its lines are made from record(i).
  RecordText tokens(std::size_t i) const;

 private:
  friend class RecordListLoader;

  // One record in 16 bytes: where reading it starts (48 bits), its number,
  // where its name lies, and for a record whose tokens stand for its
  // values, where they lie.
  struct Entry {
    std::uint32_t start_low;
    std::uint16_t start_high;
    std::uint8_t name_from;  // from the start; kFar: found by reading the record again
    std::uint8_t name_size;
    std::int32_t num;        // when the tokens are not kept; else the number is its token
    std::uint8_t sizes;      // of the number (low 4 bits) and the score (high 4)
    std::uint8_t score_gap;  // from the name's end to the score; 0: the tokens are not kept
    std::uint8_t time_gap;   // from the score's end to the time
    std::uint8_t time_size;

    static constexpr std::uint8_t kFar = 0xFF;
    std::size_t start() const {
      return start_low | static_cast<std::size_t>(std::uint64_t{start_high} << 32);
    }
  };
  static_assert(sizeof(Entry) == 16);

  std::string_view num_token(const Entry& e) const;
  const Entry& entry(std::size_t i) const {
    return reinterpret_cast<const Entry*>(index_.data())[i];
  }
  // The text from record `i` on: its records read as at loading.
  std::string_view text_from(std::size_t i) const {
    return {text_.data() + entry(i).start(), size_ - entry(i).start()};
  }

  // The file's text, with room to spare after it: a token's fixed-size
  // copy may read past the last one.
  LargeMemory text_;
  std::size_t size_ = 0;  // bytes of text_ read
  LargeMemory index_;     // k_ entries
  std::size_t k_ = 0;
};

// nullopt when the file cannot be opened for reading.
std::optional<RecordList> load_record_list(const char* path);

// Writes every record, in order, in the out.dat format, record `changed`
// (none when it is k()) as `with`, after `head` (a byte-order mark, when out.txt has one),
// replacing `path` only once the whole file is written and synced. Not
// done on any failure, which leaves an earlier file as it was. The file is
// in the list's encoding: a UTF-16 list's text, `head` included (U+FEFF,
// the UTF-8 mark, becomes the UTF-16 one), is written in its UTF-16.
Replaced write_modified_copy(const char* path, const RecordList& list, std::size_t changed,
                             const student& with, std::string_view head = {});
