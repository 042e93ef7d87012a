// Names of a UTF-8 grade book at the console: a stored name is shown
// through GBK, as the console would show the GBK text, or straight in
// UTF-8 on a UTF-8 console; a typed one (GBK) is compared and stored as
// UTF-8.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "text/byte_scan.h"
#include "text/gbk_to_utf8.h"
#include "text/utf8_to_gbk.h"

class Utf8BookNames {
 public:
  // `unshowable` is what a byte or character that must not be shown is
  // written as (the console's replacement, control_bytes.h). With `surrogates` (a UTF-16 file's
  // names), an unpaired surrogate carried as starts_with_surrogate describes is one character that
  // GBK cannot hold.
  explicit Utf8BookNames(std::string_view unshowable, bool surrogates = false);

  // Appends the GBK text that shows `name`. A character that GBK cannot
  // hold, a control character (C0 or C1), a bidirectional override or
  // isolate and each byte that is not part of a UTF-8 character are shown
  // as `unshowable`.
  void show(std::string_view name, std::string& out);

  // Appends what a UTF-8 console shows for `name`: the bytes that its GBK
  // text (show) becomes there, `unshowable` standing for the same parts.
  void show_utf8(std::string_view name, std::string& out);
  // Length of the start of `name` that a UTF-8 console shows as it is
  // (show_utf8 copies it); all of a clean name.
  std::size_t shown_as_is(std::string_view name) {
    // Three-byte characters in the set, as most names are, here; anything
    // else out of line. A character in the set is well-formed but for an
    // overlong form, which the bound refuses.
    const auto* s = reinterpret_cast<const unsigned char*>(name.data());
    std::size_t i = 0;
    while (name.size() - i >= 3 && (s[i] & 0xF0) == 0xE0 && (s[i + 1] & 0xC0) == 0x80 &&
           (s[i + 2] & 0xC0) == 0x80 && three_byte_in_set(s + i)) {
      i += 3;
    }
    return i == name.size() ? i : shown_as_is_from(name, i);
  }

  // shown_as_is(name) == n for the `n` bytes (at most 16) at `p`, from
  // which 16 are readable: names of printable ASCII and of three-byte
  // characters met before are checked at once, the others as shown_as_is.
  bool shown_whole(const char* p, std::size_t n) {
    const byte_scan::Utf8Classes c = byte_scan::utf8_classes(p);
    const unsigned all = (1U << n) - 1;
    unsigned lead = c.lead3 & all;
    const unsigned follows = lead << 1 | lead << 2;
    const unsigned rest = all & ~(lead | follows);
    if (((follows & ~(c.follow & all)) | (rest & ~c.printable)) != 0) {
      return shown_as_is({p, n}) == n;
    }
    if (lead == 0) return true;
    const std::uint64_t* set = as_is_.get();
    if (set == nullptr) return shown_as_is({p, n}) == n;
    // The bit of a character is bit (its third byte's six) of word (its
    // first two bytes' ten); words from 32 on are those from U+0800 on.
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    std::uint64_t in = 1;
    do {
      const auto i = static_cast<unsigned>(std::countr_zero(lead));
      const unsigned word = (s[i] & 0x0Fu) << 6 | (s[i + 1] & 0x3Fu);
      in &= std::uint64_t{word >= 32} & set[word] >> (s[i + 2] & 0x3F);
      lead &= lead - 1;
    } while (lead != 0);
    return in != 0 || shown_as_is({p, n}) == n;
  }

  // Appends the UTF-8 form of a typed name (GBK). A byte that is not part
  // of a GBK character is kept as it is, to be compared as a byte; returns
  // false when there was one.
  bool from_console(std::string_view gbk, std::string& out);

 private:
  bool three_byte_in_set(const unsigned char* c) const {
    std::uint32_t cp = (c[0] & 0x0Fu) << 12 | (c[1] & 0x3Fu) << 6 | (c[2] & 0x3Fu);
    return cp >= 0x800 && in_as_is(cp);
  }
  bool in_as_is(std::uint32_t cp) const {
    return as_is_ && (as_is_[cp / 64] >> (cp % 64) & 1) != 0;
  }
  // shown_as_is() of the rest of `name`, from `i` on.
  std::size_t shown_as_is_from(std::string_view name, std::size_t i);
  // show() or show_utf8().
  void show_in(std::string_view name, std::string& out, bool utf8);
  // Append what the console shows for the whole character `c` (not ASCII)
  // in GBK or in UTF-8; false, with nothing appended, when it is not to be
  // shown.
  bool append_shown_gbk(std::string_view c, std::string& out);
  bool append_shown_utf8(std::string_view c, std::string& out);
  // Appends the GBK form of the whole character `c` (code point `cp`, not
  // ASCII); false, with nothing appended, when GBK cannot hold it.
  bool append_gbk(std::string_view c, std::uint32_t cp, std::string& out);
  // Appends the UTF-8 of the GBK form of `c`, what a UTF-8 console shows
  // for it; false when it is not to be shown.
  bool utf8_of(std::string_view c, std::uint32_t cp, std::string& utf8);
  // utf8_of_'s entry for `c` (below U+10000), asked at first use; 0 when
  // it cannot be kept.
  std::uint32_t utf8_entry(std::string_view c, std::uint32_t cp);

  encoding::Utf8ToGbk to_gbk_;
  encoding::GbkToUtf8 to_utf8_;
  std::string unshowable_;
  bool surrogates_;
  // What the converter made of each character below U+10000, so that it
  // is asked once per character: 0 while not asked; else bit 31, the GBK
  // byte count from bit 24 (0: GBK cannot hold it) and the bytes, the first
  // lowest. Made at the first character that is not ASCII.
  std::unique_ptr<std::uint32_t[]> gbk_of_;
  // The same for the UTF-8 of each character's GBK form (a count of 0: not
  // to be shown).
  std::unique_ptr<std::uint32_t[]> utf8_of_;
  // A bit for each character of utf8_of_ that is shown as itself: a name's
  // check looks at 8 KiB, not 256.
  std::unique_ptr<std::uint64_t[]> as_is_;
  std::string piece_;
};
