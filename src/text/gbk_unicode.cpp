#include "text/gbk_unicode.h"

#include <array>

namespace encoding {

namespace {

using Reverse = std::array<std::uint16_t, 0x10000>;

// The table the other way, made from it once, at the first use: no two
// codes share a code point.
const Reverse& reverse_table() {
  static const Reverse table = [] {
    Reverse t{};
    for (int lead = kGbkLeadFirst; lead <= kGbkLeadLast; ++lead) {
      for (int trail = kGbkTrailFirst; trail <= kGbkTrailLast; ++trail) {
        if (!is_gbk_trail(trail)) continue;
        char16_t cp = kGbkToUnicode[gbk_code_index(static_cast<unsigned char>(lead),
                                                   static_cast<unsigned char>(trail))];
        if (cp != 0) t[cp] = static_cast<std::uint16_t>(lead << 8 | trail);
      }
    }
    for (unsigned c = 0; c < 0x80; ++c) t[c] = static_cast<std::uint16_t>(c);
    t[kEuroSign] = kGbkEuro;
    return t;
  }();
  return table;
}

}  // namespace

std::uint16_t unicode_to_gbk(char32_t cp) { return cp < 0x10000 ? reverse_table()[cp] : 0; }

}  // namespace encoding
