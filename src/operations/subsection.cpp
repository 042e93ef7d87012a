// The score-band report (menu choice 5). Reads out.txt into the record
// list and makes one pass per band, highest first; each record of a band is
// followed by two empty lines and the band's heading. Writes no file.
#include <string>
#include <string_view>

#include "console/dialogue.h"
#include "operations/operations.h"
#include "records/record_format.h"
#include "records/record_list.h"
#include "texts.h"

namespace {

struct Band {
  bool (*holds)(float score);
  std::string_view heading;
};

// A NaN score fails every test and so stands in no band.
constexpr Band kBands[] = {
    {[](float s) { return s >= 90.0f; }, texts::kBand90},
    {[](float s) { return s >= 80.0f && s < 90.0f; }, texts::kBand80},
    {[](float s) { return s >= 60.0f && s < 80.0f; }, texts::kBand60},
    {[](float s) { return s < 60.0f; }, texts::kBandBelow60},
};

constexpr std::size_t kBlock = 1 << 16;

}  // namespace

void subsection(Console& con) {
  con.clear_screen();
  auto list = load_record_list(kOutTxt);
  if (!list) {
    con.write(texts::kCannotOpen);
    return;
  }
  if (list->unreadable_at != 0) warn_unreadable(con, list->unreadable_at);

  std::string block;
  for (const Band& band : kBands) {
    for (const student& s : list->records) {
      if (!band.holds(s.score)) continue;
      append_band_line(block, s);
      block += "\n\n";
      block += band.heading;
      if (block.size() >= kBlock) {
        con.write(block);
        block.clear();
      }
    }
  }
  con.write(block);
}
