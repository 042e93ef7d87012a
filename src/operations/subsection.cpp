// The score-band report (menu choice 5). Reads out.txt into the record
// list and makes one pass per band, highest first; each record of a band is
// followed by two empty lines and the band's heading. Writes no file.
#include <cstring>
#include <string_view>
#include <vector>

#include "console/block_writer.h"
#include "console/dialogue.h"
#include "operations/operations.h"
#include "records/record_format.h"
#include "records/record_list.h"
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

}  // namespace

void subsection(Console& con) {
  con.clear_screen();
  auto list = load_record_list(kOutTxt);
  if (!list) {
    con.write(texts::kCannotOpen);
    return;
  }
  if (list->unreadable_at != 0) warn_unreadable(con, list->unreadable_at);

  // Each record's band, found once: the passes then read only the records
  // they write.
  std::vector<unsigned char> bands;
  bands.reserve(list->k());
  for (const student& s : list->records) bands.push_back(band_of(s.score));

  BlockWriter out(con);
  for (unsigned char band = 0; band < kNoBand; ++band) {
    std::string_view heading = kHeadings[band];
    auto s = list->records.begin();
    for (unsigned char b : bands) {
      if (b == band) {
        char* p = put_band_line(out.room(kMaxLineBytes + 2 + heading.size()), *s);
        *p++ = '\n';
        *p++ = '\n';
        std::memcpy(p, heading.data(), heading.size());
        out.done(p + heading.size());
      }
      ++s;
    }
  }
}
