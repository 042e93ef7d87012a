// The names of out.txt as the console shows and takes them, and the one
// place that makes a record's console line in the console's encoding. A
// GBK grade book's names are the console's own bytes on a GBK console; a
// UTF-8 one's are converted for showing, and a typed name is converted to
// UTF-8 before it is compared or stored. On a UTF-8 console the names are
// converted to UTF-8 straight into their lines, so that the lines go out
// as they are. Neither the file's bytes nor the records are changed.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "console/console.h"
#include "console/token_reader.h"
#include "console/utf8_book_names.h"
#include "records/file_encoding.h"
#include "records/record_format.h"
#include "records/record_reader.h"
#include "records/student.h"
#include "text/gbk_to_utf8.h"

// How the names of a book are shown: as the file holds them, converted
// from GBK to UTF-8, or any way (a UTF-8 or UTF-16 book's).
enum class NameWay { as_held, gbk_to_utf8, any };

class ConsoleNames {
 public:
  ConsoleNames(const FileForm& form, Console& con);

  // Room that put_line needs: a name may show in three times its bytes.
  static constexpr std::size_t kLineRoom = kMaxLineBytes + 2 * kMaxNameFileBytes;

  // Writes the line of `s` in `layout`, a console's (no name padded), at
  // `p` as the console shows it, and returns its end.
  // With a kWay other than any, which only way() may give, the line is
  // made only as that way makes it: a loop of such lines carries no other.
  template <NameWay kWay = NameWay::any>
  [[gnu::always_inline]] char* put_line(char* p, const LineLayout& layout, const student& s) {
    // The lines of a name that holds a control byte are checked on their way out.
    checked_ |= s.name_has_control();
    if (kWay == NameWay::as_held || (kWay == NameWay::any && !converts_)) {
      return ::put_line(p, layout, s);
    }
    const std::string_view name = s.name();
    // The common names here, inline, so that the line knows its layout.
    if ((kWay == NameWay::gbk_to_utf8 || gbk_to_utf8_) &&
        (s.own_text(student::kScore) || std::isfinite(s.score()))) {
      return put_line_named(p, layout, s, [&](char* q) { return gbk_to_utf8_->convert(name, q); });
    }
    if (kWay != NameWay::gbk_to_utf8 && utf8_ && in_utf8_) {
      // A canonical record's tokens have kNameCapacity readable bytes from
      // their start; a record made of its values (a look-up's find) views
      // only its name's.
      const bool padded = s.canonical() && name.size() <= kNameCapacity;
      static_assert(kNameCapacity >= 16, "shown_whole reads 16 bytes");
      if (padded && name.size() <= 16 ? utf8_->shown_whole(name.data(), name.size())
                                      : utf8_->shown_as_is(name) == name.size()) {
        return put_line_named(p, layout, s, [&](char* q) {
          if (padded) {
            std::memcpy(q, name.data(), kNameCapacity);
          } else {
            std::memcpy(q, name.data(), name.size());
          }
          return q + name.size();
        });
      }
    }
    return put_converted_line(p, layout, s);
  }
  // How every name is shown.
  NameWay way() const {
    if (!converts_) return NameWay::as_held;
    return gbk_to_utf8_ ? NameWay::gbk_to_utf8 : NameWay::any;
  }
  // A program text in the console's encoding, for one written many times.
  std::string text(std::string_view gbk) { return con_.in_charset(gbk); }
  // Writes lines made of put_line()'s lines and text()'s texts.
  void write(std::string_view lines) {
    if (checked_) {
      con_.put(lines);
    } else {
      con_.put_shown(lines);
    }
  }

  // A typed name as the file would hold it, to compare with its names.
  std::string typed(std::string_view name);
  // A typed name made into the file's bytes for storing: ok, or unsaveable
  // (a byte the file's encoding cannot take), or too long once converted.
  NameStatus to_store(std::string& name);

 private:
  // put_line() of the other names not shown as the file holds them.
  char* put_converted_line(char* p, const LineLayout& layout, const student& s);

  Console& con_;
  FileEncoding encoding_;
  // Whether names are not shown as the file holds them: a UTF-8 or UTF-16
  // file, or a UTF-8 console.
  bool converts_ = false;
  // For a UTF-8 or UTF-16 file.
  std::unique_ptr<Utf8BookNames> utf8_;
  // For a GBK file on a UTF-8 console.
  std::unique_ptr<encoding::GbkToUtf8> gbk_to_utf8_;
  bool in_utf8_ = false;
  std::string shown_;  // a UTF-8 file's name as the console shows it
  // Whether a line made so far has a name with a control byte: every
  // write() from then on is checked, of lines kept for later too.
  bool checked_ = false;
};

// Calls `f(way)` with names.way() as a std::integral_constant, so that a
// loop of lines in `f` is made for its names' way alone.
template <typename F>
void with_way(const ConsoleNames& names, F f) {
  switch (names.way()) {
    case NameWay::as_held:
      return f(std::integral_constant<NameWay, NameWay::as_held>{});
    case NameWay::gbk_to_utf8:
      return f(std::integral_constant<NameWay, NameWay::gbk_to_utf8>{});
    case NameWay::any:
      break;
  }
  f(std::integral_constant<NameWay, NameWay::any>{});
}

// Calls `f(record)` on each record `reader` reads, in order, for
// `names.put_line`; the listing and the band report read so.
template <typename F>
void for_each_shown(RecordReader& reader, ConsoleNames&, F f) {
  constexpr std::size_t kBatch = RecordReader::kBatch;
  student batch[kBatch];
  while (std::size_t n = reader.read(batch, kBatch)) {
    for (std::size_t i = 0; i < n; ++i) f(batch[i]);
  }
}
