#include "records/record_list.h"

#include <string>

#include "records/file_io.h"
#include "records/record_format.h"
#include "records/record_reader.h"

namespace {
constexpr std::size_t kWriteBlock = 1 << 20;
}

std::optional<RecordList> load_record_list(const char* path) {
  auto reader = RecordReader::open(path);
  if (!reader) return std::nullopt;
  RecordList list;
  student s;
  RecordReader::Next n;
  while ((n = reader->next(s)) == RecordReader::Next::record) list.records.push_back(s);
  if (n == RecordReader::Next::unreadable) list.unreadable_at = reader->count() + 1;
  return list;
}

bool write_modified_copy(const char* path, const std::deque<student>& records) {
  auto file = ReplaceFile::create(path);
  if (!file) return false;
  std::string block;
  block.reserve(kWriteBlock + 128);
  for (const student& s : records) {
    append_out_dat_line(block, s);
    if (block.size() >= kWriteBlock) {
      file->write(block);
      block.clear();
    }
  }
  file->write(block);
  return file->commit();
}
