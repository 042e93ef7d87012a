// UTF-8 input to GBK, by the table of GBK characters: one character at a
// time, keeping a character cut by the end of a piece, and a NUL for a
// byte that does not convert.
#include "text/utf8_to_gbk.h"

#include "text/utf8.h"

namespace encoding {

namespace {

// Appends the GBK form of the longest start of `utf8` made of whole
// characters that GBK holds; returns its length.
std::size_t convert_prefix(std::string_view utf8, std::string& out) {
  std::size_t done = 0;
  while (done < utf8.size()) {
    Utf8Prefix p = utf8_prefix(utf8.substr(done));
    if (p.kind != Utf8Kind::whole) break;
    if (p.length == 1) {
      out += utf8[done];
    } else {
      std::uint16_t gbk = unicode_to_gbk(utf8_code_point(utf8.substr(done), p.length));
      if (gbk == 0) break;
      if (gbk > 0xFF) out += static_cast<char>(gbk >> 8);
      out += static_cast<char>(gbk & 0xFF);
    }
    done += p.length;
  }
  return done;
}

}  // namespace

void Utf8ToGbk::feed(std::string_view utf8, std::string& out) {
  std::string joined;
  if (!kept_.empty()) {
    joined = std::move(kept_);
    kept_.clear();
    joined += utf8;
    utf8 = joined;
  }
  while (true) {
    utf8.remove_prefix(convert_prefix(utf8, out));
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
