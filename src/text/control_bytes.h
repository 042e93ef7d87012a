// Name bytes as the console shows them. A grade book is anyone's file, and
// a control byte in a name written raw could retitle, clear or reprogram
// the user's terminal; so every such byte is shown as a replacement ('?' on
// a GBK console, U+FFFD on a UTF-8 one) while the files keep it as it is.
//
// The rule is applied to all text on its way to the console: the program's
// own texts hold no control byte but the tab and the line break, and a
// name holds no whitespace, so only a name's bytes are ever replaced. A
// character of a UTF-8 grade book that must not be shown is shown as the
// same replacement.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/byte_scan.h"
#include "text/utf8.h"

// What a GBK console shows for a byte it must not get; a UTF-8 console
// shows kUtf8Replacement (utf8.h).
inline constexpr std::string_view kGbkReplacement = "?";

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
  // A listing is long and almost always clean: many bytes are checked at
  // once, without a branch per byte.
  std::size_t i = byte_scan::showable_run(gbk.data(), gbk.size());
  while (i < gbk.size() && !is_unshowable(gbk[i])) ++i;
  return i;
}
