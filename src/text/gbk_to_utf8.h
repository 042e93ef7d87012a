// GBK to UTF-8 at the speed of a copy: ASCII passes through sixteen bytes
// at a time, and each GBK character is looked up in a table of UTF-8 forms
// filled from the table of GBK characters (gbk_unicode.h), once per
// character, the first time the character is met.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "text/block_writer.h"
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
  // The same into `out`, straight into its block.
  void convert(std::string_view gbk, BlockWriter& out);
  // The same at `out`, which has room for kRoomPerByte bytes a byte of `gbk`
  // and kRoomPerByte more; returns the end. For a name, without a copy.
  static constexpr std::size_t kRoomPerByte = kMaxUtf8Bytes;
  char* convert(std::string_view gbk, char* out);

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
  static char* put_entry(Entry e, char* dst);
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
  static_assert(kPieceRoom <= BlockWriter::kBlock);

  // By the first byte and the next, made when first needed: one block, so
  // that an entry is one load away.
  std::unique_ptr<Entry[]> entries_;
  std::unique_ptr<char[]> piece_;  // for a string's conversion
};

}  // namespace encoding
