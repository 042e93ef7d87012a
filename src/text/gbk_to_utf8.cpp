#include "text/gbk_to_utf8.h"

#include <bit>
#include <cstring>

#include "text/gbk_unicode.h"
#include "text/utf8.h"
#include "text/byte_scan.h"

namespace encoding {

using byte_scan::copy_ascii;

GbkToUtf8::Entry GbkToUtf8::character(std::string_view gbk) {
  auto byte = [gbk](std::size_t i) { return static_cast<unsigned char>(gbk[i]); };
  char16_t cp = 0;
  if (gbk.size() == 1 && byte(0) == kGbkEuro) cp = kEuroSign;
  if (gbk.size() == 2) cp = gbk_to_unicode(byte(0), byte(1));
  if (cp == 0) return 0;
  char utf8[kMaxUtf8Bytes] = {};
  std::size_t n = utf8_encode(cp, utf8);
  Entry e = Entry{n} << 32 | Entry{gbk.size()} << 40;
  for (std::size_t i = 0; i < n; ++i) e |= Entry{static_cast<unsigned char>(utf8[i])} << (8 * i);
  return e;
}

GbkToUtf8::Entry GbkToUtf8::look_up_at(const unsigned char* p, const unsigned char* end) {
  const bool pair = end - p >= 2;
  const char bytes[] = {static_cast<char>(p[0]), static_cast<char>(pair ? p[1] : 0)};
  // A byte that is a character alone never starts a pair; a byte that
  // starts no character becomes U+FFFD on its own.
  Entry e = character(std::string_view(bytes, 1));
  if (e == 0 && pair) e = character(std::string_view(bytes, 2));
  if (e == 0) e = kReplacementEntry;
  if (pair) {
    if (!entries_) entries_ = std::make_unique<Entry[]>(kEntries);
    entries_[entry_index(p)] = e;
  }
  return e;
}

std::size_t GbkToUtf8::convert_piece(std::string_view& gbk, char* dst) {
  const auto* p = reinterpret_cast<const unsigned char*>(gbk.data());
  const unsigned char* const end = p + gbk.size();
  const unsigned char* const stop = gbk.size() > kPiece ? p + kPiece : end;
  char* const start = dst;
  while (p < stop) {
    if (*p < 0x80) {
      p = copy_ascii(p, stop, dst);
      continue;
    }
    // A run of characters, each from the table.
    do {
      Entry e = entry_at(p, end);
      dst = put_entry(e, dst);
      p += e >> 40 & 0xF;
    } while (p < stop && *p >= 0x80);
  }
  gbk.remove_prefix(
      static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(gbk.data())));
  return static_cast<std::size_t>(dst - start);
}

void GbkToUtf8::convert(std::string_view gbk, std::string& out) {
  // A piece at a time, so that its UTF-8 stays in the cache on its way
  // into the string.
  if (!piece_) piece_ = std::make_unique<char[]>(kPieceRoom);
  while (!gbk.empty()) out.append(piece_.get(), convert_piece(gbk, piece_.get()));
}

char* GbkToUtf8::convert_rest(std::string_view gbk, char* out) {
  while (!gbk.empty()) out += convert_piece(gbk, out);
  return out;
}

}  // namespace encoding
