// Standard input to GBK: what is given at once, what waits for the rest of
// an answer, and what the end of input gives.
#include "console/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/file_encoding.h"
#include "support/gbk.h"

namespace {

using Source = InputDecoder::Source;

// Everything that `pieces` make, fed one at a time, then the end.
std::string decoded(Source source, const std::vector<std::string>& pieces) {
  InputDecoder d(source);
  std::string out;
  for (const std::string& p : pieces) d.feed(p, out);
  d.finish(out);
  return out;
}

// `a` then `b`, appended: g++ 12 warns falsely (-Wrestrict) on a + b.
std::string joined(std::string_view a, std::string_view b) {
  std::string s(a);
  s += b;
  return s;
}

// `text` cut into pieces of one byte.
std::vector<std::string> bytes_of(std::string_view text) {
  std::vector<std::string> pieces;
  for (char c : text) pieces.emplace_back(1, c);
  return pieces;
}

TEST(InputDecoder, SavedAnswersInEachEncoding) {
  struct Case {
    const char* name;
    Source source;
    std::string input;
    std::string gbk;
  };
  const std::string zhang = gbk("张三");
  const Case cases[] = {
      {"GBK", Source::saved_at_gbk, gbk("1 张三\n"), gbk("1 张三\n")},
      {"UTF-8", Source::saved_at_gbk, "1 张三\n", gbk("1 张三\n")},
      {"UTF-8 mark", Source::saved_at_gbk,
       "\xEF\xBB\xBF"
       "1\n",
       "1\n"},
      {"UTF-8 mark, nothing after it", Source::saved_at_gbk, "\xEF\xBB\xBF", ""},
      {"UTF-16 LE", Source::saved_at_gbk, joined("\xFF\xFE", utf16("1 张三\n")), gbk("1 张三\n")},
      {"UTF-16 BE", Source::saved_at_utf8, joined("\xFE\xFF", utf16("张三", true)), zhang},
      {"a lone byte of a mark", Source::saved_at_gbk, "\xEF", "\xEF"},
      {"a lone byte of a mark, UTF-8 console", Source::saved_at_utf8, "\xFF", std::string(1, '\0')},
      {"GBK that is well-formed UTF-8", Source::saved_at_utf8, gbk("岑光春"), gbk("岑光春")},
      {"emoji at a UTF-8 console", Source::saved_at_utf8, "\xF0\x9F\x98\x80 1",
       std::string("\0 1", 3)},
      {"emoji at a GBK console", Source::saved_at_gbk, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"a mark later is no mark", Source::saved_at_gbk, "1 \xFF\xFE", "1 \xFF\xFE"},
      {"a UTF-8 console's typing", Source::utf8, "\xEF\xBB\xBF张",
       joined(std::string_view("\0", 1), gbk("张"))},
      {"a GBK console's typing", Source::gbk, "\xEF\xBB\xBF", "\xEF\xBB\xBF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decoded(c.source, {c.input}), c.gbk) << c.name;
    EXPECT_EQ(decoded(c.source, bytes_of(c.input)), c.gbk) << c.name << ", a byte at a time";
  }
}

// What a pipe fed one answer at a time needs: each answer is given once
// the whitespace after it is there, and never later.
TEST(InputDecoder, GivesEachAnswerOnceWhole) {
  InputDecoder d(Source::saved_at_gbk);
  std::string out;
  d.feed("1\n10", out);
  EXPECT_EQ(out, "1\n10") << "ASCII waits for nothing";
  d.feed("01\n张", out);
  EXPECT_EQ(out, "1\n1001\n") << "the answer that decides waits for its end";
  d.feed("三", out);
  EXPECT_EQ(out, "1\n1001\n");
  d.feed("\n", out);
  EXPECT_EQ(out, gbk("1\n1001\n张三\n"));
  d.feed("李", out);
  EXPECT_EQ(out, gbk("1\n1001\n张三\n李")) << "once decided, a character waits for nothing";
}

// A mark is told by its first bytes alone.
TEST(InputDecoder, MarkWaitsOnlyForItsOwnBytes) {
  InputDecoder d(Source::saved_at_gbk);
  std::string out;
  d.feed("\xEF\xBB", out);
  EXPECT_EQ(out, "");
  d.feed(
      "\xBF"
      "1\n",
      out);
  EXPECT_EQ(out, "1\n");
}

// An answer that never ends is looked at as far as a grade book is.
TEST(InputDecoder, EndlessAnswerDecidedByItsStart) {
  InputDecoder d(Source::saved_at_gbk);
  std::string out;
  std::string chinese;
  while (chinese.size() < kEncodingProbeBytes) chinese += "张";
  d.feed(chinese, out);
  EXPECT_FALSE(out.empty()) << "decided without its end";
  d.feed("张", out);
  d.finish(out);
  EXPECT_EQ(out, gbk(chinese + "张"));
}

}  // namespace
