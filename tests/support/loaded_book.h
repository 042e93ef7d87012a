// A whole grade book read into memory for tests, through the reader every
// operation uses: each record, its tokens copied from the reader's block
// (with room for a fixed-size copy after each), and how the reading ended.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/out_dat.h"
#include "records/record_reader.h"
#include "records/student.h"

class LoadedBook {
 public:
  std::size_t k() const { return records_.size(); }
  // Position, from 1, of the record that could not be read; 0 when all were.
  std::size_t unreadable_at = 0;
  bool read_error = false;
  FileForm form;
  std::string path;

  std::int32_t num(std::size_t i) const { return records_[i].rec.num(); }
  // Whether record `i`'s number is `n`, which "%d" writes as `text`, as a
  // look-up compares them.
  bool num_is(std::size_t i, std::int32_t n, std::string_view text) const {
    return records_[i].rec.has_number(n, text);
  }
  std::string_view name(std::size_t i) const { return records_[i].rec.name(); }
  // The record as the reader gave it, its tokens in the book's copies.
  const student& record(std::size_t i) const { return records_[i].rec; }

  friend std::optional<LoadedBook> load_book(const char* path);

 private:
  struct Kept {
    student rec;
    std::array<std::array<char, 80>, 4> copies{};
  };
  std::vector<Kept> records_;
};

inline std::optional<LoadedBook> load_book(const char* path) {
  auto reader = RecordReader::open(path);
  if (!reader) return std::nullopt;
  LoadedBook book;
  book.path = path;
  book.form = reader->form();
  student batch[64];
  book.records_.reserve(64);
  while (std::size_t n = reader->read(batch, 64)) {
    for (std::size_t i = 0; i < n; ++i) {
      LoadedBook::Kept& r = book.records_.emplace_back();
      r.rec = batch[i];
      for (unsigned f = 0; f < 4; ++f) {
        std::string_view token = batch[i].token(f);
        std::copy(token.begin(), token.end(), r.copies[f].data());
      }
    }
  }
  // Pointers into the copies once the vector no longer moves.
  for (auto& r : book.records_) {
    for (unsigned f = 0; f < 4; ++f) r.rec.set_token(f, r.copies[f].data(), r.rec.token(f).size());
  }
  if (reader->unreadable()) book.unreadable_at = reader->count() + 1;
  book.read_error = reader->read_error();
  return book;
}

// out.dat from `book`'s file read again, as a modify writes it.
inline Replaced write_modified_copy(const char* path, const LoadedBook& book, std::size_t changed,
                                    const student& with, std::string_view head = {}) {
  auto reader = RecordReader::open(book.path.c_str(), true);
  if (!reader) return {};
  return write_out_dat(path, *reader, changed, with, head).saved;
}
