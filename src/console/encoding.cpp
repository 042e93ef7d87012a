// What both platforms' UTF-8 input conversion share: keeping a character
// cut by the end of a piece, and what a byte that does not convert becomes.
#include "console/encoding.h"

#include "console/utf8.h"

namespace encoding {

void Utf8ToGbk::feed(std::string_view utf8, std::string& out) {
  std::string joined;
  if (!kept_.empty()) {
    joined = std::move(kept_);
    kept_.clear();
    joined += utf8;
    utf8 = joined;
  }
  while (true) {
    utf8.remove_prefix(convert_prefix(*impl_, utf8, out));
    if (utf8.empty()) return;
    Utf8Prefix p = utf8_prefix(utf8);
    if (p.kind == Utf8Kind::cut) {
      kept_.assign(utf8);
      return;
    }
    // Ill-formed, or a whole character that GBK does not have. An
    // ill-formed part never takes in an ASCII byte, so whitespace stays.
    out += '\0';
    utf8.remove_prefix(p.length);
  }
}

void Utf8ToGbk::finish(std::string& out) {
  if (kept_.empty()) return;
  out += '\0';
  kept_.clear();
}

}  // namespace encoding
