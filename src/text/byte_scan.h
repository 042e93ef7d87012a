// The program's unchecked fast code, all of it: bytes classified, copied
// and converted many at a time, by SSE2 where the build has it and by
// eight-byte words (SWAR) everywhere. Nothing here checks a bound it is not
// given; what a function may read or write past the bytes it is about is
// in its type (PaddedView) or in its contract below.
//
// Every SSE2 path has a portable one beside it, chosen when the file is
// compiled: builds without SSE2 (ARM64, 32-bit Windows) take the portable
// one, and so does any build with GRADEBOOK_PORTABLE_SCAN defined, which is
// how the tests run both in every build. No other source file asks which
// instructions the build has.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__) && !defined(GRADEBOOK_PORTABLE_SCAN)
#define GRADEBOOK_SCAN_SSE2 1
#include <emmintrin.h>
#endif

namespace byte_scan {

// ---------------------------------------------------------------------------
// Padding: the over-read contract as a type.

// Bytes that may be read past the end of a PaddedView: as many as any read
// the fast code makes from a token's start (two eight-byte words of a
// number, a name's fixed-size copy of 32).
inline constexpr std::size_t kPadding = 32;

// Bytes with kPadding readable bytes after their end: from any position in
// them, their end included, kPadding bytes may be read at once. Made from a
// PaddedBlock, or from plain bytes whose last kPadding become the padding.
class PaddedView {
 public:
  constexpr PaddedView() = default;
  // All of `bytes` but its last kPadding, which are the padding; empty
  // when `bytes` has no more than those.
  static constexpr PaddedView within(std::string_view bytes) {
    return bytes.size() < kPadding ? PaddedView(bytes.data(), 0)
                                   : PaddedView(bytes.data(), bytes.size() - kPadding);
  }

  constexpr const char* data() const { return p_; }
  constexpr std::size_t size() const { return n_; }
  constexpr std::string_view text() const { return {p_, n_}; }
  // The bytes from `i` (at most size()) on, before the same padding.
  constexpr PaddedView from(std::size_t i) const { return {p_ + i, n_ - i}; }
  // The first `n` of the bytes (all when fewer), which the others and the
  // padding follow.
  constexpr PaddedView first(std::size_t n) const { return {p_, n < n_ ? n : n_}; }

 private:
  friend class PaddedBlock;
  constexpr PaddedView(const char* p, std::size_t n) : p_(p), n_(n) {}
  const char* p_ = nullptr;
  std::size_t n_ = 0;
};

// A buffer to fill, with kPadding initialised bytes after its room, so that
// every view of it is a PaddedView.
class PaddedBlock {
 public:
  char* data() { return bytes_.data(); }
  const char* data() const { return bytes_.data(); }
  // The room, without the padding.
  std::size_t size() const { return bytes_.empty() ? 0 : bytes_.size() - kPadding; }
  // Makes the room `n` bytes, keeping those there are.
  void resize(std::size_t n) { bytes_.resize(n + kPadding); }
  // The bytes from `from` to `to` (at most size()).
  PaddedView view(std::size_t from, std::size_t to) const {
    return {bytes_.data() + from, to - from};
  }

