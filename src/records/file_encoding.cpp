#include "records/file_encoding.h"

#include "text/utf8.h"

namespace {

// The euro sign, the one character beyond ASCII that GBK holds in one byte.
constexpr std::string_view kEuro = "\xE2\x82\xAC";

constexpr std::size_t kPaddedWidth = 4;

// CJK ideographs: the unified ones and their first extension.
constexpr bool is_ideograph(char32_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF);
}
// The characters of Chinese and Japanese text beside them: CJK punctuation,
// kana and the full-width forms.
constexpr bool is_east_asian(char32_t c) {
  return (c >= 0x3000 && c <= 0x30FF) || (c >= 0xFF00 && c <= 0xFFEF) || is_ideograph(c);
}

}  // namespace

FileForm detect_file_form(std::string_view start, bool whole) {
  if (start.starts_with(kUtf16LeBom)) return {FileEncoding::utf16, true, false};
  if (start.starts_with(kUtf16BeBom)) return {FileEncoding::utf16, true, true};
  if (start.starts_with(kUtf8Bom)) return {FileEncoding::utf8, true};
  // Only the end of what is looked at can cut a character; the end of the
  // file cannot.
  const bool cut = !whole || start.size() > kEncodingProbeBytes;
  start = start.substr(0, kEncodingProbeBytes);
  // GBK bytes can be well-formed UTF-8 by chance, but then mostly of other
  // scripts (岑光春 reads as a Batak and a Tifinagh letter), while a Chinese
  // grade book in UTF-8 is mostly Chinese text.
  std::size_t ideographs = 0, east_asian = 0, other_wide = 0;
  for (std::size_t i = 0; i < start.size();) {
    if (static_cast<unsigned char>(start[i]) < 0x80) {
      ++i;
      continue;
    }
    Utf8Prefix p = utf8_prefix(start.substr(i));
    if (p.kind == Utf8Kind::cut && cut) break;
    if (p.kind != Utf8Kind::whole) return {};
    const char32_t c = utf8_code_point(start.substr(i), p.length);
    i += p.length;
    if (c < 0x800) continue;  // accented letters, Greek, Cyrillic: neither side
    ideographs += is_ideograph(c);
    ++(is_east_asian(c) ? east_asian : other_wide);
  }
  return ideographs >= 1 && east_asian > other_wide ? FileForm{FileEncoding::utf8, false}
                                                    : FileForm{};
}

std::size_t gbk_length(std::string_view utf8_name, bool surrogates) {
  std::size_t n = 0;
  while (!utf8_name.empty()) {
    Utf8Prefix p = surrogates && starts_with_surrogate(utf8_name) ? Utf8Prefix{3, Utf8Kind::whole}
                                                                  : utf8_prefix(utf8_name);
    if (p.kind != Utf8Kind::whole) {
      n += p.length;
    } else if (p.length == 1 || utf8_name.starts_with(kEuro)) {
      n += 1;
    } else {
      n += 2;
    }
    utf8_name.remove_prefix(p.length);
  }
  return n;
}

bool name_fits(FileEncoding e, std::string_view name) {
  if (name.size() > name_token_limit(e)) return false;
  return e == FileEncoding::gbk || gbk_length(name, e == FileEncoding::utf16) <= kMaxNameBytes;
}

std::size_t name_padding(FileEncoding e, std::string_view name) {
  std::size_t width =
      e == FileEncoding::gbk ? name.size() : gbk_length(name, e == FileEncoding::utf16);
  return width < kPaddedWidth ? kPaddedWidth - width : 0;
}
