// Number scanners and formats. Decimal text goes through std::from_chars and
// std::to_chars, which round exactly as the C library does; the rare forms
// (hex, inf, nan, results beyond float's range) go through strtof on a copy.
#include "records/number_text.h"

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
    p = std::to_chars(p, p + kMaxScoreChars, n / 10).ptr;
    *p++ = '.';
    *p++ = static_cast<char>('0' + n % 10);
    return p;
  }
  return std::to_chars(p, p + kMaxScoreChars, v, std::chars_format::fixed, 1).ptr;
}

char* put_int(char* p, std::int32_t v) { return std::to_chars(p, p + kMaxIntChars, v).ptr; }
