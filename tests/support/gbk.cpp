#include "support/gbk.h"

#include <iconv.h>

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

std::string readable(std::string_view gbk_bytes) {
  iconv_t cd = iconv_open("UTF-8", "GBK");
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
      static const char kHex[] = "0123456789abcdef";
      unsigned char c = static_cast<unsigned char>(*src);
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      ++src;
      --left;
    }
  }
  iconv_close(cd);
  return out;
}
