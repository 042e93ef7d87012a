#include "console/utf8_names.h"

#include <cstdint>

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

bool plain_ascii(std::string_view s) {
  for (char c : s) {
    if (c <= ' ' || c >= 0x7F) return false;
  }
  return true;
}

constexpr bool is_gbk_lead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
constexpr bool is_gbk_trail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

}  // namespace

Utf8Names::Utf8Names(std::string_view unshowable) : unshowable_(unshowable) {}

void Utf8Names::show(std::string_view name, std::string& out) {
  if (plain_ascii(name)) {
    out += name;
    return;
  }
  // One conversion for the whole name: what is not to be shown becomes a
  // NUL first, as does what GBK cannot hold in the conversion, and every
  // NUL then the unshowable mark. A name holds no NUL of its own.
  marked_.clear();
  while (!name.empty()) {
    Utf8Prefix p = utf8_prefix(name);
    std::string_view c = name.substr(0, p.length);
    if (p.kind != Utf8Kind::whole) {
      marked_.append(p.length, '\0');
    } else if (must_not_show(p.length == 1 ? static_cast<unsigned char>(c[0]) : code_point(c))) {
      marked_ += '\0';
    } else {
      marked_ += c;
    }
    name.remove_prefix(p.length);
  }
  piece_.clear();
  to_gbk_.feed(marked_, piece_);
  for (char c : piece_) {
    if (c == '\0') {
      out += unshowable_;
    } else {
      out += c;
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
