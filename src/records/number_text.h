// Numbers as text: the scanners shared by the console and the file reader,
// and the fixed one-decimal score format. Pure functions over bytes; they
// never look at the locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The longest token a number, a score or a time is read from, in out.txt and
// at the console (far beyond any number's own width): a longer one is
// refused, so that no input makes a reader hold more than this.
inline constexpr std::size_t kMaxNumberBytes = 64;

// C's isspace in the C locale: space, \t, \n, \v, \f, \r.
constexpr bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

enum class ScanStatus {
  ok,
  no_number,     // the text does not start with a number
  out_of_range,  // a number, but it does not fit (the whole number is consumed)
};

template <typename T>
struct Scanned {
  ScanStatus status = ScanStatus::no_number;
  T value{};
  std::size_t length = 0;  // bytes that form the number; what follows is left for the next read
};

// The longest prefix of `s` that is an optionally signed decimal integer.
Scanned<std::int32_t> scan_int(std::string_view s);

enum class FloatSyntax {
  decimal,    // digits, a point, an exponent: what a user types at the console
  c_library,  // also hex, inf and nan, as the C library reads them from a file
};

// The longest prefix of `s` that is a floating-point number, rounded to the
// nearest float as the C library rounds it. With FloatSyntax::c_library a
// value too large for a float reads as infinity, as the C library reads it;
// with FloatSyntax::decimal it is out_of_range.
Scanned<float> scan_float(std::string_view s, FloatSyntax syntax);

// Room that put_int and put_score need at most: "-2147483648", and 39
// integer digits of the largest float with sign, point and digit.
inline constexpr std::size_t kMaxIntChars = 11;
inline constexpr std::size_t kMaxScoreChars = 48;
// Write the number at `p` and return the end of what was written; a score
// with exactly one digit after the point, as printf's "%.1f".
char* put_int(char* p, std::int32_t v);
char* put_score(char* p, float v);
