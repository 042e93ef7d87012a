// A record is read the way fscanf("%d%s%f%ld") reads it: each number is the
// longest prefix of its token that forms one, and what is left of the token
// starts the next field ("12abc" is number 12 and name abc).
#include "records/record_parsers.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "records/number_text.h"

namespace {

std::size_t skip_space(std::string_view s, std::size_t i) {
  while (i < s.size() && is_file_space(s[i])) ++i;
  return i;
}

// The end of the token at `i`, looking at no more than `limit` + 1 bytes:
// more than `limit` is all a caller needs to know of a longer one.
std::size_t token_end(std::string_view s, std::size_t i, std::size_t limit) {
  std::size_t stop = i + std::min(s.size() - i, limit + 1);
  while (i < stop && !is_file_space(s[i])) ++i;
  return i;
}

// The bits set in `w`, without the library call that a plain x86-64
// build makes of std::popcount.
std::size_t bits_set(std::uint64_t w) {
  w -= (w >> 1) & 0x5555555555555555;
  w = (w & 0x3333333333333333) + ((w >> 2) & 0x3333333333333333);
  w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<std::size_t>((w * 0x0101010101010101) >> 56);
}

// Eight bytes at a time, as a number whose lowest byte is the first.
std::uint64_t load8(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

constexpr std::uint64_t kEach = 0x0101010101010101;

// Non-digit bytes of `w`, flagged in their high nibble. Sums that carry
// out of a byte only ever follow a byte that is not a digit, so every
// byte up to and including the first non-digit is flagged exactly.
std::uint64_t not_digits(std::uint64_t w) {
  std::uint64_t high = kEach * 0xF0;
  return ((w & high) ^ (kEach * 0x30)) | (((w + kEach * 6) & high) ^ (kEach * 0x30));
}

// The bytes of `w`, from the first, up to the first one that is not a
// digit (or 8).
unsigned digit_run(std::uint64_t w) {
  return static_cast<unsigned>(std::countr_zero(not_digits(w))) / 8;
}

// The value of the first `n` (1 to 8) bytes of `w`, all digits.
std::uint32_t digits_value(std::uint64_t w, unsigned n) {
  // Leading zeros make eight digits; then pairs, fours and the eight at once.
  std::uint64_t v = (w & (kEach * 0x0F)) << (8 * (8 - n));
  v = v * 10 + (v >> 8);
  constexpr std::uint64_t kMask = 0x000000FF000000FF;
  v = ((v & kMask) * (100 + (1000000ULL << 32)) + ((v >> 16) & kMask) * (1 + (10000ULL << 32))) >>
      32;
  return static_cast<std::uint32_t>(v);
}

// The value of `n` (1 to 10) digits, the first eight in `w`, the rest in
// `w2`.
std::uint64_t digits_of(std::uint64_t w, std::uint64_t w2, unsigned n) {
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

// The whole token of `n` bytes at `s` as a 32-bit integer: an optional
// minus and up to ten digits; false for anything else. 16 bytes from `s`
// are readable. Without branches on the length, which varies from record
// to record.
// `canonical` says whether the token is the value's own decimal form: no
// leading zero, no "-0".
[[gnu::always_inline]] inline bool whole_int(const char* s, std::size_t n, std::int32_t& out,
                                             bool& canonical) {
  bool negative = *s == '-';
  s += negative;
  n -= negative;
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

// The whole token of `n` bytes at `s` as a score: an optional minus and
// up to 7 digits with or without a point; false for anything else.
//
// Such a score is m / 10^k with m < 10^7 and k <= 7, and it becomes the
// nearest float, as the C library finds it, by way of a double: m times
// the double nearest 10^-k is within 2^-52 of m / 10^k, relatively, while
// m / 10^k lies at least 2^-48 from any point halfway between two floats
// (it has at most 24 significant bits when it is a binary fraction at all,
// and a halfway point needs 25), so rounding the product to a float gives
// the float nearest m / 10^k.
//
// `canonical` says whether the token is what "%.1f" prints for the float:
// 1 to 5 digits without a leading zero, a point and one digit. At most 6
// significant digits survive the float and its rounding back to one
// decimal unchanged (the unit tests try every one of them).
[[gnu::always_inline]] inline bool whole_score(const char* s, std::size_t n, float& out,
                                               bool& canonical) {
  static constexpr double kTenths[] = {1e0, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7};
  bool negative = *s == '-';
  s += negative;
  n -= negative;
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
  if (digits == 0 || digits > 7) return false;
  canonical = (whole - 1 < 5) & (digits == whole + 1) & (*s != '0' || whole == 1);
  auto score =
      static_cast<float>(static_cast<double>(digits_value(w, digits)) * kTenths[digits - whole]);
  out = negative ? -score : score;
  return true;
}

constexpr std::size_t kChunk = 64;
// Bytes past a classified one that reading a token may look at: a name's
// fixed-size copy.
constexpr std::size_t kSlack = kNameCapacity;
// Bytes classified in one call, so that the offsets stay small and hot.
constexpr std::size_t kMaxChunks = 64;

}  // namespace

ByteClasses classify_portable(const char* p) {
  ByteClasses c;
  for (unsigned i = 0; i < kChunk; ++i) {
    c.space |= std::uint64_t{is_file_space(p[i])} << i;
    c.nul |= std::uint64_t{p[i] == '\0'} << i;
    c.digit |= std::uint64_t{p[i] >= '0' && p[i] <= '9'} << i;
  }
  return c;
}

namespace {

// classify, inlined where the reader takes it.
#ifdef __SSE2__
[[gnu::always_inline]] inline ByteClasses classify_chunk(const char* p) {
  ByteClasses c;
  const __m128i blank = _mm_set1_epi8(' ');
  // \t..\r moved to the bottom of the signed range, where one comparison finds them.
  const __m128i shift = _mm_set1_epi8(0x80 - '\t');
  const __m128i below = _mm_set1_epi8(static_cast<char>(0x80 + ('\r' - '\t') + 1));
  const __m128i ctrl_z = _mm_set1_epi8('\x1a');
  const __m128i zero = _mm_setzero_si128();
  // The same for the digits.
  const __m128i digit_shift = _mm_set1_epi8(static_cast<char>(0x80 - '0'));
  const __m128i digit_below = _mm_set1_epi8(static_cast<char>(0x80 + 10));
  for (unsigned i = 0; i < kChunk; i += 16) {
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i space = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, blank), _mm_cmpeq_epi8(b, ctrl_z)),
                                 _mm_cmplt_epi8(_mm_add_epi8(b, shift), below));
    c.space |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(space))} << i;
    c.nul |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, zero)))}
             << i;
    __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(b, digit_shift), digit_below);
    c.digit |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(digit))} << i;
  }
  return c;
}
#else
ByteClasses classify_chunk(const char* p) { return classify_portable(p); }
#endif

}  // namespace

