/*
 * Copies records batch by batch from the rewound reader into a replacement file, committed only
 * once the pass checks out.
 */
#include "records/out_dat.h"

#include "records/block_writer.h"
#include "records/record_format.h"

Replaced write_out_dat(const char* path, RecordReader& reader, const PassCheck& expected,
                       std::size_t changed, const student& with, std::string_view head) {
  auto file = ReplaceFile::create(path, reader.form());
  if (!file || !reader.rewind()) return {};
  file->write(head);
  {
    constexpr std::size_t kBatch = RecordReader::kBatch;
    student batch[kBatch];
    BlockWriter out(*file);
    // Counts across batches, unlike j; a `changed` past the last record replaces nothing.
    std::size_t i = 0;
    while (std::size_t n = reader.read(batch, kBatch)) {
      for (std::size_t j = 0; j < n; ++j, ++i) {
        out.done(put_line(out.room(kMaxLineBytes), kOutDatLine, i == changed ? with : batch[j]));
      }
    }
  }
  // Checked after the loop, when count and hash cover the whole pass.
  if (reader.unreadable() || !(PassCheck::of(reader) == expected)) return {};
  return file->commit();
}
