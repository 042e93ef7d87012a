// The fast reader against the general one on any bytes: every record the
// fast reader takes from the start of the input is the general reader's
// record there, number, name, score (to the bit) and time, taking the same
// bytes; its tokens lie where the general reader found the fields, its
// band is the score's, and when it calls the tokens canonical they make
// the same lines as the general reader's values, as do the tokens it
// copies of any other record.
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "records/record_format.h"
#include "records/record_parsers.h"
#include "support/records.h"

namespace {

constexpr std::size_t kMax = 64;
constexpr const LineLayout* kLayouts[] = {&kOutTxtLine, &kOutDatLine, &kListingLine, &kLookupLine,
                                          &kBandLine};

// The line as the readers make it (copied from canonical tokens), or the
// values formatted.
std::string line(const LineLayout& layout, const student& s, bool copy) {
  char b[kMaxLineBytes];
  return std::string(b, copy ? put_line(b, layout, s) : put_values_line(b, layout, s));
}

void check(std::string_view text) {
  const std::size_t size = text.size();
  std::vector<student> fast(kMax);
  std::size_t used = 0;
  std::size_t n = parse_plain_records(byte_scan::PaddedView::within(text), fast.data(), kMax, used);
  FUZZ_CHECK(n <= kMax && used <= size);
  std::size_t pos = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Parsed p = parse_general(text.substr(pos), true);
    FUZZ_CHECK(p.status == ParseStatus::record);
    const student& f = fast[i];
    FUZZ_CHECK(f.name() == p.rec.name() && f.name_has_control() == p.rec.name_has_control());
    // Every token where the general reader found its field, whole.
    for (unsigned field = 0; field < 4; ++field) {
      FUZZ_CHECK(f.token(field).data() == p.rec.token(field).data());
      FUZZ_CHECK(f.token(field).size() == p.rec.token(field).size());
    }
    FUZZ_CHECK(f.band() == band_of(p.rec.score()));
    if (f.canonical()) FUZZ_CHECK(number_of_token(f.token(student::kNum)) == p.rec.num());
    // The tokens it copies, some or all, stand for the general reader's
    // values in every layout.
    for (const LineLayout* layout : kLayouts) {
      FUZZ_CHECK(line(*layout, f, true) == line(*layout, p.rec, false));
    }
    // And its values, converted when asked for, are the same.
    FUZZ_CHECK(f.num() == p.rec.num() && f.time() == p.rec.time() &&
               std::bit_cast<std::uint32_t>(f.score()) ==
                   std::bit_cast<std::uint32_t>(p.rec.score()));
    pos += p.used;
  }
  FUZZ_CHECK(pos == used);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check(text);
  check(widened(text));
  return 0;
}
