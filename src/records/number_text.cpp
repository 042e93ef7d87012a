// Number scanners and formats. Decimal text goes through std::from_chars and
// std::to_chars, which round exactly as the C library does; the rare forms
// (hex, inf, nan, results beyond float's range) go through strtof on a copy.
#include "records/number_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_word(std::string_view s, std::string_view word) {
  if (s.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (lower(s[i]) != word[i]) return false;
  }
  return true;
}

template <typename Pred>
std::size_t skip_while(std::string_view s, std::size_t i, Pred pred) {
  while (i < s.size() && pred(s[i])) ++i;
  return i;
}

// End of a mantissa of `digit`s with an optional point at `i`, or `i` when
// there is not a single digit.
template <typename Pred>
std::size_t mantissa_end(std::string_view s, std::size_t i, Pred digit) {
  std::size_t int_end = skip_while(s, i, digit);
  std::size_t end = int_end;
  if (end < s.size() && s[end] == '.') end = skip_while(s, end + 1, digit);
  bool has_digit = int_end > i || end > int_end + 1;
  return has_digit ? end : i;
}

// End of an exponent introduced by `mark` at `i`; `i` when there is none.
std::size_t exponent_end(std::string_view s, std::size_t i, char mark) {
  if (i >= s.size() || lower(s[i]) != mark) return i;
  std::size_t j = i + 1;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
  std::size_t end = skip_while(s, j, is_digit);
  return end > j ? end : i;
}

// Length of the C library's inf, infinity, nan or nan(chars) at the start
// of `s`, or 0.
std::size_t special_length(std::string_view s) {
  if (starts_with_word(s, "infinity")) return 8;
  if (starts_with_word(s, "inf")) return 3;
  if (!starts_with_word(s, "nan")) return 0;
  if (s.size() > 3 && s[3] == '(') {
    std::size_t close = skip_while(s, 4, [](char c) {
      return is_digit(c) || (lower(c) >= 'a' && lower(c) <= 'z') || c == '_';
    });
    if (close < s.size() && s[close] == ')') return close + 1;
  }
  return 3;
}

float c_strtof(std::string_view text) {
  std::string copy(text);
  return std::strtof(copy.c_str(), nullptr);
}

}  // namespace

Scanned<std::int32_t> scan_int(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::size_t digits = i;
  // One past the largest magnitude, so that overflow stays detectable.
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  bool overflow = false;
  for (; i < s.size() && is_digit(s[i]); ++i) {
    if (!overflow) {
      magnitude = magnitude * 10 + (s[i] - '0');
      if (magnitude > kLimit) overflow = true;
    }
  }
  Scanned<std::int32_t> r;
  if (i == digits) return r;
  r.length = i;
  if (overflow || (!negative && magnitude == kLimit)) {
    r.status = ScanStatus::out_of_range;
    return r;
  }
  r.status = ScanStatus::ok;
  r.value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return r;
}

Scanned<float> scan_float(std::string_view s, FloatSyntax syntax) {
  Scanned<float> r;
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string_view body = s.substr(i);

  if (syntax == FloatSyntax::c_library) {
    std::size_t end = 0;
    if (body.size() > 2 && body[0] == '0' && lower(body[1]) == 'x') {
      std::size_t m = mantissa_end(body, 2, is_hex_digit);
      if (m > 2) end = exponent_end(body, m, 'p');
    }
    if (end == 0) end = special_length(body);
    if (end > 0) {
      r.status = ScanStatus::ok;
      r.value = c_strtof(s.substr(0, i + end));
      r.length = i + end;
      return r;
    }
  }

  std::size_t m = mantissa_end(body, 0, is_digit);
  if (m == 0) return r;
  std::size_t end = exponent_end(body, m, 'e');
  r.length = i + end;
  float value = 0;
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + end, value);
  if (ec != std::errc() || ptr != body.data() + end) {
    // Overflow or underflow: the C library's own answer, then the range rule.
    value = c_strtof(s.substr(0, r.length));
    if (std::isinf(value) && syntax == FloatSyntax::decimal) {
      r.status = ScanStatus::out_of_range;
      return r;
    }
  } else if (negative) {
    value = -value;
  }
  r.status = ScanStatus::ok;
  r.value = value;
  return r;
}

void append_int(std::string& out, std::int32_t v) {
  char buf[kMaxIntChars];
  out.append(buf, put_int(buf, v));
}

namespace {

// "00" to "99", so that digits are written two at a time.
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Digits of `v`, at least 1, from its highest bit: within one bit length
// the count changes at most once, at a power of ten, and adding the entry
// for that length carries into the count exactly from there on.
constexpr auto kDigitSteps = [] {
  std::array<std::uint64_t, 32> steps{};
  for (unsigned bit = 0; bit < 32; ++bit) {
    std::uint64_t low = std::uint64_t{1} << bit;
    std::uint64_t high = 2 * low - 1;
    std::uint64_t power = 10;
    unsigned digits = 1;
    while (power <= low) {
      power *= 10;
      ++digits;
    }
    steps[bit] =
        power <= high ? (std::uint64_t{digits + 1} << 32) - power : std::uint64_t{digits} << 32;
  }
  return steps;
}();

unsigned digit_count(std::uint32_t v) {
  unsigned bit = 31 - static_cast<unsigned>(std::countl_zero(v | 1));
  return static_cast<unsigned>((v + kDigitSteps[bit]) >> 32);
}

// Writes `v` and returns its end: from the last digit back, two digits a
// step from the pairs table.
inline char* put_unsigned(char* p, std::uint32_t v) {
  char* end = p + digit_count(v);
  char* q = end;
  while (v >= 100) {
    q -= 2;
    std::memcpy(q, kPairs + 2 * (v % 100), 2);
    v /= 100;
  }
  if (v >= 10) {
    std::memcpy(q - 2, kPairs + 2 * v, 2);
  } else {
    q[-1] = static_cast<char>('0' + v);
  }
  return end;
}

}  // namespace

char* put_score(char* p, float v) {
  // Ten times a float is exact in a double, so rounding it to an integer,
  // halfway cases to even, is exactly printf's rounding to one decimal.
  if (std::fabs(v) < 1e9f) {
    double x = std::fabs(static_cast<double>(v)) * 10.0;
    auto n = static_cast<std::uint64_t>(x);
    double rest = x - static_cast<double>(n);
    if (rest > 0.5 || (rest == 0.5 && (n & 1) != 0)) ++n;
    *p = '-';
    p += std::signbit(v);
    p = put_unsigned(p, static_cast<std::uint32_t>(n / 10));
    *p++ = '.';
    *p++ = static_cast<char>('0' + n % 10);
    return p;
  }
  return std::to_chars(p, p + kMaxScoreChars, v, std::chars_format::fixed, 1).ptr;
}

char* put_int(char* p, std::int32_t v) {
  *p = '-';
  p += v < 0;
  // The magnitude of INT32_MIN fits an unsigned 32-bit integer.
  std::uint32_t magnitude = static_cast<std::uint32_t>(v);
  return put_unsigned(p, v < 0 ? 0u - magnitude : magnitude);
}

void append_score(std::string& out, float v) {
  char buf[kMaxScoreChars];
  out.append(buf, put_score(buf, v));
}
