// The score-band report (menu choice 5). Reads out.txt, then writes each
// band, highest first; each record of a band is followed by two empty
// lines and the band's heading. Memory stays bounded whatever the book's
// size: a large book is read again for the bands that do not fit, through
// the file opened first and up to the size it had then (records added
// meanwhile are in no band), and a pass that finds other bytes than the
// first (the file rewritten in place) shows none of them: the report ends
// there and says so. Takes no lock beyond the open's, and writes no file.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/dialogue.h"
#include "operations/console_names.h"
#include "operations/operations.h"
#include "records/record_format.h"
#include "records/record_reader.h"
#include "text/block_writer.h"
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

// The band lines a pass keeps for later, in one budget for every band:
// whatever the book's size, the report holds no more than this. A band is
// kept only whole; the bands that do not fit are read again by a later pass.
constexpr std::size_t kKeptBytes = std::size_t{11} << 20;

// A band's kept lines, in blocks of a fixed size taken as they fill: no
// block is ever copied into a larger one.
class BandLines {
 public:
  static constexpr std::size_t kBlock = std::size_t{1} << 18;

  // Whether the line went in: false, keeping nothing more, once the
  // budget is spent. A block costs its size, a line its size's entry, and
  // as much again for the room that list may grow into.
  bool add(ConsoleNames& names, const student& s, std::size_t& budget) {
    constexpr std::size_t kEntry = 2 * sizeof(std::uint16_t);
    if (blocks_.empty() || kBlock - used_ < kLineRoom) {
      if (budget < kBlock + kEntry) return false;
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlock));
      used_ = 0;
      take(budget, kBlock);
    }
    if (budget < kEntry) return false;
    char* p = blocks_.back().get() + used_;
    // Without its line break, written with the lead and the tail.
    auto size = static_cast<std::size_t>(names.put_line(p, kKeptLine, s) - p) - 1;
    sizes_.push_back(static_cast<std::uint16_t>(size));
    used_ += size;
    take(budget, kEntry);
    return true;
  }
  // Lets every line go, giving what they cost back to `budget`.
  void clear(std::size_t& budget) {
    budget += cost_;
    std::vector<std::unique_ptr<char[]>>().swap(blocks_);
    std::vector<std::uint16_t>().swap(sizes_);
    used_ = 0;
    cost_ = 0;
  }

  // Calls `f` on each line in order, kLineRoom readable from its start.
  template <typename F>
  void for_each(F f) const {
    std::size_t block = 0;
    std::size_t at = 0;
    for (std::uint16_t size : sizes_) {
      // Where add went on in the next block.
      if (kBlock - at < kLineRoom) {
        ++block;
        at = 0;
      }
      f(blocks_[block].get() + at, size);
      at += size;
    }
  }

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_ = 0;  // of the last block
  std::vector<std::uint16_t> sizes_;
  std::size_t cost_ = 0;  // taken from the budget

  void take(std::size_t& budget, std::size_t bytes) {
    budget -= bytes;
    cost_ += bytes;
  }
};
static_assert(kLineRoom < 65536, "a line's size fits its count");

// Writes the lines of one band, each followed by two empty lines and the
// band's heading, in the console's encoding.
class BandWriter {
 public:
  BandWriter(ConsoleNames& names, std::uint8_t band) : names_(names), out_(names) {
    // What follows each line of the band, its line break included, copied
    // as one fixed-size piece, as is the line itself: the next copy writes
    // over the rest. In the console's own encoding, converted once. Never
    // longer than the room; the cut only guards that.
    const std::string heading = names.text(kHeadings[band]).substr(0, kTailRoom - 3);
    std::memcpy(tail_ + 3, heading.data(), heading.size());
    tail_size_ = 3 + heading.size();
  }
  // `line` has kLineRoom readable from its start.
  void write(const char* line, std::size_t size) {
    std::string_view lead = kBandLine.lead;
    char* p = out_.room(lead.size() + kLineRoom + kTailRoom);
    std::memcpy(p, lead.data(), lead.size());
    p += lead.size();
    // One fixed-size piece for all but a rare long line.
    if (size < kMaxLineBytes) [[likely]] {
      std::memcpy(p, line, kMaxLineBytes);
    } else {
      std::memcpy(p, line, size);
    }
    p += size;
    std::memcpy(p, tail_, kTailRoom);
    out_.done(p + tail_size_);
  }
  void write(const student& s) {
    char line[kLineRoom];
    write(line, static_cast<std::size_t>(names_.put_line(line, kKeptLine, s) - line) - 1);
  }

 private:
  ConsoleNames& names_;
  BlockWriter out_;
  char tail_[kTailRoom] = "\n\n\n";
  std::size_t tail_size_ = 0;
};

}  // namespace

void subsection(Console& con) {
  con.clear_screen();
  auto reader = RecordReader::open(kOutTxt, true);
  if (!reader) {
    con.write(texts::kCannotOpen);
    return;
  }

  // Each pass over the file writes one band as it reads it (the first
  // pass none: the warning of an unreadable record comes first) and keeps
  // the lines of the bands after it while they fit; the kept bands then go
  // out, and the next pass starts at the first band not kept. A book of
  // up to some hundred thousand records takes one pass.
  ConsoleNames names(reader->form(), con);
  BandLines kept[kNoBand];
  std::size_t records = 0;  // of the first pass: no later pass shows more
  for (std::uint8_t next = 0, pass = 0; next < kNoBand; ++pass) {
    if (pass > 0 && !reader->rewind()) break;
    std::optional<BandWriter> now;
    if (pass > 0) now.emplace(names, next);
    std::uint8_t keep_from = pass > 0 ? next + 1 : next;
    std::uint8_t keep_to = kNoBand;  // the bands kept whole: keep_from to keep_to
    std::size_t budget = kKeptBytes;
    std::size_t seen = 0;
    for_each_shown(*reader, names, [&](const student& s) {
      if (pass > 0 && ++seen > records) return;
      const std::uint8_t band = s.band();
      if (band == next && now) {
        now->write(s);
      } else if (band >= keep_from && band < keep_to) {
        // Out of room: the last band kept goes, to be read again, and gives
        // its room to the bands before it, this one's included.
        while (!kept[band].add(names, s, budget)) {
          kept[--keep_to].clear(budget);
          if (keep_to == band) break;
        }
      }
    });
    if (pass == 0) {
      records = reader->count();
      if (reader->unreadable()) warn_unreadable(con, records + 1, reader->read_error());
    }
    now.reset();
    if (reader->changed()) {
      con.write(texts::kBandChanged);
      return;
    }
    for (std::uint8_t b = keep_from; b < keep_to; ++b) {
      BandWriter out(names, b);
      kept[b].for_each([&out](const char* line, std::size_t size) { out.write(line, size); });
      kept[b].clear(budget);
    }
    next = keep_to;
  }
}
