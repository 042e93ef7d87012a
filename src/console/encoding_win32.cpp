// The conversions with the Win32 functions, GBK being code page 936. What
// a byte that does not convert is worth (a NUL, or the start of a
// character still to come) is decided here, as in the iconv version;
// output goes through the table of GBK characters, which Windows fills one
// character at a time.
#include <stdexcept>

#include "console/code_page_windows.h"
#include "console/encoding.h"
#include "console/gbk_table.h"
#include "console/utf8.h"

namespace encoding {

namespace {

void require_gbk() {
  if (!IsValidCodePage(kGbkCodePage)) throw std::runtime_error("code page 936 is not installed");
}

// Length of the GBK character at the start of `s` (not empty): 1 for
// ASCII, 2 for a lead and a trail byte, 0 for a byte that starts none.
std::size_t gbk_char_length(std::string_view s) {
  auto c = static_cast<unsigned char>(s[0]);
  if (c < 0x80) return 1;
  if (is_gbk_lead(c) && s.size() >= 2 && is_gbk_trail(static_cast<unsigned char>(s[1]))) return 2;
  return 0;
}

// The GBK form of one whole UTF-8 character; empty when GBK has none.
std::string utf8_char_as_gbk(std::string_view utf8) {
  bool lossy = false;
  std::string gbk = from_utf16(to_utf16(utf8, CP_UTF8), kGbkCodePage, &lossy);
  return lossy ? std::string() : gbk;
}

}  // namespace

// Each GBK character is converted once, by Windows, and then taken from
// the table. A character is a lead and a trail byte, or the lone byte 0x80,
// which code page 936 (like glibc's GBK) takes for the euro sign; no other
// lone byte of 0x80 or above is one.
struct GbkToUtf8::Impl : GbkTable {
  std::size_t look_up(std::string_view gbk, char* utf8) override {
    const bool euro = gbk == "\x80";
    if (!euro && (gbk.size() != 2 || gbk_char_length(gbk) != 2)) return 0;
    std::wstring wide = to_utf16(gbk, kGbkCodePage, MB_ERR_INVALID_CHARS);
    if (wide.size() != 1) return 0;
    std::string u = from_utf16(wide, CP_UTF8);
    if (u.size() > kMaxUtf8) return 0;
    u.copy(utf8, u.size());
    return u.size();
  }
};

GbkToUtf8::GbkToUtf8() : impl_(std::make_unique<Impl>()) { require_gbk(); }
GbkToUtf8::~GbkToUtf8() = default;

void GbkToUtf8::convert(std::string_view gbk, std::string& out) { impl_->convert(gbk, out); }
void GbkToUtf8::convert(std::string_view gbk, BlockWriter& out) { impl_->convert(gbk, out); }
char* GbkToUtf8::convert(std::string_view gbk, char* out) { return impl_->convert(gbk, out); }

struct Utf8ToGbk::Impl {};

Utf8ToGbk::Utf8ToGbk() : impl_(std::make_unique<Impl>()) { require_gbk(); }
Utf8ToGbk::~Utf8ToGbk() = default;

std::size_t Utf8ToGbk::convert_prefix(Impl&, std::string_view utf8, std::string& out) {
  std::size_t done = 0;
  while (done < utf8.size()) {
    Utf8Prefix p = utf8_prefix(utf8.substr(done));
    if (p.kind != Utf8Kind::whole) break;
    if (p.length == 1) {
      out += utf8[done];
    } else {
      std::string gbk = utf8_char_as_gbk(utf8.substr(done, p.length));
      if (gbk.empty()) break;
      out += gbk;
    }
    done += p.length;
  }
  return done;
}

}  // namespace encoding
