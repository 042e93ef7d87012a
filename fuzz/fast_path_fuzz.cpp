// The fast reader against the general one on any bytes: every record the
// fast reader takes from the start of the input is the general reader's
// record there, number, name, score (to the bit) and time, taking the same
// bytes; its tokens lie where the general reader found the fields, and
// when it calls them canonical they make the same lines as the values.
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "records/record_format.h"
#include "records/record_parse_internal.h"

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
  std::vector<RecordText> texts(kMax);
  std::size_t used = 0;
  std::size_t n = parse_plain_records(text, fast.data(), kMax, used, texts.data());
  FUZZ_CHECK(n <= kMax && used <= size);
  std::size_t pos = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Parsed p = parse_general(text.substr(pos), true);
    FUZZ_CHECK(p.status == ParseStatus::record);
    const student& f = fast[i];
    FUZZ_CHECK(f.num == p.rec.num && f.name_view() == p.rec.name_view() && f.time == p.rec.time);
    FUZZ_CHECK(std::bit_cast<std::uint32_t>(f.score) == std::bit_cast<std::uint32_t>(p.rec.score));
    const RecordText& t = texts[i];
    FUZZ_CHECK(t.token[0] == text.data() + pos + p.num_at);
    FUZZ_CHECK(t.token[1] == text.data() + pos + p.name_at);
    FUZZ_CHECK(t.size[1] == p.rec.name_size());
    if (t.canonical) {
      for (const LineLayout* layout : kLayouts) {
        FUZZ_CHECK(line(*layout, f, &t) == line(*layout, f, nullptr));
      }
    }
    pos += p.used;
  }
  FUZZ_CHECK(pos == used);
  return 0;
}