ByteClasses classify(const char* p) { return classify_chunk(p); }

namespace {

// The 64 digit flags from byte `at` on, out of those of each chunk.
std::uint64_t digits_at(const std::uint64_t* digits, unsigned at) {
  unsigned shift = at % kChunk;
  return (digits[at / kChunk] >> shift) | ((digits[at / kChunk + 1] << 1) << (63 - shift));
}

// Whether the record whose token edges are `e` has its number, score and
// time written as "%d", "%.1f" and "%ld" write them, as far as their form
// goes (their range is the caller's): digits without a leading zero, the
// score with one digit after its point and one to five before it. All
// three at once from the digit flags, for a record within 64 bytes.
bool canonical_form(const char* t, const std::uint16_t* e, const std::uint64_t* digits) {
  unsigned at = e[0];
  unsigned num = e[1] - e[0];
  unsigned score = e[5] - e[4];
  unsigned time = e[7] - e[6];
  auto ones = [](unsigned n) { return ~(~std::uint64_t{0} << (n % 64)); };
  // Every byte of the three tokens a digit, but the score's point.
  std::uint64_t want =
      ones(num) | (ones(score) & ~(std::uint64_t{1} << ((score - 2) % 64))) << ((e[4] - at) % 64) |
      ones(time) << ((e[6] - at) % 64);
  return (e[7] - at < 64) & ((digits_at(digits, at) & want) == want) & (num - 1 < 10) &
         (time - 1 < 10) & (score - 3 < 5) & (t[e[5] - 2] == '.') & ((t[at] != '0') | (num == 1)) &
         ((t[e[6]] != '0') | (time == 1)) & ((t[e[4]] != '0') | (score == 3));
}

// Whether `n` (1 to 10) digits without a leading zero at `s` are at most
// INT32_MAX: compared as text, without their value.
bool fits_int32(const char* s, unsigned n) {
  std::uint64_t high = __builtin_bswap64(load8(s));
  unsigned low = static_cast<unsigned char>(s[8]) << 8 | static_cast<unsigned char>(s[9]);
  constexpr std::uint64_t kHigh = 0x3231343734383336;  // "21474836"
  constexpr unsigned kLow = '4' << 8 | '7';
  return (n < 10) | (high < kHigh) | ((high == kHigh) & (low <= kLow));
}

// The band of a score written as "%.1f" writes it, from its `whole` digits
// before the point. The float nearest such a score (at most six
// significant digits) lies at or above its whole part and below the next
// integer, so the whole part decides every bound as band_of does.
std::uint8_t canonical_band(const char* s, unsigned whole) {
  unsigned two = static_cast<unsigned>(s[0] - '0') * 10 + static_cast<unsigned>(s[1] - '0');
  unsigned at_least = whole >= 3 ? 100 : whole == 2 ? two : 0;
  return static_cast<std::uint8_t>((at_least < 90) + (at_least < 80) + (at_least < 60));
}

}  // namespace

