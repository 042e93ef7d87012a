// The fast reader against the general one on any bytes: every record the
// fast reader takes from the start of the input is the general reader's
// record there, number, name, score (to the bit) and time, taking the same
// bytes; its tokens lie where the general reader found the fields, its
// band is the score's, and when it calls the tokens canonical they make
// the same lines as the general reader's values.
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

std::string line(const LineLayout& layout, const student& s, const RecordText* t) {
  char b[kMaxLineBytes];
  return std::string(b, put_line(b, layout, s, t));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<student> fast(kMax);
  std::vector<student> valued(kMax);
  std::vector<RecordText> texts(kMax);
  std::size_t used = 0;
  std::size_t valued_used = 0;
  std::size_t n = parse_plain_records(text, fast.data(), kMax, used, texts.data());
  // Without tokens, every value converted.
  std::size_t valued_n = parse_plain_records(text, valued.data(), kMax, valued_used);
  FUZZ_CHECK(n <= kMax && used <= size && valued_n == n && valued_used == used);
  std::size_t pos = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Parsed p = parse_general(text.substr(pos), true);
    FUZZ_CHECK(p.status == ParseStatus::record);
    const student& v = valued[i];
    FUZZ_CHECK(v.num == p.rec.num && v.name_view() == p.rec.name_view() && v.time == p.rec.time);
    FUZZ_CHECK(std::bit_cast<std::uint32_t>(v.score) == std::bit_cast<std::uint32_t>(p.rec.score));
    const student& f = fast[i];
    FUZZ_CHECK(f.name_view() == p.rec.name_view());
    const RecordText& t = texts[i];
    FUZZ_CHECK(t.token[0] == text.data() + pos + p.num_at);
    FUZZ_CHECK(t.token[1] == text.data() + pos + p.name_at);
    FUZZ_CHECK(t.size[1] == p.rec.name_size());
    FUZZ_CHECK(t.band == band_of(p.rec.score));
    if (t.canonical) {
      FUZZ_CHECK(number_of_token({t.token[0], t.size[0]}) == p.rec.num);
      // The tokens stand for the general reader's values in every layout.
      for (const LineLayout* layout : kLayouts) {
        FUZZ_CHECK(line(*layout, f, &t) == line(*layout, p.rec, nullptr));
      }
    } else {
      FUZZ_CHECK(f.num == p.rec.num && f.time == p.rec.time &&
                 std::bit_cast<std::uint32_t>(f.score) ==
                     std::bit_cast<std::uint32_t>(p.rec.score));
    }
    pos += p.used;
  }
  FUZZ_CHECK(pos == used);
  return 0;
}
