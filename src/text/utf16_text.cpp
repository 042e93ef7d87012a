/*
 * Turns UTF-16 of either byte order into UTF-8, block by block, and UTF-8 back into UTF-16.
 * decode() first finishes the character whose bytes were carried over from the block before, then
 * decodes the rest in place and carries again what is not yet whole. The last block must be marked
 * as such, since only then is a high surrogate or an odd byte at the end written out. An unpaired
 * surrogate travels as a three-byte form, which append_utf16() turns back into the same unit.
 */
#include "text/utf16_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/byte_scan.h"
#include "text/utf8.h"

namespace {

constexpr bool is_high_surrogate(unsigned u) { return (u & 0xFC00) == 0xD800; }
constexpr bool is_low_surrogate(unsigned u) { return (u & 0xFC00) == 0xDC00; }

// The UTF-8 of code point `c`; a surrogate's is the form that carries it.
char* put_utf8(std::uint32_t c, char* out) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | c >> 6);
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | c >> 12);
    *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | c >> 18);
    *out++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

using byte_scan::ascii_units;
using byte_scan::unit_at;

// Utf16Decoder::decode_run in one byte order.
template <bool kBigEndian>
char* decode_units(const unsigned char* p, std::size_t n, bool last, char* out, std::size_t& used) {
  std::size_t i = 0;
  while (n - i >= 2) {
    std::size_t run = ascii_units<kBigEndian>(p + i, n - i, out);
    out += run;
    i += 2 * run;
    // The characters that are not ASCII, one after another: a name's.
    for (; n - i >= 2; i += 2) {
      unsigned u = unit_at<kBigEndian>(p + i);
      // ASCII again: the outer loop goes back to copying runs.
      if (u < 0x80) break;
      if (u < 0x800) {
        *out++ = static_cast<char>(0xC0 | u >> 6);
        *out++ = static_cast<char>(0x80 | (u & 0x3F));
        continue;
      }
      if (is_high_surrogate(u)) {
        if (n - i < 4 && !last) {
          // Its pair may come in the next block.
          used = i;
          return out;
        }
        if (n - i >= 4 && is_low_surrogate(unit_at<kBigEndian>(p + i + 2))) {
          // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          out = put_utf8(0x10000 + ((u - 0xD800) << 10) + (unit_at<kBigEndian>(p + i + 2) - 0xDC00),
                         out);
          // With the loop's own step of two bytes, both units of the pair are passed.
          i += 2;
          continue;
        }
      }
      // Chinese characters, and an unpaired surrogate's form.
      *out++ = static_cast<char>(0xE0 | u >> 12);
      *out++ = static_cast<char>(0x80 | (u >> 6 & 0x3F));
      *out++ = static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  // At most one byte is left here; before the last block it stays unused, for decode() to carry.
  if (last && i < n) {
    *out++ = kCutUnit;
    i = n;
  }
  used = i;
  return out;
}

}  // namespace

char* Utf16Decoder::decode_run(const unsigned char* p, std::size_t n, bool last, char* out,
                               std::size_t& used) const {
  return big_endian_ ? decode_units<true>(p, n, last, out, used)
                     : decode_units<false>(p, n, last, out, used);
}

char* Utf16Decoder::decode(std::string_view in, bool last, char* out) {
  // An empty piece may have no place at all (a default string_view), which
  // no copy may be given.
  static constexpr unsigned char kNothing[1] = {};
  const auto* p = in.empty() ? kNothing : reinterpret_cast<const unsigned char*>(in.data());
  std::size_t n = in.size();
  std::size_t used = 0;
  if (carried_ > 0) {
    // The bytes carried and enough of `in` to end their character, apart.
    unsigned char joined[kMaxCarry + 8];
    std::size_t take = std::min<std::size_t>(n, 8);
    std::memcpy(joined, carry_, carried_);
    std::memcpy(joined + carried_, p, take);
    std::size_t size = carried_ + take;
    // The text ends here only if all of `in` was taken; an empty last block thus still writes out
    // what was carried.
    out = decode_run(joined, size, last && take == n, out, used);
    if (take == n) {
      carried_ = size - used;
      std::memmove(carry_, joined + used, carried_);
      return out;
    }
    // At most three bytes stay undecoded, fewer than were taken from `in`.
    p += used - carried_;
    // With 3 bytes carried, 8 taken and 10 used, 7 are passed, and the eighth is read again from
    // `in`.
    n -= used - carried_;
  }
  out = decode_run(p, n, last, out, used);
  // Three bytes at most, a high surrogate and half a unit; none after the last block, which is
  // used up whole.
  carried_ = n - used;
  std::memcpy(carry_, p + used, carried_);
  return out;
}

void append_utf16(std::string_view utf8, bool big_endian, std::string& out) {
  auto put = [&out, big_endian](std::uint32_t u) {
    char hi = static_cast<char>(u >> 8);
    char lo = static_cast<char>(u & 0xFF);
    out += big_endian ? hi : lo;
    out += big_endian ? lo : hi;
  };
  // Enough for valid text: a character of one to three bytes makes one unit, one of four bytes
  // makes two.
  out.reserve(out.size() + 2 * utf8.size());
  while (!utf8.empty()) {
    auto byte = [utf8](std::size_t i) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[i]));
    };
    if (byte(0) < 0x80) {
      put(byte(0));
      utf8.remove_prefix(1);
      continue;
    }
    // Comes before the general check, since standard UTF-8 allows no surrogates: ED A0 BD gives
    // back D83D.
    if (starts_with_surrogate(utf8)) {
      put(0xD000 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F));
      utf8.remove_prefix(3);
      continue;
    }
    Utf8Prefix p = utf8_prefix(utf8);
    if (p.kind != Utf8Kind::whole) {
      put(kReplacementChar);
    } else {
      static constexpr std::uint32_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
      std::uint32_t c = byte(0) & kLeadBits[p.length];
      for (std::size_t i = 1; i < p.length; ++i) c = c << 6 | (byte(i) & 0x3F);
      if (c < 0x10000) {
        put(c);
      } else {
        // 0x1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D, and its lower ten,
        // 0x200, give DE00.
        put(0xD800 + ((c - 0x10000) >> 10));
        put(0xDC00 + ((c - 0x10000) & 0x3FF));
      }
    }
    utf8.remove_prefix(p.length);
  }
}
