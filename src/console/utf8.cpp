#include "console/utf8.h"

Utf8Prefix utf8_prefix(std::string_view s) {
  auto byte = [s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {1, Utf8Kind::whole};
  // Bytes to follow the lead, and the range of the first of them: the ends
  // of the ranges rule out overlong forms, surrogates and code points past
  // U+10FFFF.
  std::size_t follow;
  unsigned char lo = 0x80, hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    follow = 1;
  } else if (lead == 0xE0) {
    follow = 2;
    lo = 0xA0;
  } else if (lead == 0xED) {
    follow = 2;
    hi = 0x9F;
  } else if (lead >= 0xE1 && lead <= 0xEF) {
    follow = 2;
  } else if (lead == 0xF0) {
    follow = 3;
    lo = 0x90;
  } else if (lead == 0xF4) {
    follow = 3;
    hi = 0x8F;
  } else if (lead >= 0xF1 && lead <= 0xF3) {
    follow = 3;
  } else {
    return {1, Utf8Kind::ill_formed};
  }
  for (std::size_t i = 1; i <= follow; ++i) {
    if (i == s.size()) return {i, Utf8Kind::cut};
    // The offending byte is left out of the length, so it can start the next sequence: E0 41 gives
    // 1, and 41 is then read as a character.
    if (byte(i) < lo || byte(i) > hi) return {i, Utf8Kind::ill_formed};
    lo = 0x80;
    hi = 0xBF;
  }
  return {follow + 1, Utf8Kind::whole};
}