std::size_t parse_plain_records(std::string_view text, student* out, std::size_t max,
                                std::size_t& used, bool find_canonical) {
  used = 0;
  if (text.size() < kChunk + kSlack) return 0;
  std::size_t chunks = std::min((text.size() - kSlack) / kChunk, kMaxChunks);

  // Where whitespace turns into a token and back, in order: a token's
  // start, its end, the next one's start... The byte before `text` counts
  // as whitespace: a record starts there or after whitespace. And which
  // bytes are digits, a chunk of none after the last.
  std::uint16_t edges[kMaxChunks * kChunk + 8];
  std::uint64_t digits[kMaxChunks + 1];
  std::size_t n_edges = 0;
  std::uint64_t before = 1;
  std::size_t k = 0;
  for (; k < chunks; ++k) {
    ByteClasses c = classify_chunk(text.data() + k * kChunk);
    // A NUL always stops reading, and only the general reader says where.
    if (c.nul != 0) break;
    digits[k] = c.digit;
    std::uint64_t edge = c.space ^ ((c.space << 1) | before);
    before = c.space >> 63;
    // Eight at a time whether or not there are as many, so that the loop
    // ends on a count rather than on each chunk's own number of edges.
    std::size_t count = bits_set(edge);
    for (std::uint16_t* p = edges + n_edges; edge != 0; p += 8) {
      for (unsigned j = 0; j < 8; ++j) {
        p[j] = static_cast<std::uint16_t>(k * kChunk + std::countr_zero(edge));
        edge &= edge - 1;
      }
    }
    n_edges += count;
  }
  digits[k] = 0;

  const char* t = text.data();
  std::size_t n = 0;
  for (std::size_t i = 0; i + 8 <= n_edges && n < max; i += 8, ++n) {
    const std::uint16_t* e = edges + i;
    student& rec = out[n];
    auto size = [e](unsigned f) { return static_cast<unsigned>(e[2 * f + 1] - e[2 * f]); };
    bool canonical = find_canonical && canonical_form(t, e, digits);
    canonical &= size(1) <= kMaxNameBytes;
    if (canonical) {
      bool num_fits = fits_int32(t + e[0], size(0));
      bool time_fits = fits_int32(t + e[6], size(3));
      canonical = num_fits & time_fits;
    }
    if (canonical) {
      // The common record: its tokens are its values.
      rec.set_canonical(canonical_band(t + e[4], size(2) - 2));
    } else {
      std::int32_t num = 0;
      float score = 0;
      std::int32_t time = 0;
      bool num_plain = false;
      bool score_plain = false;
      bool time_plain = false;
      if (!whole_int(t + e[0], size(0), num, num_plain) || size(1) > kMaxNameBytes ||
          !whole_score(t + e[4], size(2), score, score_plain) ||
          !whole_int(t + e[6], size(3), time, time_plain)) {
        break;
      }
      rec.set_values(num, score, time);
      // Its own text after all, which a line may copy.
      if (find_canonical & num_plain & score_plain & time_plain) rec.set_canonical(rec.band());
    }
    for (unsigned f = 0; f < 4; ++f) rec.set_token(f, t + e[2 * f], size(f));
    used = e[7];
  }
  return n;
}

