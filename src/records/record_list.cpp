#include "records/record_list.h"

#include <string>

#include "records/file_io.h"
#include "records/record_format.h"
#include "records/record_reader.h"

namespace {
constexpr std::size_t kWriteBlock = 1 << 20;
}

student* Records::room(std::size_t& n) {
  std::size_t in_last = size_ % kBlockRecords;
  if (in_last == 0 && size_ / kBlockRecords == blocks_.size()) {
    // A small grade book takes a few small pages; a large one, huge pages.
    blocks_.emplace_back(static_cast<student*>(allocate_large_block(!blocks_.empty())));
  }
  n = kBlockRecords - in_last;
  return blocks_[size_ / kBlockRecords].get() + in_last;
}

void Records::keep_names(student* added, std::size_t n) {
  for (student* s = added; s != added + n; ++s) {
    if (s->name_held()) continue;
    s->set_name(long_names_.emplace_back(s->name_view()));
  }
}

std::optional<RecordList> load_record_list(const char* path) {
  auto reader = RecordReader::open(path);
  if (!reader) return std::nullopt;
  RecordList list;
  while (true) {
    std::size_t room = 0;
    student* at = list.records.room(room);
    std::size_t n = reader->read(at, room);
    if (n == 0) break;
    list.records.keep_names(at, n);
    list.records.added(n);
  }
  if (reader->unreadable()) list.unreadable_at = reader->count() + 1;
  list.form = reader->form();
  return list;
}

bool write_modified_copy(const char* path, const Records& records, std::string_view head) {
  auto file = ReplaceFile::create(path);
  if (!file) return false;
  file->write(head);
  std::string block(kWriteBlock + kMaxLineBytes, '\0');
  char* p = block.data();
  char* full = block.data() + kWriteBlock;
  records.for_each_block([&](const student* s, std::size_t n) {
    for (const student* end = s + n; s != end; ++s) {
      p = put_out_dat_line(p, *s);
      if (p >= full) {
        file->write(std::string_view(block.data(), static_cast<std::size_t>(p - block.data())));
        p = block.data();
      }
    }
  });
  file->write(std::string_view(block.data(), static_cast<std::size_t>(p - block.data())));
  return file->commit();
}
