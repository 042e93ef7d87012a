/*
 * Converts text between UTF-8, GBK and UTF-16 through iconv, giving a private-use character to
 * each two-byte GBK code that iconv refuses. One conversion loop serves every direction: where
 * iconv stops, it asks a callback to supply the conversion or give up. The callbacks for GBK share
 * a table built once, on first use, from iconv's own refusals. The strict conversions throw on
 * text that does not convert; the readable and console forms put a mark in place of each bad byte.
 */
#include "support/gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <stdexcept>
#include <vector>

#include "text/utf8.h"

namespace {

// One two-byte code as iconv's GBK takes it: whether it is one character.
bool iconv_takes(iconv_t cd, unsigned char lead, unsigned char trail) {
  // Null buffers put the descriptor back in its initial state, so a code refused earlier cannot
  // affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[] = {static_cast<char>(lead), static_cast<char>(trail)};
  char out[16];
  char* src = in;
  std::size_t left = 2;
  char* dst = out;
  std::size_t room = sizeof out;
  return iconv(cd, &src, &left, &dst, &room) != static_cast<std::size_t>(-1) && left == 0;
}

// Two maps that mirror each other, keyed by lead << 8 | trail (bytes AA A1 are 0xAAA1) and by code
// point.
struct PrivateUse {
  std::map<unsigned, char16_t> of_code;
  std::map<char32_t, unsigned> of_point;
};

const PrivateUse& private_use() {
  static const PrivateUse table = [] {
    iconv_t cd = iconv_open("UTF-16LE", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    struct Area {
      unsigned first_lead, last_lead, first_trail, last_trail;
    };
    // The user-defined areas first, then every code.
    const Area areas[] = {
        {0xAA, 0xAF, 0xA1, 0xFE},
        {0xF8, 0xFE, 0xA1, 0xFE},
        {0xA1, 0xA7, 0x40, 0xA0},
        {0x81, 0xFE, 0x40, 0xFE},
    };
    PrivateUse t;
    // Numbers are handed out in the order of the areas, so reordering them changes the mapping. If
    // iconv refuses the whole first area, its 6 leads times 94 trails take U+E000 to U+E233 and
    // the second starts at U+E234.
    char16_t next = 0xE000;
    for (const Area& a : areas) {
      for (unsigned lead = a.first_lead; lead <= a.last_lead; ++lead) {
        for (unsigned trail = a.first_trail; trail <= a.last_trail; ++trail) {
          const unsigned code = lead << 8 | trail;
          // 0x7F is no trail byte in GBK. The last area overlaps the others, and a code already
          // numbered keeps its first number.
          if (trail == 0x7F || t.of_code.count(code) != 0) continue;
          if (iconv_takes(cd, static_cast<unsigned char>(lead),
                          static_cast<unsigned char>(trail))) {
            continue;
          }
          t.of_code[code] = next;
          t.of_point[next] = code;
          ++next;
        }
      }
    }
    iconv_close(cd);
    return t;
  }();
  return table;
}

// `in` from `from` to `to` by iconv; where iconv stops, `stuck` is asked
// for what the bytes there are: it returns how many of them it took
// (appending their conversion), or 0 when they convert to nothing.
template <typename F>
std::string convert_with(std::string_view in, const char* from, const char* to, F stuck) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  std::string out;
  while (!in.empty()) {
    char buf[256];
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    char* dst = buf;
    std::size_t room = sizeof buf;
    std::size_t r = iconv(cd, &src, &left, &dst, &room);
    // Appended before the result is looked at: iconv keeps what it converted before stopping.
    // E2BIG only means that buf is full, and the loop goes on with the rest.
    out.append(buf, dst);
    in.remove_prefix(in.size() - left);
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      std::size_t n = stuck(in, out);
      if (n == 0) {
        iconv_close(cd);
        throw std::runtime_error("text does not convert");
      }
      in.remove_prefix(n);
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

// Takes the private-use character at the start of GBK `in`; the bytes taken.
std::size_t private_use_gbk_to_utf8(std::string_view in, std::string& out) {
  if (in.size() < 2) return 0;
  char16_t cp =
      private_use_of(static_cast<unsigned char>(in[0]), static_cast<unsigned char>(in[1]));
  if (cp == 0) return 0;
  char bytes[kMaxUtf8Bytes];
  out.append(bytes, utf8_encode(cp, bytes));
  return 2;
}

// GBK bytes as UTF-8, `bad(c)` standing for each byte `c` that starts no
// GBK character there.
template <typename F>
std::string convert_marking(std::string_view gbk_bytes, F bad) {
  // Only one byte is marked, so the next is tried afresh: in 0x81 '1' the lead is marked and the
  // digit stays.
  return convert_with(gbk_bytes, "GBK", "UTF-8", [&bad](std::string_view in, std::string& out) {
    std::size_t n = private_use_gbk_to_utf8(in, out);
    if (n != 0) return n;
    out += bad(static_cast<unsigned char>(in[0]));
    return std::size_t{1};
  });
}

constexpr std::string_view kReplacement = "\uFFFD";

bool is_unshowable(char c) {
  // Unsigned first, or bytes from 0x80 up could be negative and count as control characters.
  auto u = static_cast<unsigned char>(c);
  return (u < 0x20 && c != '\n' && c != '\t') || u == 0x7F;
}

}  // namespace

char16_t private_use_of(unsigned char lead, unsigned char trail) {
  const auto& t = private_use().of_code;
  auto it = t.find(static_cast<unsigned>(lead << 8 | trail));
  return it == t.end() ? char16_t{0} : it->second;
}

unsigned gbk_of_private_use(char32_t cp) {
  const auto& t = private_use().of_point;
  auto it = t.find(cp);
  return it == t.end() ? 0 : it->second;
}

std::string gbk(std::string_view utf8_text) {
  return convert_with(utf8_text, "UTF-8", "GBK", [](std::string_view in, std::string& out) {
    Utf8Prefix p = utf8_prefix(in);
    // Broken UTF-8, or a character with no GBK code such as an emoji, ends in the throw.
    if (p.kind != Utf8Kind::whole) return std::size_t{0};
    unsigned code = gbk_of_private_use(utf8_code_point(in, p.length));
    if (code == 0) return std::size_t{0};
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
    return p.length;
  });
}

std::string utf8(std::string_view gbk_bytes) {
  return convert_with(gbk_bytes, "GBK", "UTF-8", private_use_gbk_to_utf8);
}

std::string utf16(std::string_view utf8_text, bool big_endian) {
  return convert_with(utf8_text, "UTF-8", big_endian ? "UTF-16BE" : "UTF-16LE",
                      [](std::string_view, std::string&) { return std::size_t{0}; });
}

std::string readable(std::string_view gbk_bytes) {
  return convert_marking(gbk_bytes, [](unsigned char c) {
    static const char kHex[] = "0123456789abcdef";
    return std::string{'\\', 'x', kHex[c >> 4], kHex[c & 15]};
  });
}

std::string utf8_console_shows(std::string_view gbk_text) {
  std::string out;
  while (true) {
    // Cutting here splits no GBK character, since trail bytes start at 0x40 and skip 0x7F.
    auto end = std::find_if(gbk_text.begin(), gbk_text.end(), is_unshowable);
    auto n = static_cast<std::size_t>(end - gbk_text.begin());
    out += convert_marking(gbk_text.substr(0, n), [](unsigned char) { return kReplacement; });
    if (n == gbk_text.size()) return out;
    out += kReplacement;
    gbk_text.remove_prefix(n + 1);
  }
}

std::string utf8_console_shows_utf8(std::string_view utf8_text) {
  std::string out;
  // Bytes of multi-byte characters are all 0x80 or more, so they pass unchanged, as does malformed
  // UTF-8.
  for (char c : utf8_text) {
    if (is_unshowable(c)) {
      out += kReplacement;
    } else {
      out += c;
    }
  }
  return out;
}
