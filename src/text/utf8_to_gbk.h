// UTF-8 input to the program's GBK, by the one table of GBK characters
// (gbk_unicode.h) on every platform; the other way is gbk_to_utf8.h.
#pragma once

#include <string>
#include <string_view>

#include "text/gbk_unicode.h"

namespace encoding {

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