std::size_t parse_records(std::string_view buf, bool at_eof, student* out, std::size_t max,
                          std::size_t& used, ParseStatus& stop, FileEncoding encoding) {
  // One record needs no more than a few chunks classified.
  std::size_t n = parse_plain_records(max == 1 ? buf.substr(0, 4 * kChunk) : buf, out, max, used);
  if (n > 0) return n;
  Parsed p = parse_general(buf, at_eof, encoding);
  used = p.used;
  stop = p.status;
  if (p.status != ParseStatus::record) return 0;
  out[0] = p.rec;
  return 1;
}

Parsed parse_general(std::string_view buf, bool at_eof, FileEncoding encoding) {
  Parsed p;
  std::size_t pos = skip_space(buf, 0);
  std::size_t start = pos;
  // Where a field of at most `limit` bytes starts and ends, or the status
  // that stops the record.
  auto field = [&](bool first, std::size_t limit, std::size_t& end) -> ParseStatus {
    pos = skip_space(buf, pos);
    if (pos == buf.size()) {
      if (!at_eof) return ParseStatus::need_more;
      return first ? ParseStatus::end : ParseStatus::unreadable;
    }
    end = token_end(buf, pos, limit);
    if (end - pos > limit) return ParseStatus::unreadable;
    if (end == buf.size() && !at_eof) return ParseStatus::need_more;
    return ParseStatus::record;
  };
  auto stop = [&](ParseStatus s) {
    p.status = s;
    p.used = s == ParseStatus::need_more ? start : 0;
    return p;
  };

  std::size_t end = 0;
  if (auto s = field(true, kMaxNumberBytes, end); s != ParseStatus::record) return stop(s);
  auto num = scan_int(buf.substr(pos, end - pos));
  if (num.status != ScanStatus::ok) return stop(ParseStatus::unreadable);
  pos += num.length;

  if (auto s = field(false, name_token_limit(encoding), end); s != ParseStatus::record) {
    return stop(s);
  }
  std::string_view name = buf.substr(pos, end - pos);
  if (!name_fits(encoding, name) || name.find('\0') != std::string_view::npos) {
    return stop(ParseStatus::unreadable);
  }
  pos = end;

  if (auto s = field(false, kMaxNumberBytes, end); s != ParseStatus::record) return stop(s);
  const std::size_t score_at = pos;
  auto score = scan_float(buf.substr(pos, end - pos), FloatSyntax::c_library);
  if (score.status != ScanStatus::ok) return stop(ParseStatus::unreadable);
  pos += score.length;

  if (auto s = field(false, kMaxNumberBytes, end); s != ParseStatus::record) return stop(s);
  const std::size_t time_at = pos;
  auto time = scan_int(buf.substr(pos, end - pos));
  if (time.status != ScanStatus::ok) return stop(ParseStatus::unreadable);
  pos += time.length;

  p.status = ParseStatus::record;
  p.rec.set_values(num.value, score.value, time.value);
  p.rec.set_token(student::kNum, buf.data() + start, num.length);
  p.rec.set_token(student::kName, name.data(), name.size());
  p.rec.set_token(student::kScore, buf.data() + score_at, score.length);
  p.rec.set_token(student::kTime, buf.data() + time_at, time.length);
  p.used = pos;
  return p;
}
