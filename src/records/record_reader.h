// Reads the records of out.txt one after another, in large blocks, holding
// no more of the file than the record being read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "records/file_io.h"
#include "records/student.h"

class RecordReader {
 public:
  // nullopt when the file cannot be opened for reading.
  static std::optional<RecordReader> open(const char* path);

  enum class Next { record, end, unreadable };
  // Reads the next record into `s`. After `unreadable` (a record that
  // cannot be read in full) nothing more is read.
  Next next(student& s);

  // Records read so far.
  std::size_t count() const { return count_; }

 private:
  explicit RecordReader(InputFile file) : file_(std::move(file)) {}
  // Moves the unread bytes to the front and reads more; sets eof_ at the end.
  void refill();

  InputFile file_;
  std::string buf_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool eof_ = false;
  bool stopped_ = false;
  std::size_t count_ = 0;
};
