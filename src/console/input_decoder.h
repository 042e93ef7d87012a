// Standard input's bytes to the program's GBK. A console or terminal speaks
// its own character set. Answers from a file or a pipe are read in the
// encoding they were saved in: a UTF-8 or UTF-16 byte-order mark at the
// very start decides, or else the first answer that holds a byte above
// 0x7F does, by the rule that tells a UTF-8 grade book (file_encoding.h)
// applied to that answer alone; the decision holds for the rest of the run.
// Only what an answer needs is waited for: up to the whitespace after it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "text/utf8_to_gbk.h"
#include "text/utf16_text.h"

class InputDecoder {
 public:
  enum class Source {
    gbk,            // a console that types GBK
    utf8,           // a console that types UTF-8
    saved_at_gbk,   // a file or a pipe, read at a GBK console
    saved_at_utf8,  // a file or a pipe, read at a UTF-8 console
  };
  explicit InputDecoder(Source source);
  ~InputDecoder();
  InputDecoder(const InputDecoder&) = delete;
  InputDecoder& operator=(const InputDecoder&) = delete;

  // Appends the GBK of `raw`, the next bytes of input, to `out`; what waits
  // on bytes still to come (a cut character, the rest of the answer that
  // decides) is kept back.
  void feed(std::string_view raw, std::string& out);
  // Input is over: what is kept back is given as it stands.
  void finish(std::string& out);

 private:
  enum class Mode { start, undecided, held, gbk, utf8, utf16 };
  // The bytes kept back before the decision: the start, up to where a
  // byte-order mark can be told, or the answer that decides.
  void decide(bool whole, std::string& out);
  void convert(std::string_view raw, bool last, std::string& out);

  Mode mode_;
  bool at_utf8_console_;
  std::string kept_;
  encoding::Utf8ToGbk from_utf8_;
  std::unique_ptr<Utf16Decoder> from_utf16_;
  std::string utf8_;  // a UTF-16 input's text, on its way to GBK
};
