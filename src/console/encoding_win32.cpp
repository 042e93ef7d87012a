// The conversions with the Win32 functions, GBK being code page 936. They
// convert whole runs and take the text apart only where a run fails; what
// a byte that does not convert is worth (U+FFFD, a NUL, or the start of a
// character still to come) is decided here, as in the iconv version.
#include <stdexcept>

#include "console/code_page_windows.h"
#include "console/encoding.h"
#include "console/utf8.h"

namespace encoding {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

void require_gbk() {
  if (!IsValidCodePage(kGbkCodePage)) throw std::runtime_error("code page 936 is not installed");
}

constexpr bool is_gbk_lead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
constexpr bool is_gbk_trail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Length of the GBK character at the start of `s` (not empty): 1 for
// ASCII, 2 for a lead and a trail byte, 0 for a byte that starts none.
std::size_t gbk_char_length(std::string_view s) {
  auto c = static_cast<unsigned char>(s[0]);
  if (c < 0x80) return 1;
  if (is_gbk_lead(c) && s.size() >= 2 && is_gbk_trail(static_cast<unsigned char>(s[1]))) return 2;
  return 0;
}

// Appends the UTF-8 form of `gbk` when all of it converts; false otherwise.
bool append_gbk_as_utf8(std::string_view gbk, std::string& out) {
  std::wstring wide = to_utf16(gbk, kGbkCodePage, MB_ERR_INVALID_CHARS);
  if (wide.empty()) return false;
  out += from_utf16(wide, CP_UTF8);
  return true;
}

// The GBK form of one whole UTF-8 character; empty when GBK has none.
std::string utf8_char_as_gbk(std::string_view utf8) {
  bool lossy = false;
  std::string gbk = from_utf16(to_utf16(utf8, CP_UTF8), kGbkCodePage, &lossy);
  return lossy ? std::string() : gbk;
}

}  // namespace

struct GbkToUtf8::Impl {};

GbkToUtf8::GbkToUtf8() : impl_(std::make_unique<Impl>()) { require_gbk(); }
GbkToUtf8::~GbkToUtf8() = default;

void GbkToUtf8::convert(std::string_view gbk, std::string& out) {
  while (!gbk.empty()) {
    // The run of bytes shaped as GBK characters, converted at once.
    std::size_t run = 0;
    for (std::size_t n; run < gbk.size() && (n = gbk_char_length(gbk.substr(run))) != 0;) run += n;
    if (run > 0 && !append_gbk_as_utf8(gbk.substr(0, run), out)) {
      // A pair that GBK leaves unassigned: the characters before it one by
      // one, then it is taken as a lone lead byte.
      const std::size_t end = run;
      run = 0;
      while (run < end) {
        std::size_t n = gbk_char_length(gbk.substr(run));
        if (n == 1) {
          out += gbk[run];
        } else if (!append_gbk_as_utf8(gbk.substr(run, n), out)) {
          break;
        }
        run += n;
      }
    }
    gbk.remove_prefix(run);
    if (gbk.empty()) return;
    // A byte that starts no GBK character, or a lead byte whose trail byte
    // does not fit (or is missing at the end of the text).
    out += kReplacement;
    gbk.remove_prefix(1);
  }
}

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
