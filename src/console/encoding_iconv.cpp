// The conversions with iconv(3). iconv stops at the first byte it cannot
// convert; what that byte is worth (U+FFFD, a NUL, or the start of a
// character still to come) is decided here.
#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "console/encoding.h"
#include "console/utf8.h"

namespace encoding {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("no conversion from ") + from + " to " + to);
    }
  }
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // Appends the conversion of the longest prefix of `in` that converts to
  // `out`; returns the length of that prefix.
  std::size_t convert(std::string_view in, std::string& out) {
    // iconv does not write through its input pointer; it is only declared
    // without const.
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    while (left > 0) {
      std::size_t old = out.size();
      // Room for twice the input: a two-byte GBK character is three bytes
      // in UTF-8, and UTF-8 never grows into GBK. E2BIG grows it anyway.
      out.resize(old + 2 * left + 8);
      char* dst = out.data() + old;
      std::size_t room = out.size() - old;
      std::size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.resize(out.size() - room);
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) break;
    }
    return in.size() - left;
  }

 private:
  iconv_t cd_;
};

}  // namespace

struct GbkToUtf8::Impl {
  Iconv cd{"UTF-8", "GBK"};
};

GbkToUtf8::GbkToUtf8() : impl_(std::make_unique<Impl>()) {}
GbkToUtf8::~GbkToUtf8() = default;

void GbkToUtf8::convert(std::string_view gbk, std::string& out) {
  while (true) {
    gbk.remove_prefix(impl_->cd.convert(gbk, out));
    if (gbk.empty()) return;
    // A byte that starts no GBK character, or a lead byte whose trail byte
    // does not fit (or is missing at the end of the text).
    out += kReplacement;
    gbk.remove_prefix(1);
  }
}

struct Utf8ToGbk::Impl {
  Iconv cd{"GBK", "UTF-8"};
};

Utf8ToGbk::Utf8ToGbk() : impl_(std::make_unique<Impl>()) {}
Utf8ToGbk::~Utf8ToGbk() = default;

// iconv stops at a character it cannot convert, ill-formed, cut or not in GBK.
std::size_t Utf8ToGbk::convert_prefix(Impl& impl, std::string_view utf8, std::string& out) {
  return impl.cd.convert(utf8, out);
}

}  // namespace encoding