 private:
  std::string bytes_;
};

// ---------------------------------------------------------------------------
// Words of eight bytes.

inline constexpr std::uint64_t kEachByte = 0x0101010101010101;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080;

// The eight bytes at `p`, as a number whose lowest byte is the first.
inline std::uint64_t load8(const void* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

// The bits set in `w`, without the library call that a plain x86-64
// build makes of std::popcount.
inline std::size_t bits_set(std::uint64_t w) {
  w -= (w >> 1) & 0x5555555555555555;
  w = (w & 0x3333333333333333) + ((w >> 2) & 0x3333333333333333);
  w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<std::size_t>((w * kEachByte) >> 56);
}

// The high bit of each byte of `x` that is zero, and of no other.
constexpr std::uint64_t zero_bytes(std::uint64_t x) {
  return ~(((x & ~kHighBits) + ~kHighBits) | x) & kHighBits;
}

// ---------------------------------------------------------------------------
// Byte classes of out.txt, a chunk at a time.

// The bytes the record reader classifies at once: one bit each in a word.
inline constexpr std::size_t kChunk = 64;

// Which of a chunk's bytes are whitespace (C's isspace in the C locale, and
// Ctrl-Z) and digits, bit i for byte i; and whether any is a NUL or a
// control byte the console must not get (text/control_bytes.h) other than
// those: `odd` is not 0 then, its bits not kept to their bytes. Both are
// rare, and told apart by whoever meets one.
struct ByteClasses {
  std::uint64_t space = 0;
  std::uint64_t digit = 0;
  std::uint64_t odd = 0;
};

namespace portable {
// The high bit of each byte of `x` from `lo` to `hi` (1 to 0x7F both), and
// of no other: no sum carries out of its byte.
constexpr std::uint64_t bytes_in(std::uint64_t x, unsigned lo, unsigned hi) {
  std::uint64_t low = x & ~kHighBits;
  std::uint64_t at_least = low + (0x80 - lo) * kEachByte;
  std::uint64_t above = low + (0x7F - hi) * kEachByte;
  return at_least & ~above & ~x & kHighBits;
}

// The high bits `m` of a word's bytes as one bit a byte, bit i for byte i:
// each lands in the top byte, apart from the others.
constexpr std::uint64_t byte_bits(std::uint64_t m) { return ((m >> 7) * 0x0102040810204080) >> 56; }

// Eight bytes at a time, by the same rules as is_file_space.
inline ByteClasses classify(const char* p) {
  ByteClasses c;
  for (unsigned i = 0; i < kChunk; i += 8) {
    std::uint64_t x = load8(p + i);
    std::uint64_t space = bytes_in(x, '\t', '\r') | zero_bytes(x ^ (' ' * kEachByte)) |
                          zero_bytes(x ^ ('\x1a' * kEachByte));
    c.space |= byte_bits(space) << i;
    c.digit |= byte_bits(bytes_in(x, '0', '9')) << i;
    c.odd |= zero_bytes(x) | (bytes_in(x, 1, 0x1F) & ~space) | zero_bytes(x ^ (0x7F * kEachByte));
  }
  return c;
}
}  // namespace portable

#ifdef GRADEBOOK_SCAN_SSE2
namespace sse2 {
[[gnu::always_inline]] inline ByteClasses classify(const char* p) {
  ByteClasses c;
  const __m128i blank = _mm_set1_epi8(' ');
  // \t..\r moved to the bottom of the signed range, where one comparison finds them.
  const __m128i shift = _mm_set1_epi8(0x80 - '\t');
  const __m128i below = _mm_set1_epi8(static_cast<char>(0x80 + ('\r' - '\t') + 1));
  const __m128i ctrl_z = _mm_set1_epi8('\x1a');
  // The same for the digits.
  const __m128i digit_shift = _mm_set1_epi8(static_cast<char>(0x80 - '0'));
  const __m128i digit_below = _mm_set1_epi8(static_cast<char>(0x80 + 10));
  const __m128i below_space = _mm_set1_epi8(0x1F);
  const __m128i del = _mm_set1_epi8(0x7F);
  __m128i odd = _mm_setzero_si128();
  for (unsigned i = 0; i < kChunk; i += 16) {
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i space = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, blank), _mm_cmpeq_epi8(b, ctrl_z)),
                                 _mm_cmplt_epi8(_mm_add_epi8(b, shift), below));
    c.space |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(space))} << i;
    __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(b, digit_shift), digit_below);
    c.digit |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(digit))} << i;
    // Below a space (NUL too) but not whitespace, or a delete.
    __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(b, below_space), b);
    odd = _mm_or_si128(odd, _mm_or_si128(_mm_andnot_si128(space, low), _mm_cmpeq_epi8(b, del)));
  }
  c.odd = static_cast<unsigned>(_mm_movemask_epi8(odd));
  return c;
}
}  // namespace sse2
#endif

