#include "console/utf8_book_names.h"

#include <cstdint>
#include <cstring>

#include "text/byte_scan.h"
#include "text/control_bytes.h"
#include "text/utf8.h"

namespace {

// Characters that would reorder or control what the console shows.
bool must_not_show(std::uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069);
}

using byte_scan::printable_ascii_prefix;

// A character of two or three bytes, the form of every character that
// GBK holds but the euro sign... and of most of the others.
struct BmpChar {
  std::uint32_t cp;
  std::size_t length;  // 0: the start of `s` is no such character
};

// The well-formed two- or three-byte character at the start of `s`.
BmpChar bmp_char(std::string_view s) {
  auto byte = [s](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i]));
  };
  auto follows = [&byte](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
  if (s.size() >= 2 && byte(0) >= 0xC2 && byte(0) < 0xE0 && follows(1)) {
    return {(byte(0) & 0x1F) << 6 | (byte(1) & 0x3F), 2};
  }
  if (s.size() >= 3 && (byte(0) & 0xF0) == 0xE0 && follows(1) && follows(2)) {
    std::uint32_t cp = (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    // Not overlong, not a surrogate.
    if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) return {cp, 3};
  }
  return {0, 0};
}

constexpr std::uint32_t kAsked = 1U << 31;
constexpr std::uint32_t kBmp = 0x10000;

}  // namespace

Utf8BookNames::Utf8BookNames(std::string_view unshowable, bool surrogates)
    : unshowable_(unshowable), surrogates_(surrogates) {}

void Utf8BookNames::show(std::string_view name, std::string& out) { show_in(name, out, false); }

void Utf8BookNames::show_utf8(std::string_view name, std::string& out) { show_in(name, out, true); }

void Utf8BookNames::show_in(std::string_view name, std::string& out, bool utf8) {
  while (true) {
    std::size_t n = utf8 ? shown_as_is(name) : printable_ascii_prefix(name);
    out += name.substr(0, n);
    name.remove_prefix(n);
    if (name.empty()) return;
    if (surrogates_ && starts_with_surrogate(name)) {
      out += unshowable_;
      name.remove_prefix(3);
      continue;
    }
    Utf8Prefix p = utf8_prefix(name);
    std::string_view c = name.substr(0, p.length);
    if (p.kind != Utf8Kind::whole) {
      for (std::size_t i = 0; i < p.length; ++i) out += unshowable_;
    } else if (p.length == 1 || !(utf8 ? append_shown_utf8(c, out) : append_shown_gbk(c, out))) {
      // A lone byte here is a control byte or a delete.
      out += unshowable_;
    }
    name.remove_prefix(p.length);
  }
}

bool Utf8BookNames::append_shown_gbk(std::string_view c, std::string& out) {
  std::uint32_t cp = utf8_code_point(c, c.size());
  return !must_not_show(cp) && append_gbk(c, cp, out);
}

bool Utf8BookNames::append_shown_utf8(std::string_view c, std::string& out) {
  std::uint32_t cp = utf8_code_point(c, c.size());
  std::uint32_t e = cp < kBmp ? utf8_entry(c, cp) : 0;
  if (e == 0) return utf8_of(c, cp, out);
  std::size_t size = e >> 24 & 3;
  for (std::size_t i = 0; i < size; ++i) out += static_cast<char>(e >> (8 * i));
  return size != 0;
}

std::size_t Utf8BookNames::shown_as_is_from(std::string_view name, std::size_t i) {
  while (i < name.size()) {
    if (static_cast<unsigned char>(name[i]) < 0x80) {
      i += printable_ascii_prefix(name.substr(i));
      if (i == name.size() || static_cast<unsigned char>(name[i]) < 0x80) return i;
    }
    // The characters not met yet are asked.
    BmpChar c = bmp_char(name.substr(i));
    if (c.length == 0 ||
        (!in_as_is(c.cp) && (utf8_entry(name.substr(i, c.length), c.cp), !in_as_is(c.cp)))) {
      return i;
    }
    i += c.length;
  }
  return i;
}

bool Utf8BookNames::utf8_of(std::string_view c, std::uint32_t cp, std::string& utf8) {
  std::string gbk;
  if (must_not_show(cp) || !append_gbk(c, cp, gbk)) return false;
  to_utf8_.convert(gbk, utf8);
  return true;
}

std::uint32_t Utf8BookNames::utf8_entry(std::string_view c, std::uint32_t cp) {
  if (!utf8_of_) utf8_of_ = std::make_unique<std::uint32_t[]>(kBmp);
  std::uint32_t& e = utf8_of_[cp];
  if (e != 0) return e;
  std::string utf8;
  if (!utf8_of(c, cp, utf8)) return e = kAsked;
  // Longer than an entry holds: left unkept, to be asked again.
  if (utf8.size() > 3) return 0;
  e = kAsked | static_cast<std::uint32_t>(utf8.size()) << 24;
  if (utf8 == c) {
    if (!as_is_) as_is_ = std::make_unique<std::uint64_t[]>(kBmp / 64);
    as_is_[cp / 64] |= std::uint64_t{1} << (cp % 64);
  }
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    e |= static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[i])) << (8 * i);
  }
  return e;
}

bool Utf8BookNames::append_gbk(std::string_view c, std::uint32_t cp, std::string& out) {
  std::uint32_t* e = nullptr;
  if (cp < kBmp) {
    if (!gbk_of_) gbk_of_ = std::make_unique<std::uint32_t[]>(kBmp);
    e = &gbk_of_[cp];
    if (*e != 0) {
      std::size_t size = (*e >> 24) & 0x7F;
      for (std::size_t i = 0; i < size; ++i) out += static_cast<char>((*e >> (8 * i)) & 0xFF);
      return size != 0;
    }
  }
  // Beyond U+FFFF (emoji, mostly) the converter is asked every time. A
  // whole character becomes its GBK bytes or one NUL.
  piece_.clear();
  to_gbk_.feed(c, piece_);
  const bool held = !piece_.empty() && piece_.find('\0') == std::string::npos;
  if (held) out += piece_;
  if (e != nullptr && (held ? piece_.size() <= 3 : piece_ == std::string_view("\0", 1))) {
    *e = kAsked | static_cast<std::uint32_t>(held ? piece_.size() : 0) << 24;
    for (std::size_t i = 0; held && i < piece_.size(); ++i) {
      *e |= static_cast<std::uint32_t>(static_cast<unsigned char>(piece_[i])) << (8 * i);
    }
  }
  return held;
}

bool Utf8BookNames::from_console(std::string_view gbk, std::string& out) {
  bool whole = true;
  while (!gbk.empty()) {
    auto lead = static_cast<unsigned char>(gbk[0]);
    std::size_t n = 1;
    if (lead < 0x80) {
      out += gbk[0];
    } else {
      if (encoding::is_gbk_lead(lead) && gbk.size() >= 2 &&
          encoding::is_gbk_trail(static_cast<unsigned char>(gbk[1]))) {
        n = 2;
      }
      // One character at a time, so that a byte that does not convert is
      // known and kept.
      piece_.clear();
      to_utf8_.convert(gbk.substr(0, n), piece_);
      if (piece_.find(kUtf8Replacement) == std::string::npos) {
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
