#include "support/gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include <stdexcept>

namespace {

std::string convert(std::string_view in, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  std::string out(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  char* dst = out.data();
  std::size_t dst_left = out.size();
  std::size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) throw std::runtime_error("text does not convert");
  out.resize(out.size() - dst_left);
  return out;
}

}  // namespace

std::string gbk(std::string_view utf8_text) { return convert(utf8_text, "UTF-8", "GBK"); }
std::string utf8(std::string_view gbk_bytes) { return convert(gbk_bytes, "GBK", "UTF-8"); }
std::string utf16(std::string_view utf8_text, bool big_endian) {
  return convert(utf8_text, "UTF-8", big_endian ? "UTF-16BE" : "UTF-16LE");
}

namespace {

// GBK bytes as UTF-8, `bad(c)` standing for each byte `c` that starts no
// GBK character there.
template <typename F>
std::string convert_marking(std::string_view gbk_bytes, F bad) {
  iconv_t cd = iconv_open("UTF-8", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  std::string out;
  char* src = const_cast<char*>(gbk_bytes.data());
  std::size_t left = gbk_bytes.size();
  while (left > 0) {
    char buf[256];
    char* dst = buf;
    std::size_t room = sizeof buf;
    std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, dst);
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += bad(static_cast<unsigned char>(*src));
      ++src;
      --left;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

constexpr std::string_view kReplacement = "\uFFFD";

bool is_unshowable(char c) {
  auto u = static_cast<unsigned char>(c);
  return (u < 0x20 && c != '\n' && c != '\t') || u == 0x7F;
}

}  // namespace

std::string readable(std::string_view gbk_bytes) {
  return convert_marking(gbk_bytes, [](unsigned char c) {
    static const char kHex[] = "0123456789abcdef";
    return std::string{'\\', 'x', kHex[c >> 4], kHex[c & 15]};
  });
}

std::string utf8_console_shows(std::string_view gbk_text) {
  std::string out;
  while (true) {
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
  for (char c : utf8_text) {
    if (is_unshowable(c)) {
      out += kReplacement;
    } else {
      out += c;
    }
  }
  return out;
}
