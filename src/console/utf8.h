// The shape of UTF-8 (Unicode's table of well-formed byte sequences), for
// the converters of every platform.
#pragma once

#include <cstddef>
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
