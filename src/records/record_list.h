// The record list: every record of out.txt in file order, loaded afresh by
// each operation that needs it, and the modified copy written from it.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "records/student.h"

struct RecordList {
  // A deque grows without copying, so a million records need no more than
  // their own size at any moment.
  std::deque<student> records;
  // Position, from 1, of a record that could not be read; 0 when all were.
  // The records before it are in `records`.
  std::size_t unreadable_at = 0;

  std::size_t k() const { return records.size(); }
};

// nullopt when the file cannot be opened for reading.
std::optional<RecordList> load_record_list(const char* path);

// Writes every record, in order, in the out.dat format, replacing `path`
// only once the whole file is written and synced. False on any failure,
// which leaves an earlier file as it was.
bool write_modified_copy(const char* path, const std::deque<student>& records);
