// The record list: every record of out.txt in file order, loaded afresh by
// each operation that needs it, and the modified copy written from it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/file_encoding.h"
#include "records/large_memory.h"
#include "records/student.h"

// Records in file order, kept in large blocks that are never moved, so
// that a million records need no more than their own size at any moment.
class Records {
 public:
  static constexpr std::size_t kBlockRecords = kLargeBlockBytes / sizeof(student);

 private:
  // Raw room: a record is constructed where it is read, and only then.
  struct FreeBlock {
    void operator()(student* p) const { free_large_block(p); }
  };
  using Block = std::unique_ptr<student, FreeBlock>;

 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = student;
    using difference_type = std::ptrdiff_t;
    using pointer = student*;
    using reference = student&;

    iterator() = default;
    student& operator*() const { return blocks_[i_ / kBlockRecords].get()[i_ % kBlockRecords]; }
    student* operator->() const { return &**this; }
    iterator& operator++() {
      ++i_;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++i_;
      return old;
    }
    bool operator==(const iterator& o) const { return i_ == o.i_; }

   private:
    friend class Records;
    iterator(const Block* blocks, std::size_t i) : blocks_(blocks), i_(i) {}
    const Block* blocks_ = nullptr;
    std::size_t i_ = 0;
  };

  std::size_t size() const { return size_; }

  // Gives the names of the last `n` records added that are held elsewhere
  // (student::name_held) a home of their own here, for as long as the list.
  void keep_names(student* added, std::size_t n);
  iterator begin() const { return {blocks_.data(), 0}; }
  iterator end() const { return {blocks_.data(), size_}; }

  // Room for more records after the last: at least one, and as many as
  // the current block has left. `added` says how many were filled in.
  student* room(std::size_t& n);
  void added(std::size_t n) { size_ += n; }

  // Calls `f` on each block of records in order, as a pointer and a count.
  template <typename F>
  void for_each_block(F f) const {
    for (std::size_t done = 0, b = 0; done < size_; done += kBlockRecords, ++b) {
      f(static_cast<const student*>(blocks_[b].get()), std::min(kBlockRecords, size_ - done));
    }
  }

 private:
  std::vector<Block> blocks_;
  std::size_t size_ = 0;
  std::deque<std::string> long_names_;  // never moved, so records may point into them
};

struct RecordList {
  Records records;
  // Position, from 1, of a record that could not be read; 0 when all were.
  // The records before it are in `records`.
  std::size_t unreadable_at = 0;
  // The file's encoding, which its names are in.
  FileForm form;

  std::size_t k() const { return records.size(); }
};

// nullopt when the file cannot be opened for reading.
std::optional<RecordList> load_record_list(const char* path);

// Writes every record, in order, in the out.dat format, after `head` (a
// byte-order mark, when out.txt has one), replacing `path` only once the
// whole file is written and synced. False on any failure, which leaves an
// earlier file as it was.
bool write_modified_copy(const char* path, const Records& records, std::string_view head = {});
