// The score-band report (menu choice 5). Reads all of out.txt, then writes
// each band, highest first; each record of a band is followed by two empty
// lines and the band's heading. Writes no file.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "console/block_writer.h"
#include "console/dialogue.h"
#include "operations/file_names.h"
#include "operations/operations.h"
#include "records/large_memory.h"
#include "records/record_format.h"
#include "records/record_reader.h"
#include "texts.h"

namespace {

constexpr std::string_view kHeadings[] = {texts::kBand90, texts::kBand80, texts::kBand60,
                                          texts::kBandBelow60};
constexpr unsigned char kNoBand = 4;

// Which band holds `score`, tested highest first; a NaN score fails every
// test and so stands in no band.
unsigned char band_of(float score) {
  if (score >= 90.0f) return 0;
  if (score >= 80.0f) return 1;
  if (score >= 60.0f) return 2;
  if (score < 60.0f) return 3;
  return kNoBand;
}

// Lines kept in large blocks until they are written: the band lines of a
// million records without moving or growing any of them.
class LineStore {
 public:
  // Room for one more line of at most kMaxLineBytes; `done` takes its end.
  char* room() {
    if (blocks_.empty() || kLargeBlockBytes - used_ < kMaxLineBytes) {
      blocks_.emplace_back(static_cast<char*>(allocate_large_block(!blocks_.empty())));
      used_ = 0;
    }
    return blocks_.back().get() + used_;
  }
  void done(char* end) {
    auto size = static_cast<std::size_t>(end - (blocks_.back().get() + used_));
    sizes_.push_back(static_cast<unsigned char>(size));
    used_ += size;
  }

  // Calls `f` on each line in order; kMaxLineBytes are readable from the
  // start of each.
  template <typename F>
  void for_each(F f) const {
    std::size_t b = 0;
    std::size_t at = 0;
    for (unsigned char size : sizes_) {
      if (kLargeBlockBytes - at < kMaxLineBytes) {
        ++b;
        at = 0;
      }
      f(std::string_view(blocks_[b].get() + at, size));
      at += size;
    }
  }

 private:
  struct Free {
    void operator()(char* p) const { free_large_block(p); }
  };
  std::vector<std::unique_ptr<char, Free>> blocks_;
  std::size_t used_ = 0;
  std::vector<unsigned char> sizes_;
};
static_assert(kMaxLineBytes < 256, "a line's size fits a byte");

constexpr std::size_t kBatch = 256;
constexpr std::size_t kTailRoom = 32;
static_assert(std::all_of(std::begin(kHeadings), std::end(kHeadings),
                          [](std::string_view h) { return 2 + h.size() <= kTailRoom; }));

}  // namespace

void subsection(Console& con) {
  con.clear_screen();
  auto reader = RecordReader::open(kOutTxt);
  if (!reader) {
    con.write(texts::kCannotOpen);
    return;
  }

  // Every record's line, formatted once into its band's store as it is
  // read; the bands then go out highest first.
  LineStore bands[kNoBand];
  {
    FileNames names(con, reader->form());
    student batch[kBatch];
    RecordText texts[kBatch];
    while (std::size_t n = reader->read(batch, kBatch, texts)) {
      names.show(batch, texts, n);
      for (std::size_t i = 0; i < n; ++i) {
        unsigned char band = band_of(batch[i].score);
        if (band == kNoBand) continue;
        LineStore& store = bands[band];
        store.done(put_band_line(store.room(), batch[i], texts[i]));
      }
    }
  }
  if (reader->unreadable()) warn_unreadable(con, reader->count() + 1);

  BlockWriter out(con);
  for (unsigned char band = 0; band < kNoBand; ++band) {
    // What follows each line of the band, copied as one fixed-size piece,
    // as is the line itself: the next copy writes over the rest.
    char tail[kTailRoom] = "\n\n";
    std::string_view heading = kHeadings[band];
    std::memcpy(tail + 2, heading.data(), heading.size());
    std::size_t tail_size = 2 + heading.size();
    bands[band].for_each([&](std::string_view line) {
      char* p = out.room(kMaxLineBytes + kTailRoom);
      std::memcpy(p, line.data(), kMaxLineBytes);
      p += line.size();
      std::memcpy(p, tail, kTailRoom);
      out.done(p + tail_size);
    });
  }
}
