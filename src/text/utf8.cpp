/*
 * Splits UTF-8 into well-formed characters, cut ends and ill-formed parts, and converts text to
 * and from UTF-16 on top of that. utf8_prefix() judges the bytes first; utf8_code_point() then
 * only strips the marker bits and checks nothing, so it may be called only for a prefix found
 * whole. utf8_to_utf16() runs the two in turn along the text, and utf16_to_utf8() joins surrogate
 * pairs before it calls utf8_encode(). No state is kept between calls.
 */
#include "text/utf8.h"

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
    if (byte(i) < lo || byte(i) > hi) return {i, Utf8Kind::ill_formed};
    // The narrowed range holds for the first following byte alone. With E0 80 80, the first 80 is
    // below A0, so the ill-formed part is E0 by itself, and each 80 is judged later as a lead.
    lo = 0x80;
    hi = 0xBF;
  }
  return {follow + 1, Utf8Kind::whole};
}

char32_t utf8_code_point(std::string_view s, std::size_t length) {
  auto byte = [s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  // Indexed by the length, 1 to 4. E5 BC A0 gives 5, then 0x17C, then U+5F20.
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t c = byte(0) & kLeadBits[length];
  for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (byte(i) & 0x3F);
  return c;
}

std::size_t utf8_encode(char32_t c, char* out) {
  auto put = [&out](char32_t bits) { *out++ = static_cast<char>(bits); };
  if (c < 0x80) {
    put(c);
    return 1;
  }
  if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
    return 3;
  }
  put(0xF0 | (c >> 18));
  put(0x80 | ((c >> 12) & 0x3F));
  put(0x80 | ((c >> 6) & 0x3F));
  put(0x80 | (c & 0x3F));
  return 4;
}

std::u16string utf8_to_utf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    Utf8Prefix p = utf8_prefix(utf8);
    if (p.kind != Utf8Kind::whole) {
      out += static_cast<char16_t>(kReplacementChar);
    } else {
      char32_t c = utf8_code_point(utf8, p.length);
      if (c < 0x10000) {
        out += static_cast<char16_t>(c);
      } else {
        // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200,
        // give DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
      }
    }
    utf8.remove_prefix(p.length);
  }
  return out;
}

std::string utf16_to_utf8(std::u16string_view utf16) {
  std::string out;
  // Three bytes a unit is the most: a pair makes four bytes from two units.
  out.reserve(utf16.size() * 3);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacementChar;
    }
    char bytes[kMaxUtf8Bytes];
    out.append(bytes, utf8_encode(c, bytes));
  }
  return out;
}
