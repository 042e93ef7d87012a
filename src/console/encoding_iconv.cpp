// The conversions with iconv(3). iconv stops at the first byte it cannot
// convert; what that byte is worth (a NUL, or the start of a character
// still to come) is decided here. Output goes through the table of GBK
// characters, which iconv fills one character at a time.
#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "console/encoding.h"
#include "console/gbk_table.h"
#include "console/utf8.h"

namespace encoding {

namespace {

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

  // Converts the whole of `in` into `out` (room for `room` bytes) when it
  // is exactly one character; returns the length written, 0 otherwise.
  std::size_t convert_one(std::string_view in, char* out, std::size_t room) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    char* dst = out;
    std::size_t r = iconv(cd_, &src, &left, &dst, &room);
    if (r == static_cast<std::size_t>(-1) || left != 0) return 0;
    // Two bytes that are two characters are not a pair.
    auto n = static_cast<std::size_t>(dst - out);
    return utf8_prefix(std::string_view(out, n)).length == n ? n : 0;
  }

 private:
  iconv_t cd_;
};

}  // namespace

// Each GBK character is looked up once, by iconv, and then taken from the table.
struct GbkToUtf8::Impl : GbkTable {
  Iconv cd{"UTF-8", "GBK"};

  std::size_t look_up(std::string_view gbk, char* utf8) override {
    return cd.convert_one(gbk, utf8, kMaxUtf8);
  }
};

GbkToUtf8::GbkToUtf8() : impl_(std::make_unique<Impl>()) {}
GbkToUtf8::~GbkToUtf8() = default;

void GbkToUtf8::convert(std::string_view gbk, std::string& out) { impl_->convert(gbk, out); }
void GbkToUtf8::convert(std::string_view gbk, BlockWriter& out) { impl_->convert(gbk, out); }
char* GbkToUtf8::convert(std::string_view gbk, char* out) { return impl_->convert(gbk, out); }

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