// The classes of the kChunk bytes at `p`, all readable.
[[gnu::always_inline]] inline ByteClasses classify(const char* p) {
#ifdef GRADEBOOK_SCAN_SSE2
  return sse2::classify(p);
#else
  return portable::classify(p);
#endif
}

// The 64 digit flags from byte `at` on, out of those of each chunk.
inline std::uint64_t digits_at(const std::uint64_t* digits, unsigned at) {
  unsigned shift = at % kChunk;
  return (digits[at / kChunk] >> shift) | ((digits[at / kChunk + 1] << 1) << (63 - shift));
}

// ---------------------------------------------------------------------------
// Numbers of out.txt, eight digits at a time.

// Non-digit bytes of `w`, flagged in their high nibble. Sums that carry
// out of a byte only ever follow a byte that is not a digit, so every
// byte up to and including the first non-digit is flagged exactly.
inline std::uint64_t not_digits(std::uint64_t w) {
  std::uint64_t high = kEachByte * 0xF0;
  return ((w & high) ^ (kEachByte * 0x30)) | (((w + kEachByte * 6) & high) ^ (kEachByte * 0x30));
}

// The bytes of `w`, from the first, up to the first one that is not a
// digit (or 8).
inline unsigned digit_run(std::uint64_t w) {
  return static_cast<unsigned>(std::countr_zero(not_digits(w))) / 8;
}

// The value of the first `n` (1 to 8) bytes of `w`, all digits.
inline std::uint32_t digits_value(std::uint64_t w, unsigned n) {
  // Leading zeros make eight digits; then pairs, fours and the eight at once.
  std::uint64_t v = (w & (kEachByte * 0x0F)) << (8 * (8 - n));
  v = v * 10 + (v >> 8);
  constexpr std::uint64_t kMask = 0x000000FF000000FF;
  v = ((v & kMask) * (100 + (1000000ULL << 32)) + ((v >> 16) & kMask) * (1 + (10000ULL << 32))) >>
      32;
  return static_cast<std::uint32_t>(v);
}

// The value of `n` (1 to 10) digits, the first eight in `w`, the rest in
// `w2`.
inline std::uint64_t digits_of(std::uint64_t w, std::uint64_t w2, unsigned n) {
  unsigned first = n < 8 ? n : 8;
  unsigned more = n - first;
  // The digits past the eighth, by table rather than by branch: the length
  // varies from record to record (dates and Unix times side by side).
  static constexpr std::uint64_t kScale[] = {1, 10, 100};
  static constexpr std::uint64_t kFirst[] = {0, 1, 10};
  static constexpr std::uint64_t kSecond[] = {0, 0, 1};
  return digits_value(w, first) * kScale[more] + (w2 & 0x0F) * kFirst[more] +
         ((w2 >> 8) & 0x0F) * kSecond[more];
}

// Whether the token of `n` bytes at `s` starts with a minus, which is then
// taken off it.
inline bool take_minus(const char*& s, std::size_t& n) {
  bool negative = *s == '-';
  s += negative;
  n -= negative;
  return negative;
}

