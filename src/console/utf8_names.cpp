#include "console/utf8_names.h"

#include <cstdint>
#include <cstring>

#include "console/utf8.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD, which GBK does not hold

// The code point of the whole character `c` (two to four bytes).
std::uint32_t code_point(std::string_view c) {
  auto byte = [c](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(c[i]));
  };
  std::uint32_t cp = byte(0) & (0x7F >> c.size());
  for (std::size_t i = 1; i < c.size(); ++i) cp = (cp << 6) | (byte(i) & 0x3F);
  return cp;
}

// Characters that would reorder or control what the console shows.
bool must_not_show(std::uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069);
}

// Length of the start of `s` made of ASCII bytes shown as they are (a
// space to a tilde), eight bytes at a time while it lasts.
std::size_t plain_ascii_prefix(std::string_view s) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHigh = 0x8080808080808080;
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t x;
    std::memcpy(&x, s.data() + i, sizeof x);
    // A byte of 0x80 or above, below a space (0x60 added stays below 0x80)
    // or a delete (0x01 added reaches 0x80) sets its high bit.
    std::uint64_t low = x & ~kHigh;
    if (((x | ~(low + 0x60 * kOnes) | (low + kOnes)) & kHigh) != 0) break;
  }
  while (i < s.size() && s[i] >= ' ' && s[i] < 0x7F) ++i;
  return i;
}

constexpr bool is_gbk_lead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
constexpr bool is_gbk_trail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

}  // namespace

Utf8Names::Utf8Names(std::string_view unshowable) : unshowable_(unshowable) {}

void Utf8Names::show(std::string_view name, std::string& out) {
  while (true) {
    std::size_t n = plain_ascii_prefix(name);
    out += name.substr(0, n);
    name.remove_prefix(n);
    if (name.empty()) return;
    Utf8Prefix p = utf8_prefix(name);
    std::string_view c = name.substr(0, p.length);
    if (p.kind != Utf8Kind::whole) {
      for (std::size_t i = 0; i < p.length; ++i) out += unshowable_;
    } else {
      std::uint32_t cp = p.length == 1 ? static_cast<unsigned char>(c[0]) : code_point(c);
      if (must_not_show(cp)) {
        out += unshowable_;
      } else {
        append_gbk(c, cp, out);
      }
    }
    name.remove_prefix(p.length);
  }
}

void Utf8Names::append_gbk(std::string_view c, std::uint32_t cp, std::string& out) {
  constexpr std::uint32_t kAsked = 1U << 31;
  constexpr std::uint32_t kBmp = 0x10000;
  std::uint32_t* e = nullptr;
  if (cp < kBmp) {
    if (!gbk_of_) gbk_of_ = std::make_unique<std::uint32_t[]>(kBmp);
    e = &gbk_of_[cp];
    if (*e != 0) {
      std::size_t size = (*e >> 24) & 0x7F;
      if (size == 0) out += unshowable_;
      for (std::size_t i = 0; i < size; ++i) out += static_cast<char>((*e >> (8 * i)) & 0xFF);
      return;
    }
  }
  // Beyond U+FFFF (emoji, mostly) the converter is asked every time.
  piece_.clear();
  to_gbk_.feed(c, piece_);
  for (char b : piece_) {
    if (b == '\0') {
      out += unshowable_;
    } else {
      out += b;
    }
  }
  if (e == nullptr) return;
  // A NUL alone is a character GBK cannot hold; anything else but a
  // character's bytes is left unkept, to be asked again.
  if (piece_ == std::string_view("\0", 1)) {
    *e = kAsked;
  } else if (!piece_.empty() && piece_.size() <= 3 && piece_.find('\0') == std::string::npos) {
    *e = kAsked | static_cast<std::uint32_t>(piece_.size()) << 24;
    for (std::size_t i = 0; i < piece_.size(); ++i) {
      *e |= static_cast<std::uint32_t>(static_cast<unsigned char>(piece_[i])) << (8 * i);
    }
  }
}

bool Utf8Names::from_console(std::string_view gbk, std::string& out) {
  bool whole = true;
  while (!gbk.empty()) {
    auto lead = static_cast<unsigned char>(gbk[0]);
    std::size_t n = 1;
    if (lead < 0x80) {
      out += gbk[0];
    } else {
      if (is_gbk_lead(lead) && gbk.size() >= 2 &&
          is_gbk_trail(static_cast<unsigned char>(gbk[1]))) {
        n = 2;
      }
      // One character at a time, so that a byte that does not convert is
      // known and kept.
      piece_.clear();
      to_utf8_.convert(gbk.substr(0, n), piece_);
      if (piece_.find(kReplacement) == std::string::npos) {
        out += piece_;
      } else {
        out += gbk.substr(0, n);
        whole = false;
      }
    }
    gbk.remove_prefix(n);
  }
  return whole;
}
