// UTF-16 text, as Notepad's "Unicode" and a spreadsheet's "Unicode Text"
// save a grade book, and the UTF-8 that the record readers take. The
// records are read from the UTF-8 and the files written from it, so a
// UTF-16 grade book follows the rules of a UTF-8 one.
//
// An unpaired surrogate, which no UTF-8 can hold, is carried as the three
// bytes its code point would take (ED A0 80 to ED BF BF, see
// starts_with_surrogate), and written back as the same code unit: what is
// not a character is copied, never replaced.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Stands for a last byte of a UTF-16 file with an odd size: a character cut
// short. No UTF-8 text holds it, and it is no whitespace.
inline constexpr char kCutUnit = '\xFF';

// Decodes UTF-16 to UTF-8 block by block, a character cut by the end of a
// block waiting for the next.
class Utf16Decoder {
 public:
  explicit Utf16Decoder(bool big_endian) : big_endian_(big_endian) {}

  // The most bytes decode() writes for `n` bytes in.
  static constexpr std::size_t room(std::size_t n) { return 3 * ((n + kMaxCarry) / 2) + 1; }
  // The most bytes in whose text fits `size` bytes, at least room(0) (what
  // the bytes carried may make): room(most_in(size)) is at most `size`.
  static constexpr std::size_t most_in(std::size_t size) {
    const std::size_t units = size < 1 ? 0 : (size - 1) / 3;
    return 2 * units < kMaxCarry ? 0 : 2 * units - kMaxCarry;
  }

  // Writes the UTF-8 of `in` at `out`, which has room(in.size()) bytes
  // apart from `in`, and returns its end. A code
  // unit cut by the end of `in`, and a high surrogate there, wait for the
  // next call; with `last` nothing comes after `in`: then a high surrogate
  // waiting is unpaired, and a lone byte is kCutUnit.
  char* decode(std::string_view in, bool last, char* out);

 private:
  static constexpr std::size_t kMaxCarry = 3;  // a high surrogate and one byte
  // decode() of the `n` bytes at `p`, with nothing carried; sets `used` to
  // the bytes taken (all of them when `last`).
  char* decode_run(const unsigned char* p, std::size_t n, bool last, char* out,
                   std::size_t& used) const;

  bool big_endian_;
  unsigned char carry_[kMaxCarry] = {};
  std::size_t carried_ = 0;
};

// Appends the UTF-16 of `utf8` to `out`. A surrogate carried as
// starts_with_surrogate describes becomes its code unit again; any other
// byte that is not part of a UTF-8 character (the program writes none)
// becomes U+FFFD.
void append_utf16(std::string_view utf8, bool big_endian, std::string& out);