// The whole token of `n` bytes at the start of `token` as a 32-bit
// integer: an optional minus and up to ten digits; false for anything
// else. Without branches on the length, which varies from record to record.
// `canonical` says whether the token is the value's own decimal form: no
// leading zero, no "-0".
[[gnu::always_inline]] inline bool whole_int(PaddedView token, std::size_t n, std::int32_t& out,
                                             bool& canonical) {
  static_assert(kPadding >= 16, "two words from the token's start");
  const char* s = token.data();
  bool negative = take_minus(s, n);
  if (n - 1 >= 10) return false;
  std::uint64_t w = load8(s);
  std::uint64_t w2 = load8(s + 8);
  auto first = static_cast<unsigned>(n < 8 ? n : 8);
  auto more = static_cast<unsigned>(n - first);
  // Every byte of the token a digit.
  std::uint64_t in_first = ~std::uint64_t{0} >> (8 * (8 - first));
  std::uint64_t in_more = (std::uint64_t{1} << (8 * more)) - 1;
  if (((not_digits(w) & in_first) | (not_digits(w2) & in_more)) != 0) return false;
  std::uint64_t v = digits_of(w, w2, static_cast<unsigned>(n));
  if (v > std::uint64_t{INT32_MAX} + negative) return false;
  canonical = (*s != '0' || n == 1) & !(negative & (v == 0));
  out = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(v)
                                           : static_cast<std::int64_t>(v));
  return true;
}

// The whole token of `n` bytes at the start of `token` as a score: an
// optional sign, up to four digits before an optional point and three
// after it, or five before it and one at most (the longest score a line
// copies), one digit at least; false for anything else, which the general
// reader reads as the C library does.
//
// Such a score is m / 10^d with m < 10^7 < 2^24 and d <= 3: both are
// floats exactly, so their quotient, rounded once to the nearest float, is
// the float strtof makes of the text. Where float arithmetic is carried
// wider (x87) the quotient is rounded twice, still to the same float: m /
// 10^d lies more than 2^-36 of itself from any point halfway between two
// floats (a halfway point has 25 significant bits, m / 10^d cannot), and the
// first rounding moves it by 2^-53 at most. The unit tests try every such
// score of each sign.
//
// `canonical` says whether the token is what "%.1f" prints for the float:
// 1 to 5 digits without a leading zero, a point and one digit, no plus. At
// most 6 significant digits survive the float and its rounding back to one
// decimal unchanged.
[[gnu::always_inline]] inline bool whole_score(PaddedView token, std::size_t n, float& out,
                                               bool& canonical) {
  static_assert(kPadding >= 9, "a word after a sign");
  static constexpr float kTens[] = {1e0f, 1e1f, 1e2f, 1e3f};
  const char* s = token.data();
  bool negative = *s == '-';
  bool plus = *s == '+';
  s += negative | plus;
  n -= negative | plus;
  if (n - 1 >= 8) return false;
  std::uint64_t w = load8(s);
  unsigned whole = digit_run(w);
  unsigned digits = whole;
  if (whole < n) {
    if (static_cast<char>(w >> (8 * whole)) != '.') return false;
    // The digits after the point moved next to those before it.
    std::uint64_t before = (std::uint64_t{1} << (8 * whole)) - 1;
    w = (w & before) | ((w >> 8) & ~before);
    digits = digit_run(w);
    if (digits + 1 != n) return false;
  }
  // One more than the decimals allowed after `whole` digits (at most 8).
  static constexpr unsigned kDecimalsBelow[9] = {4, 4, 4, 4, 4, 2, 0, 0, 0};
  unsigned decimals = digits - whole;
  if (digits == 0 || decimals >= kDecimalsBelow[whole]) return false;
  canonical = (whole != 0) & (decimals == 1) & (*s != '0' || whole == 1) & !plus;
  float score = static_cast<float>(digits_value(w, digits)) / kTens[decimals];
  out = negative ? -score : score;
  return true;
}

// Whether the first eight of ten digits at `s` read below "21474836", so
// that the ten are at most INT32_MAX (compared as text, without their
// value); false for the few that begin so and may still fit.
inline bool below_int32_high(const char* s) {
  static_assert(kPadding >= 8, "eight digits from the token's start");
  constexpr std::uint64_t kHigh = 0x3231343734383336;  // "21474836"
  return __builtin_bswap64(load8(s)) < kHigh;
}

// ---------------------------------------------------------------------------
// A token in a stretch of text.

