// Name bytes as the console shows them. A grade book is anyone's file, and
// a control byte in a name written raw could retitle, clear or reprogram
// the user's terminal; so every such byte is shown as a replacement ('?' on
// a GBK console, U+FFFD on a UTF-8 one) while the files keep it as it is.
//
// The rule is applied to all text on its way to the console: the program's
// own texts hold no control byte but the tab and the line break, and a
// name holds no whitespace, so only a name's bytes are ever replaced. A
// character of a UTF-8 grade book that must not be shown is shown as the
// same replacement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// What a GBK console and a UTF-8 console show for a byte they must not get.
inline constexpr std::string_view kGbkReplacement = "?";
inline constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";  // U+FFFD

// A control byte: below 0x20, or DEL. No GBK character holds one as its
// second byte, so it is one on any character boundary.
constexpr bool is_control_byte(char c) {
  auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

// A byte that text for the console must not carry as it is.
constexpr bool is_unshowable(char c) { return is_control_byte(c) && c != '\n' && c != '\t'; }

namespace control_bytes_detail {

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHigh = 0x8080808080808080;

// The high bit of each byte of `x` that is zero, and of no other.
constexpr std::uint64_t zero_bytes(std::uint64_t x) {
  return ~(((x & ~kHigh) + ~kHigh) | x) & kHigh;
}

// The high bit of each of the eight bytes at `p` that is_unshowable.
inline std::uint64_t unshowable_bytes(const char* p) {
  std::uint64_t x;
  std::memcpy(&x, p, sizeof x);
  // Below 0x20: the high bit clear, and the low seven bits stay below 0x80
  // when 0x60 is added (no byte carries into the next).
  std::uint64_t below_space = ~(((x & ~kHigh) + 0x60 * kOnes) | x) & kHigh;
  std::uint64_t tab_or_break = zero_bytes(x ^ ('\t' * kOnes)) | zero_bytes(x ^ ('\n' * kOnes));
  return (below_space & ~tab_or_break) | zero_bytes(x ^ (0x7F * kOnes));
}

}  // namespace control_bytes_detail

// Length of the longest start of `gbk` that the console shows as it is;
// the byte after it, if any, is shown as the replacement.
inline std::size_t showable_prefix(std::string_view gbk) {
  // A listing is long and almost always clean: many bytes are checked at
  // once, without a branch per byte.
  const char* p = gbk.data();
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i below = _mm_set1_epi8(0x1F), tab = _mm_set1_epi8('\t'),
                line_break = _mm_set1_epi8('\n'), del = _mm_set1_epi8(0x7F);
  for (; i + 16 <= gbk.size(); i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, below), v);
    __m128i allowed = _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, line_break));
    __m128i bad = _mm_or_si128(_mm_andnot_si128(allowed, control), _mm_cmpeq_epi8(v, del));
    if (_mm_movemask_epi8(bad) != 0) break;
  }
#endif
  while (i + 8 <= gbk.size() && control_bytes_detail::unshowable_bytes(p + i) == 0) i += 8;
  while (i < gbk.size() && !is_unshowable(p[i])) ++i;
  return i;
}
