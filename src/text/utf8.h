// The shape of UTF-8 (Unicode's table of well-formed byte sequences), for
// the converters of every platform.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class Utf8Kind {
  whole,       // one well-formed character
  cut,         // the start of one that `s` ends inside
  ill_formed,  // the longest start of a sequence that cannot be completed
};

struct Utf8Prefix {
  std::size_t length;  // at least 1
  Utf8Kind kind;
};

// How the bytes at the start of `s` (not empty) form a UTF-8 sequence.
Utf8Prefix utf8_prefix(std::string_view s);
// The code point of the whole character that starts `s`, `length` bytes
// long (as utf8_prefix found it).
char32_t utf8_code_point(std::string_view s, std::size_t length);

// Longest UTF-8 form of a character.
constexpr std::size_t kMaxUtf8Bytes = 4;

// What stands for a character that cannot be had: U+FFFD, and its UTF-8.
inline constexpr char32_t kReplacementChar = 0xFFFD;
inline constexpr char kUtf8ReplacementBytes[] = {
    static_cast<char>(0xE0 | kReplacementChar >> 12),
    static_cast<char>(0x80 | (kReplacementChar >> 6 & 0x3F)),
    static_cast<char>(0x80 | (kReplacementChar & 0x3F))};
inline constexpr std::string_view kUtf8Replacement(kUtf8ReplacementBytes,
                                                   sizeof kUtf8ReplacementBytes);
// Writes the UTF-8 form of code point `cp` (not a surrogate) at `out` and
// returns its length.
std::size_t utf8_encode(char32_t cp, char* out);

// The console of Windows speaks UTF-16 at any code page; these take the
// program's UTF-8 to it and back, on every platform so that they are tested.
// Each ill-formed part of `utf8` (as utf8_prefix finds it, a cut one at the
// end included) becomes U+FFFD.
std::u16string utf8_to_utf16(std::string_view utf8);
// A surrogate without its other half becomes U+FFFD.
std::string utf16_to_utf8(std::u16string_view utf16);

// Whether `s` starts with the three bytes that a surrogate's code point
// (U+D800 to U+DFFF) would take in UTF-8: ill-formed UTF-8, and so the form
// in which a UTF-16 grade book's text carries an unpaired surrogate.
constexpr bool starts_with_surrogate(std::string_view s) {
  return s.size() >= 3 && static_cast<unsigned char>(s[0]) == 0xED &&
         (static_cast<unsigned char>(s[1]) & 0xE0) == 0xA0 &&
         (static_cast<unsigned char>(s[2]) & 0xC0) == 0x80;
}