namespace portable {
// contains() from candidate start `i` on, eight starts at a time where both
// the first and the last byte of `token` stand, the rest one by one.
inline bool contains_from(std::string_view text, std::string_view token, std::size_t i) {
  const std::size_t k = token.size();
  const std::size_t starts = text.size() - k + 1;
  const std::uint64_t first = static_cast<unsigned char>(token.front()) * kEachByte;
  const std::uint64_t last = static_cast<unsigned char>(token.back()) * kEachByte;
  const char* p = text.data();
  for (; i + 8 <= starts; i += 8) {
    std::uint64_t both = zero_bytes(load8(p + i) ^ first) & zero_bytes(load8(p + i + k - 1) ^ last);
    for (; both != 0; both &= both - 1) {
      std::size_t at = i + static_cast<std::size_t>(std::countr_zero(both)) / 8;
      if (std::memcmp(p + at, token.data(), k) == 0) return true;
    }
  }
  for (; i < starts; ++i) {
    if (std::memcmp(p + i, token.data(), k) == 0) return true;
  }
  return false;
}
}  // namespace portable

// Whether `token` (not empty) stands anywhere in `text`: the places where
// its first and its last byte both stand, many at a time, compared whole.
// Reads only within `text`.
inline bool contains(std::string_view text, std::string_view token) {
  if (text.size() < token.size()) return false;
  std::size_t i = 0;
#ifdef GRADEBOOK_SCAN_SSE2
  const std::size_t k = token.size();
  const std::size_t starts = text.size() - k + 1;
  const __m128i first = _mm_set1_epi8(token.front());
  const __m128i last = _mm_set1_epi8(token.back());
  const char* p = text.data();
  for (; i + 16 <= starts; i += 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + k - 1));
    auto both = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
    for (; both != 0; both &= both - 1) {
      if (std::memcmp(p + i + std::countr_zero(both), token.data(), k) == 0) return true;
    }
  }
#endif
  return portable::contains_from(text, token, i);
}

// ---------------------------------------------------------------------------
// ASCII runs of the console's text and of converted text.

namespace portable {
// Bytes from `i` on, eight at a time, up to the first word of `n` bytes at
// `p` that holds a control byte other than the tab and the line break, or a
// delete; the rest byte by byte is the caller's.
inline std::size_t showable_words(const char* p, std::size_t n, std::size_t i) {
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x = load8(p + i);
    // Below 0x20: the high bit clear, and the low seven bits stay below 0x80
    // when 0x60 is added (no byte carries into the next).
    std::uint64_t below_space = ~(((x & ~kHighBits) + 0x60 * kEachByte) | x) & kHighBits;
    std::uint64_t tab_or_break =
        zero_bytes(x ^ ('\t' * kEachByte)) | zero_bytes(x ^ ('\n' * kEachByte));
    if (((below_space & ~tab_or_break) | zero_bytes(x ^ (0x7F * kEachByte))) != 0) break;
  }
  return i;
}
}  // namespace portable

// A start of the `n` bytes at `p` (a multiple of eight bytes, or all of
// them) free of control bytes but the tab and the line break, and of
// deletes, ending at most eight bytes before the first such byte: the
// caller goes on byte by byte.
inline std::size_t showable_run(const char* p, std::size_t n) {
  std::size_t i = 0;
#ifdef GRADEBOOK_SCAN_SSE2
  const __m128i below = _mm_set1_epi8(0x1F), tab = _mm_set1_epi8('\t'),
                line_break = _mm_set1_epi8('\n'), del = _mm_set1_epi8(0x7F);
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, below), v);
    __m128i allowed = _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, line_break));
    __m128i bad = _mm_or_si128(_mm_andnot_si128(allowed, control), _mm_cmpeq_epi8(v, del));
    if (_mm_movemask_epi8(bad) != 0) break;
  }
#endif
  return portable::showable_words(p, n, i);
}

