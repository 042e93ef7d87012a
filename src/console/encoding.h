// Conversions between the program's GBK and a UTF-8 console, by the one
// table of GBK characters (gbk_unicode.h) on every platform.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/gbk_unicode.h"
#include "console/utf8.h"
#include "records/block_writer.h"

namespace encoding {

// GBK text to UTF-8, for output. Each call takes whole texts: a byte that
// is not part of a GBK character becomes U+FFFD and the rest goes on.
class GbkToUtf8 {
 public:
  GbkToUtf8();
  ~GbkToUtf8();
  GbkToUtf8(const GbkToUtf8&) = delete;
  GbkToUtf8& operator=(const GbkToUtf8&) = delete;

  // Appends the UTF-8 form of `gbk` to `out`.
  void convert(std::string_view gbk, std::string& out);
  void convert(std::string_view gbk, BlockWriter& out);
  // The same at `out`, with room for kRoomPerByte bytes a byte of `gbk`
  // and kRoomPerByte more; returns the end.
  static constexpr std::size_t kRoomPerByte = kMaxUtf8Bytes;
  char* convert(std::string_view gbk, char* out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// UTF-8 input to GBK, fed as it arrives. Every ill-formed UTF-8 sequence
// (each maximal ill-formed part) and every character that GBK cannot hold
// becomes one NUL byte, which no name or number can hold; whitespace always
// stays whitespace. A sequence cut at the end of one piece is completed by
// the next.
class Utf8ToGbk {
 public:
  Utf8ToGbk() = default;
  Utf8ToGbk(const Utf8ToGbk&) = delete;
  Utf8ToGbk& operator=(const Utf8ToGbk&) = delete;

  // Appends the GBK form of `utf8` to `out`, keeping a cut sequence back.
  void feed(std::string_view utf8, std::string& out);
  // Input is over: a sequence still kept back becomes one NUL byte.
  void finish(std::string& out);

 private:
  std::string kept_;  // the start of a character cut by the end of a piece
};

}  // namespace encoding
