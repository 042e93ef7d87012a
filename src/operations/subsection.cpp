// The score-band report (menu choice 5). Reads all of out.txt, then writes
// each band, highest first; each record of a band is followed by two empty
// lines and the band's heading. Writes no file.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "console/dialogue.h"
#include "operations/file_names.h"
#include "operations/operations.h"
#include "records/block_writer.h"
#include "records/record_format.h"
#include "records/record_list.h"
#include "texts.h"

namespace {

constexpr std::string_view kHeadings[] = {texts::kBand90, texts::kBand80, texts::kBand60,
                                          texts::kBandBelow60};
constexpr unsigned char kNoBand = 4;

// Which band holds `score`, tested highest first; a NaN score fails every
// test and so stands in no band.
std::uint8_t band_of(const student& s) {
  if (s.score >= 90.0f) return 0;
  if (s.score >= 80.0f) return 1;
  if (s.score >= 60.0f) return 2;
  if (s.score < 60.0f) return 3;
  return kNoBand;
}

constexpr std::size_t kTailRoom = 32;
static_assert(std::all_of(std::begin(kHeadings), std::end(kHeadings),
                          [](std::string_view h) { return 2 + h.size() <= kTailRoom; }));

}  // namespace

void subsection(Console& con) {
  con.clear_screen();
  auto list = load_record_list(kOutTxt, band_of);
  if (!list) {
    con.write(texts::kCannotOpen);
    return;
  }
  if (list->unreadable_at != 0) warn_unreadable(con, list->unreadable_at);

  // Each band's records, highest band first.
  FileNames names(con, list->form);
  BlockWriter out(con);
  for (unsigned char band = 0; band < kNoBand; ++band) {
    // What follows each line of the band, copied as one fixed-size piece:
    // the next copy writes over the rest.
    char tail[kTailRoom] = "\n\n";
    std::string_view heading = kHeadings[band];
    std::memcpy(tail + 2, heading.data(), heading.size());
    std::size_t tail_size = 2 + heading.size();
    for (std::size_t i = 0; i < list->k(); ++i) {
      if (list->tag(i) != band) continue;
      student s;
      RecordText t;
      if (names.shows_other_bytes()) {
        s = list->record(i, &t);
        names.show(&s, &t, 1);
      } else {
        t = list->tokens(i, s);
      }
      char* p = put_line(out.room(kMaxLineBytes + kTailRoom), kBandLine, s, &t);
      std::memcpy(p, tail, kTailRoom);
      out.done(p + tail_size);
    }
  }
}
