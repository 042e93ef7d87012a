// GBK to UTF-8 at the speed of a copy: ASCII passes through sixteen bytes
// at a time, and each GBK character is looked up in a table of UTF-8 forms
// filled from the table of GBK characters (gbk_unicode.h), once per
// character, the first time the character is met.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "text/utf8.h"

namespace encoding {

class GbkToUtf8 {
 public:
  GbkToUtf8() = default;
  GbkToUtf8(const GbkToUtf8&) = delete;
  GbkToUtf8& operator=(const GbkToUtf8&) = delete;

  // Appends the UTF-8 form of `gbk` to `out`: a byte that starts no GBK
  // character, or a lead byte whose trail byte does not fit (or is missing
  // at the end of the text), becomes U+FFFD and the rest goes on.
  void convert(std::string_view gbk, std::string& out);
  // The same at `out`, which has room for kRoomPerByte bytes a byte of `gbk`
  // and kRoomPerByte more; returns the end. For a name, without a copy.
  static constexpr std::size_t kRoomPerByte = kMaxUtf8Bytes;
  char* convert(std::string_view gbk, char* out) {
    // A name: a few characters, each ASCII or a pair from the table, one
    // look-up a pair; anything else, or a pair not met before, takes the
    // rest out of line.
    const auto* p = reinterpret_cast<const unsigned char*>(gbk.data());
    const unsigned char* const end = p + gbk.size();
    const Entry* table = entries_.get();
    while (p < end) {
      if (*p < 0x80) {
        *out++ = static_cast<char>(*p++);
        continue;
      }
      if (end - p < 2 || table == nullptr) break;
      Entry e = table[entry_index(p)];
      if ((e >> 40 & 0xF) != 2) break;
      out = put_entry(e, out);
      p += 2;
    }
    if (p == end) return out;
    return convert_rest(std::string_view(reinterpret_cast<const char*>(p),
                                         static_cast<std::size_t>(end - p)),
                        out);
  }

 private:
  // What a byte of 0x80 or above and the byte after it become: 0 while not
  // looked up; else the UTF-8 bytes (the first lowest, U+FFFD for a byte
  // that starts no character), their count from bit 32 and the GBK bytes
  // taken (1 or 2) from bit 40.
  using Entry = std::uint64_t;
  static constexpr std::size_t kEntries = 128 * 256;
  // Where the entry of the byte at `p` (0x80 or above) and the next one is.
  static std::size_t entry_index(const unsigned char* p) { return (p[0] - 0x80u) * 256 + p[1]; }

  // The entry for the bytes at `p`, the last of the text before `end`,
  // looked up and kept in the table when there is a byte after `p`.
  Entry look_up_at(const unsigned char* p, const unsigned char* end);
  // The same, taken from the table when it is there.
  Entry entry_at(const unsigned char* p, const unsigned char* end) {
    Entry e = 0;
    if (!entries_ || end - p < 2 || (e = entries_[entry_index(p)]) == 0) {
      e = look_up_at(p, end);
    }
    return e;
  }
  // Writes the UTF-8 bytes of `e` at `dst` (room for kRoomPerByte) and returns their end.
  static char* put_entry(Entry e, char* dst) {
    // All four bytes written, the character's kept: the next write goes over the rest.
    auto bytes = static_cast<std::uint32_t>(e);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap32(bytes);
    std::memcpy(dst, &bytes, 4);
    return dst + (e >> 32 & 0xF);
  }
  // convert() of what the table does not have yet, piece by piece.
  char* convert_rest(std::string_view gbk, char* out);
  // The entry for all of `gbk` when it is one character; 0 otherwise.
  Entry character(std::string_view gbk);
  // U+FFFD, for one byte.
  static constexpr Entry kReplacementEntry =
      Entry{static_cast<unsigned char>(kUtf8Replacement[0])} |
      Entry{static_cast<unsigned char>(kUtf8Replacement[1])} << 8 |
      Entry{static_cast<unsigned char>(kUtf8Replacement[2])} << 16 |
      Entry{kUtf8Replacement.size()} << 32 | Entry{1} << 40;
  // Converts the start of `gbk`, a piece of it, into `dst` (room for
  // kRoomPerByte bytes a byte of the piece and its last character), removes
  // what it took from `gbk` and returns the bytes written.
  std::size_t convert_piece(std::string_view& gbk, char* dst);
  // Room for a piece: a byte becomes at most kRoomPerByte bytes, the last
  // character may take a byte past the piece, and a copy of ASCII may end
  // past the last character.
  static constexpr std::size_t kPiece = 1 << 12;
  static constexpr std::size_t kPieceRoom = kRoomPerByte * (kPiece + 1) + 8;

  // By the first byte and the next, made when first needed: one block, so
  // that an entry is one load away.
  std::unique_ptr<Entry[]> entries_;
  std::unique_ptr<char[]> piece_;  // for a string's conversion
};

}  // namespace encoding
