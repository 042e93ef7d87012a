// Standard input on its way to the program: the decoding of an answers file
// and the line editor's keys. However the bytes are cut into reads, they
// make the same GBK and the same answers as when they come at once; no
// answer is longer than its bound; nothing crashes or reads out of bounds.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/input_decoder.h"
#include "console/line_editor.h"
#include "fuzz_support.h"

namespace {

std::string decoded(InputDecoder::Source source, const std::vector<std::string>& pieces) {
  InputDecoder d(source);
  std::string out;
  for (const std::string& p : pieces) d.feed(p, out);
  d.finish(out);
  return out;
}

// The answers that the keys give ("" and an end mark for Ctrl-D), and
// the screen bytes drawn for them.
std::vector<std::string> answers(bool utf8, int columns, const std::vector<std::string>& pieces) {
  LineEditor e(utf8);
  std::string screen, keys;
  std::vector<std::string> given;
  e.start("\t\xE8\xBE\x93\xE5\x85\xA5:", columns, screen);
  for (const std::string& p : pieces) {
    keys += p;
    while (true) {
      LineEditor::Step s = e.take(keys, screen);
      if (s == LineEditor::Step::more) break;
      FUZZ_CHECK(e.answer().size() <= LineEditor::kMaxAnswer + 1);
      given.push_back(s == LineEditor::Step::answer ? e.answer() : std::string("\x04", 1));
      e.start("", columns, screen);
    }
    e.redraw(screen);
  }
  return given;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const auto source = static_cast<InputDecoder::Source>(in.ConsumeIntegralInRange<int>(0, 3));
  const bool utf8 = in.ConsumeBool();
  const int columns = in.ConsumeIntegralInRange<int>(0, 200);
  std::vector<std::string> pieces;
  std::string whole;
  while (in.remaining_bytes() > 0) {
    pieces.push_back(in.ConsumeRandomLengthString(64));
    whole += pieces.back();
  }
  FUZZ_CHECK(decoded(source, pieces) == decoded(source, {whole}));
  FUZZ_CHECK(answers(utf8, columns, pieces) == answers(utf8, columns, {whole}));
  return 0;
}
