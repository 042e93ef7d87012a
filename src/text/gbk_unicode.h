// The program's one table between GBK and Unicode, the same on every
// platform: iconv's GBK, plus the codes of the user-defined areas (and the
// other codes that iconv refuses) that Windows' code page 936 maps into the
// Private Use Area, U+E000 to U+E864. Every lead byte and trail byte is
// thus a character, and 0x80 alone is the euro sign, as on Windows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace encoding {

// The bytes that start a two-byte GBK character, and those that may follow
// such a byte: a range each, the delete excepted from the trail bytes.
inline constexpr int kGbkLeadFirst = 0x81;
inline constexpr int kGbkLeadLast = 0xFE;
inline constexpr int kGbkTrailFirst = 0x40;
inline constexpr int kGbkTrailLast = 0xFE;
inline constexpr int kGbkNoTrail = 0x7F;
// The same as tests (an int, so that a console's end of input is neither).
constexpr bool is_gbk_lead(int c) { return c >= kGbkLeadFirst && c <= kGbkLeadLast; }
constexpr bool is_gbk_trail(int c) {
  return c >= kGbkTrailFirst && c <= kGbkTrailLast && c != kGbkNoTrail;
}
// The bytes that are a GBK character alone: ASCII, and 0x80, the euro sign.
constexpr bool is_gbk_single(int c) { return c >= 0 && c <= 0x80; }

// The one GBK character of one byte beyond ASCII, and its code point.
constexpr unsigned char kGbkEuro = 0x80;
constexpr char16_t kEuroSign = 0x20AC;

constexpr std::size_t kGbkTrails = kGbkTrailLast - kGbkTrailFirst;  // but kGbkNoTrail
constexpr std::size_t kGbkCodes = (kGbkLeadLast - kGbkLeadFirst + 1) * kGbkTrails;

// By gbk_code_index; made by tools/make_gbk_table.py.
extern const char16_t kGbkToUnicode[kGbkCodes];

// Where the character of a lead and a trail byte stands in the table.
constexpr std::size_t gbk_code_index(unsigned char lead, unsigned char trail) {
  return (lead - unsigned{kGbkLeadFirst}) * kGbkTrails + trail - unsigned{kGbkTrailFirst} -
         (trail > kGbkNoTrail ? 1u : 0u);
}

// The code point of the character of `lead` and `trail`; 0 when the two
// bytes are no character.
inline char16_t gbk_to_unicode(unsigned char lead, unsigned char trail) {
  return is_gbk_lead(lead) && is_gbk_trail(trail) ? kGbkToUnicode[gbk_code_index(lead, trail)]
                                                  : char16_t{0};
}

// The GBK form of code point `cp`: a byte below 0x100 (ASCII, or the euro
// sign's 0x80), the lead byte times 0x100 plus the trail byte, or 0 when
// GBK has no such character (U+0000 is the byte 0 itself).
std::uint16_t unicode_to_gbk(char32_t cp);

}  // namespace encoding
