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

// A band's kept lines, each after its size, in blocks of a fixed size
// taken as they fill from one stock for every band: whatever the book's
// size, the report keeps no more than that stock. A band is kept only
// whole; the bands that do not fit are read again by a later pass.
class BandLines {
 public:
  static constexpr std::size_t kBlock = std::size_t{1} << 18;
  static constexpr std::size_t kStock = 44;  // 11 MiB

  // Whether the line went in: false, keeping nothing more, once no block
  // is left in `stock`. kWay as for ConsoleNames::put_line.
  template <NameWay kWay>
  bool add(ConsoleNames& names, const student& s, std::size_t& stock) {
    if (blocks_.empty() || kBlock - blocks_.back().used < kSize + kLineRoom) {
      if (stock == 0) return false;
      --stock;
      blocks_.push_back({std::make_unique_for_overwrite<char[]>(kBlock), 0});
    }
    Block& b = blocks_.back();
    char* line = b.bytes.get() + b.used + kSize;
    // Without its line break, written with the lead and the tail.
    const auto size =
        static_cast<std::uint16_t>(names.put_line<kWay>(line, kKeptLine, s) - line - 1);
    std::memcpy(line - kSize, &size, kSize);
    b.used += kSize + size;
    return true;
  }
  // Lets every line go, its blocks back to `stock`.
  void clear(std::size_t& stock) {
    stock += blocks_.size();
    std::vector<Block>().swap(blocks_);
  }

  // Calls `f` on each line in order, kLineRoom readable from its start.
  template <typename F>
  void for_each(F f) const {
    for (const Block& b : blocks_) {
      std::uint16_t size = 0;
      for (std::size_t at = 0; at < b.used; at += kSize + size) {
        std::memcpy(&size, b.bytes.get() + at, kSize);
        f(b.bytes.get() + at + kSize, size);
      }
    }
  }

 private:
  static constexpr std::size_t kSize = sizeof(std::uint16_t);
  static_assert(kLineRoom < 65536, "a line's size fits its count");
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t used = 0;
  };
  std::vector<Block> blocks_;
};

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
  template <NameWay kWay>
  void write(const student& s) {
    char line[kLineRoom];
    write(line, static_cast<std::size_t>(names_.put_line<kWay>(line, kKeptLine, s) - line) - 1);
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
  // up to some hundred thousand records takes one pass. Every pass reads
  // the first pass's records (RecordReader::changed).
  ConsoleNames names(reader->form(), con);
  BandLines kept[kNoBand];
  std::size_t stock = BandLines::kStock;
  for (std::uint8_t next = 0, pass = 0; next < kNoBand; ++pass) {
    if (pass > 0 && !reader->rewind()) break;
    std::optional<BandWriter> now;
    if (pass > 0) now.emplace(names, next);
    // The band written as it is read (none in the first pass: not even a
    // record of no band), and those kept whole, keep_from to keep_to.
    const unsigned now_band = pass > 0 ? next : ~0u;
    const unsigned keep_from = pass > 0 ? next + 1 : next;
    unsigned keep_to = kNoBand;
    // A loop of its own for the way the names are shown, which carries
    // no other.
    with_way(names, [&, now_band, keep_from](auto way) {
      constexpr NameWay kWay = decltype(way)::value;
      for_each_shown(*reader, names, [&, now_band, keep_from](const student& s) {
        const unsigned band = s.band();
        if (band == now_band) {
          now->template write<kWay>(s);
        } else if (band - keep_from < keep_to - keep_from) {
          // Out of room: the last band kept goes, to be read again, and
          // gives its room to the bands before it, this one's included.
          while (!kept[band].template add<kWay>(names, s, stock)) {
            kept[--keep_to].clear(stock);
            if (keep_to == band) break;
          }
        }
      });
    });
    if (pass == 0 && reader->unreadable()) {
      warn_unreadable(con, reader->count() + 1, reader->read_error());
    }
    now.reset();
    if (reader->changed()) {
      con.write(texts::kBandChanged);
      return;
    }
    for (unsigned b = keep_from; b < keep_to; ++b) {
      BandWriter out(names, static_cast<std::uint8_t>(b));
      kept[b].for_each([&out](const char* line, std::size_t size) { out.write(line, size); });
      kept[b].clear(stock);
    }
    next = static_cast<std::uint8_t>(keep_to);
  }
}
