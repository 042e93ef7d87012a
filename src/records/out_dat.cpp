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

}  // namespace

Replaced write_out_dat(const char* path, RecordReader& reader, const PassCheck& expected,
                       std::size_t changed, const student& with, std::string_view head) {
  auto file = ReplaceFile::create(path);
  if (!file || !reader.rewind()) return {};
  StoredTo stored(*file, reader.form());
  stored.write(head);
  {
    constexpr std::size_t kBatch = RecordReader::kBatch;
    student batch[kBatch];
    BlockWriter out(stored);
    std::size_t i = 0;
    while (std::size_t n = reader.read(batch, kBatch)) {
      for (std::size_t j = 0; j < n; ++j, ++i) {
        out.done(put_line(out.room(kMaxLineBytes), kOutDatLine, i == changed ? with : batch[j]));
      }
    }
  }
  if (reader.unreadable() || !(PassCheck::of(reader) == expected)) return {};
  return file->commit();
}
