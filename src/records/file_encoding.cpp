#include "records/file_encoding.h"

#include "console/utf8.h"

namespace {

// The euro sign, the one character beyond ASCII that GBK holds in one byte.
constexpr std::string_view kEuro = "\xE2\x82\xAC";

constexpr std::size_t kPaddedWidth = 4;

}  // namespace

FileForm detect_file_form(std::string_view start, bool whole) {
  if (start.starts_with(kUtf16LeBom)) return {FileEncoding::utf16, true, false};
  if (start.starts_with(kUtf16BeBom)) return {FileEncoding::utf16, true, true};
  if (start.starts_with(kUtf8Bom)) return {FileEncoding::utf8, true};
  // Only the end of what is looked at can cut a character; the end of the
  // file cannot.
  const bool cut = !whole || start.size() > kEncodingProbeBytes;
  start = start.substr(0, kEncodingProbeBytes);
  unsigned three_byte = 0;
  for (std::size_t i = 0; i < start.size();) {
    if (static_cast<unsigned char>(start[i]) < 0x80) {
      ++i;
      continue;
    }
    Utf8Prefix p = utf8_prefix(start.substr(i));
    if (p.kind == Utf8Kind::cut && cut) break;
    if (p.kind != Utf8Kind::whole) return {};
    three_byte += p.length == 3;
    i += p.length;
  }
  return three_byte >= 2 ? FileForm{FileEncoding::utf8, false} : FileForm{};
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
