// The score-band report (menu choice 5). Reads all of out.txt, then writes
// each band, highest first; each record of a band is followed by two empty
// lines and the band's heading. Writes no file.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "console/dialogue.h"
#include "operations/console_names.h"
#include "operations/operations.h"
#include "records/block_writer.h"
#include "records/large_memory.h"
#include "records/record_format.h"
#include "records/record_reader.h"
#include "texts.h"

namespace {

constexpr std::string_view kHeadings[] = {texts::kBand90, texts::kBand80, texts::kBand60,
                                          texts::kBandBelow60};
// A band line as it is kept: without its lead and its line break, which
// are the same for every line and are written with it.
constexpr LineLayout kKeptLine{"", kBandLine.sep, kBandLine.name_width};
// Room for a band line as the console shows it.
constexpr std::size_t kLineRoom = ConsoleNames::kLineRoom;

// Room for a heading in UTF-8 too, which takes up to three bytes for two.
constexpr std::size_t kTailRoom = 48;
static_assert(std::all_of(std::begin(kHeadings), std::end(kHeadings),
                          [](std::string_view h) { return 3 + 3 * h.size() / 2 <= kTailRoom; }));

// A band's lines, kept until they are written, in one block with room for
// them all: as much as the file, which no one band exceeds but by its
// rare long lines (then the block grows). Room not used costs nothing.
class BandLines {
 public:
  explicit BandLines(std::size_t room) : text_(room + 2 * kLineRoom) {}

  void add(ConsoleNames& names, const student& s, const RecordText& t) {
    if (text_.size() - used_ < 2 * kLineRoom) {
      LargeMemory bigger(2 * text_.size());
      std::memcpy(bigger.data(), text_.data(), used_);
      text_ = std::move(bigger);
    }
    char* p = text_.data() + used_;
    // The next line writes over this one's line break.
    auto size = static_cast<std::size_t>(names.put_line(p, kKeptLine, s, &t) - p) - 1;
    sizes_.push_back(static_cast<std::uint16_t>(size));
    used_ += size;
  }

  // Calls `f` on each line in order, kLineRoom readable from its start.
  template <typename F>
  void for_each(F f) const {
    const char* p = text_.data();
    for (std::uint16_t size : sizes_) {
      f(p, size);
      p += size;
    }
  }

 private:
  LargeMemory text_;
  std::size_t used_ = 0;
  std::vector<std::uint16_t> sizes_;
};
static_assert(kLineRoom < 65536, "a line's size fits its count");

}  // namespace

void subsection(Console& con) {
  con.clear_screen();
  auto reader = RecordReader::open(kOutTxt);
  if (!reader) {
    con.write(texts::kCannotOpen);
    return;
  }

  // Every record's line, formatted once into its band's lines as it is
  // read; the bands then go out highest first.
  auto room = static_cast<std::size_t>(reader->file_size());
  BandLines bands[kNoBand] = {BandLines(room), BandLines(room), BandLines(room), BandLines(room)};
  ConsoleNames names(reader->form(), con);
  for_each_shown(*reader, names, [&bands, &names](const student& s, const RecordText& t) {
    if (t.band != kNoBand) bands[t.band].add(names, s, t);
  });
  if (reader->unreadable()) warn_unreadable(con, reader->count() + 1, reader->read_error());

  BlockWriter out(names);
  for (std::uint8_t band = 0; band < kNoBand; ++band) {
    // What follows each line of the band, its line break included, copied
    // as one fixed-size piece, as is the line itself: the next copy writes
    // over the rest.
    char tail[kTailRoom] = "\n\n\n";
    // In the console's own encoding, converted once. Never longer than
    // the room; the cut only guards that.
    const std::string heading = names.text(kHeadings[band]).substr(0, kTailRoom - 3);
    std::memcpy(tail + 3, heading.data(), heading.size());
    std::size_t tail_size = 3 + heading.size();
    std::string_view lead = kBandLine.lead;
    bands[band].for_each([&](const char* line, std::size_t size) {
      char* p = out.room(lead.size() + kLineRoom + kTailRoom);
      std::memcpy(p, lead.data(), lead.size());
      p += lead.size();
      // One fixed-size piece for all but a rare long line.
      if (size < kMaxLineBytes) [[likely]] {
        std::memcpy(p, line, kMaxLineBytes);
      } else {
        std::memcpy(p, line, size);
      }
      p += size;
      std::memcpy(p, tail, kTailRoom);
      out.done(p + tail_size);
    });
  }
}
