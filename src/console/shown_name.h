// Name bytes as the console shows them. A grade book is anyone's file, and
// a control byte in a name written raw could retitle, clear or reprogram
// the user's terminal; so every such byte is shown as a replacement ('?' on
// a GBK console, U+FFFD on a UTF-8 one) while the files keep it as it is.
//
// The rule is applied to all text on its way to the console: the program's
// own texts hold no control byte but the tab and the line break, and a
// name holds no whitespace, so only a name's bytes are ever replaced. A
// conversion that brings names from another encoding can mark a character
// that must not be shown with kUnshown, and it is shown the same way.
#pragma once

#include <cstddef>
#include <string_view>

// ASCII's "substitute": stands for a character the console must not show.
inline constexpr char kUnshown = '\x1A';

// A control byte: below 0x20, or DEL. No GBK character holds one as its
// second byte, so it is one on any character boundary.
constexpr bool is_control_byte(char c) {
  auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

// A byte that text for the console must not carry as it is.
constexpr bool is_unshowable(char c) { return is_control_byte(c) && c != '\n' && c != '\t'; }

// Length of the longest start of `gbk` that the console shows as it is;
// the byte after it, if any, is shown as the replacement.
inline std::size_t showable_prefix(std::string_view gbk) {
  // A listing is long and almost always clean: whole blocks are checked
  // without a branch per byte.
  constexpr std::size_t kBlock = 32;
  std::size_t i = 0;
  for (; i + kBlock <= gbk.size(); i += kBlock) {
    bool any = false;
    for (std::size_t j = 0; j < kBlock; ++j) any |= is_unshowable(gbk[i + j]);
    if (any) break;
  }
  while (i < gbk.size() && !is_unshowable(gbk[i])) ++i;
  return i;
}