// Length of the start of `s` made of ASCII bytes shown as they are (a
// space to a tilde), eight bytes at a time while it lasts.
inline std::size_t printable_ascii_prefix(std::string_view s) {
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t x = load8(s.data() + i);
    // A byte of 0x80 or above, below a space (0x60 added stays below 0x80)
    // or a delete (0x01 added reaches 0x80) sets its high bit.
    std::uint64_t low = x & ~kHighBits;
    if (((x | ~(low + 0x60 * kEachByte) | (low + kEachByte)) & kHighBits) != 0) break;
  }
  while (i < s.size() && s[i] >= ' ' && s[i] < 0x7F) ++i;
  return i;
}

// Classes of the 16 bytes of UTF-8 text at `p`, all readable, bit i for
// byte i: printable ASCII (a space to a tilde), the lead byte of a
// three-byte character (0xE0 to 0xEF) and a following byte (0x80 to 0xBF).
// A name of up to 16 bytes is checked in one go from them.
struct Utf8Classes {
  unsigned printable = 0;
  unsigned lead3 = 0;
  unsigned follow = 0;
};

namespace portable {
inline Utf8Classes utf8_classes(const char* p) {
  Utf8Classes c;
  for (unsigned i = 0; i < 16; ++i) {
    auto b = static_cast<unsigned char>(p[i]);
    c.printable |= unsigned{b >= 0x20 && b < 0x7F} << i;
    c.lead3 |= unsigned{(b & 0xF0) == 0xE0} << i;
    c.follow |= unsigned{(b & 0xC0) == 0x80} << i;
  }
  return c;
}
}  // namespace portable

inline Utf8Classes utf8_classes(const char* p) {
#ifdef GRADEBOOK_SCAN_SSE2
  __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Signed: the bytes from 0x80 on are below a space.
  __m128i printable =
      _mm_and_si128(_mm_cmpgt_epi8(b, _mm_set1_epi8(0x1F)), _mm_cmplt_epi8(b, _mm_set1_epi8(0x7F)));
  __m128i lead3 = _mm_cmpeq_epi8(_mm_and_si128(b, _mm_set1_epi8(static_cast<char>(0xF0))),
                                 _mm_set1_epi8(static_cast<char>(0xE0)));
  __m128i follow = _mm_cmpeq_epi8(_mm_and_si128(b, _mm_set1_epi8(static_cast<char>(0xC0))),
                                  _mm_set1_epi8(static_cast<char>(0x80)));
  Utf8Classes c;
  c.printable = static_cast<unsigned>(_mm_movemask_epi8(printable));
  c.lead3 = static_cast<unsigned>(_mm_movemask_epi8(lead3));
  c.follow = static_cast<unsigned>(_mm_movemask_epi8(follow));
  return c;
#else
  return portable::utf8_classes(p);
#endif
}

// Copies the ASCII at `p`, up to the first byte of 0x80 or above or
// `stop`, to `dst`, and returns where it stopped. Sixteen bytes at a time
// on the SSE2 path, all of them stored even when only some are ASCII:
// `dst` has room for as many bytes as there are from `p` to `stop`.
inline const unsigned char* copy_ascii(const unsigned char* p, const unsigned char* stop,
                                       char*& dst) {
#ifdef GRADEBOOK_SCAN_SSE2
  while (stop - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
    auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
    if (high != 0) {
      auto n = static_cast<unsigned>(std::countr_zero(high));
      dst += n;
      return p + n;
    }
    p += 16;
    dst += 16;
  }
#endif
  std::uint64_t w;
  while (stop - p >= 8 && (std::memcpy(&w, p, 8), (w & kHighBits) == 0)) {
    std::memcpy(dst, &w, 8);
    p += 8;
    dst += 8;
  }
  while (p != stop && *p < 0x80) *dst++ = static_cast<char>(*p++);
  return p;
}

