#include "records/out_dat.h"

#include <string>

#include "records/book_bytes.h"
#include "records/record_format.h"
#include "text/block_writer.h"

namespace {

// The file's side of the output buffer: text stored in the book's form.
class StoredTo {
 public:
  StoredTo(ReplaceFile& file, const FileForm& form) : file_(file), form_(form) {}
  void write(std::string_view text) { file_.write(stored_text(text, form_, room_)); }

 private:
  ReplaceFile& file_;
  FileForm form_;
  std::string room_;
};

// `change` gives the changed record for the first that it changes; with
// `must_find`, a book without one is not copied.
template <typename Change>
Copied copy(const char* path, RecordReader& reader, std::string_view head, bool must_find,
            Change change) {
  auto file = ReplaceFile::create(path);
  if (!file) return {true, {}};
  StoredTo stored(*file, reader.form());
  stored.write(head);
  bool found = false;
  {
    constexpr std::size_t kBatch = RecordReader::kBatch;
    student batch[kBatch];
    BlockWriter out(stored);
    while (std::size_t n = reader.read(batch, kBatch)) {
      for (std::size_t j = 0; j < n; ++j) {
        const student* s = &batch[j];
        student changed;
        if (!found && change(*s, reader.count() - n + j, changed)) {
          found = true;
          s = &changed;
        }
        out.done(put_line(out.room(kMaxLineBytes), kOutDatLine, *s));
      }
    }
  }
  // Each read gave bytes that were the file's then; whether they were one
  // book shows only once all are read: the file must still hold them.
  if (reader.unreadable() || (must_find && !found)) return {};
  if (!reader.reads_the_same()) return {};
  return {true, file->commit()};
}

}  // namespace

Copied write_out_dat(const char* path, RecordReader& reader, const Wanted& wanted, float score,
                     std::int32_t time, std::string_view head) {
  return copy(path, reader, head, true, [&](const student& s, std::size_t, student& to) {
    if (!wanted.matches(s)) return false;
    to = s.changed_to(score, time);
    return true;
  });
}

Copied write_out_dat(const char* path, RecordReader& reader, std::size_t changed,
                     const student& with, std::string_view head) {
  return copy(path, reader, head, false, [&](const student&, std::size_t at, student& to) {
    if (at != changed) return false;
    to = with;
    return true;
  });
}