// The UTF-16 code unit at `p`, in either byte order.
template <bool kBigEndian>
unsigned unit_at(const unsigned char* p) {
  return kBigEndian ? static_cast<unsigned>(p[0]) << 8 | p[1]
                    : static_cast<unsigned>(p[1]) << 8 | p[0];
}

// Copies the ASCII UTF-16 units at the start of the `n` bytes at `p` as
// bytes to `out`, and returns how many units; a grade book is mostly ASCII
// (numbers, scores, times, separators), so this is where the time goes. On
// the SSE2 path it may write past the bytes it copies, but not past
// `out` + n / 2: `out` has room for a byte a unit.
template <bool kBigEndian>
std::size_t ascii_units(const unsigned char* p, std::size_t n, char* out) {
  std::size_t i = 0;
#ifdef GRADEBOOK_SCAN_SSE2
  const __m128i not_ascii = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  while (n - i >= 32) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16));
    if constexpr (kBigEndian) {
      a = _mm_or_si128(_mm_slli_epi16(a, 8), _mm_srli_epi16(a, 8));
      b = _mm_or_si128(_mm_slli_epi16(b, 8), _mm_srli_epi16(b, 8));
    }
    __m128i ascii = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(a, not_ascii), zero),
                                    _mm_cmpeq_epi16(_mm_and_si128(b, not_ascii), zero));
    // All sixteen stored; those up to the first unit that is not ASCII count.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i / 2), _mm_packus_epi16(a, b));
    auto run =
        static_cast<std::size_t>(std::countr_one(static_cast<unsigned>(_mm_movemask_epi8(ascii))));
    i += 2 * run;
    if (run < 16) return i / 2;
  }
#endif
  // Four units at a time, as one number whose lowest byte is the first.
  constexpr std::uint64_t kNotAscii = kBigEndian ? 0x80FF80FF80FF80FF : 0xFF80FF80FF80FF80;
  constexpr unsigned kLow = kBigEndian ? 8 : 0;
  while (n - i >= 8) {
    std::uint64_t w = load8(p + i);
    if ((w & kNotAscii) != 0) break;
    for (unsigned k = 0; k < 4; ++k) out[i / 2 + k] = static_cast<char>(w >> (16 * k + kLow));
    i += 8;
  }
  while (n - i >= 2 && unit_at<kBigEndian>(p + i) < 0x80) {
    out[i / 2] = static_cast<char>(unit_at<kBigEndian>(p + i));
    i += 2;
  }
  return i / 2;
}

// ---------------------------------------------------------------------------
// The hash that a book's later passes are checked by, 4 KiB at a time.

// The hash of one piece, cheap enough to keep up with reading: its 16-byte
// steps summed in two 64-bit lanes, and those sums summed, so that a change
// moved elsewhere changes the second; the first sum is stirred every four
// steps, so that no two changes cancel by their values alone. The sums and
// the size are mixed into one value at the end.
inline std::uint64_t piece_hash(const char* p, std::size_t n) {
  using Lanes = std::uint64_t __attribute__((vector_size(16)));
  Lanes sum{}, sums{};
  const std::size_t size = n;
  auto step = [&](const char* s, std::size_t k) {
    Lanes w{};
    std::memcpy(&w, s, k);
    sum += w;
    sums += sum;
  };
  for (; n >= 64; n -= 64, p += 64) {
    for (int i = 0; i < 4; ++i) step(p + 16 * i, 16);
    sum ^= sum >> 29;
  }
  for (; n > 0; n -= std::min<std::size_t>(n, 16), p += 16) step(p, std::min<std::size_t>(n, 16));
  std::uint64_t h = size;
  for (std::uint64_t v : {sum[0], sum[1], sums[0], sums[1]}) {
    h = std::rotl((h ^ v) * 0x9E3779B97F4A7C15, 29);
  }
  return h;
}

}  // namespace byte_scan

#undef GRADEBOOK_SCAN_SSE2
