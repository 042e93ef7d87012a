/*
 * Checks how parse_general turns text into a record, a status and a count of bytes used. Its
 * second argument says whether the text is complete: when true, a partial record is unreadable and
 * blank text is the end; when false, a partial record may ask for more.
 */
#include "records/record_parsers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(ParseRecord, Accepted) {
  struct Case {
    std::string text;
    std::int32_t num;
    const char* name;
    float score;
    std::int32_t time;
    // Counts leading whitespace but stops right after the time, leaving its line break: the first
    // case is 17 bytes long and uses 16.
    std::size_t used;
  } cases[] = {
      {"1  a     85.0  1\n", 1, "a", 85.0f, 1, 16},
      {"\n\n-3\tab\t-1.5\t-4", -3, "ab", -1.5f, -4, 15},
      {"1\r\nname\r\n2.5\r\n3\r\n", 1, "name", 2.5f, 3, 15},
      {"12abc 85 5", 12, "abc", 85.0f, 5, 10},
      {"1 abcdefghijklmnopqrstuvwxyz01234 1 1", 1, "abcdefghijklmnopqrstuvwxyz01234", 1.0f, 1, 37},
      {"1 a 1 2 3 b 3 4", 1, "a", 1.0f, 2, 7},
  };
  for (const Case& c : cases) {
    Parsed p = parse_general(c.text, true);
    ASSERT_EQ(p.status, ParseStatus::record) << c.text;
    EXPECT_EQ(p.rec.num(), c.num) << c.text;
    EXPECT_EQ(p.rec.name(), c.name) << c.text;
    EXPECT_EQ(p.rec.score(), c.score) << c.text;
    EXPECT_EQ(p.rec.time(), c.time) << c.text;
    EXPECT_EQ(p.used, c.used) << c.text;
  }
}

TEST(ParseRecord, EndOfFile) {
  for (std::string text : {""s, " "s, "\n\t\r\n\v\f"s}) {
    EXPECT_EQ(parse_general(text, true).status, ParseStatus::end) << text;
  }
}

// The NUL case needs the s suffix, since a plain literal would be cut to "1 a" and fail for
// another reason.
TEST(ParseRecord, Unreadable) {
  const std::string cases[] = {
      "x a 1 1",
      "2147483648 a 1 1",
      "1 a x 1",
      "1 a 1 x",
      "1 a 1.5x 2",
      "1 a 1 99999999999",
      "1 abcdefghijklmnopqrstuvwxyz012345 1 1",
      "1 a\0b 1 1"s,
      "1",
      "1 a",
      "1 a 1",
      "1 a 1 ",
  };
  for (const std::string& c : cases) {
    EXPECT_EQ(parse_general(c, true).status, ParseStatus::unreadable) << c;
  }
}

// A record cut anywhere is either asked to be continued or, once the cut
// cannot change it, read in full: never read wrong.
TEST(ParseRecord, CutAtEveryLength) {
  const std::string text = "  1001  张三    85.3  20240101\n";
  Parsed whole = parse_general(text, true);
  ASSERT_EQ(whole.status, ParseStatus::record);
  for (std::size_t n = 0; n < text.size(); ++n) {
    Parsed p = parse_general(std::string_view(text).substr(0, n), false);
    if (p.status == ParseStatus::record) {
      // Catches a time cut short: with 31 bytes the text ends in 2024010, which looks like a whole
      // number.
      EXPECT_EQ(p.rec.time(), whole.rec.time()) << n;
      EXPECT_EQ(p.used, whole.used) << n;
    } else {
      EXPECT_EQ(p.status, ParseStatus::need_more) << n;
      // At most the two leading spaces may be consumed, so the record's own bytes remain for the
      // next attempt.
      EXPECT_LE(p.used, 2u) << n;
    }
  }
}

TEST(ParseRecord, TooLongNameRefusedWithoutTheRestOfIt) {
  // With 40 name bytes against a limit of 31, no further input could make the record valid.
  std::string text = "1 " + std::string(40, 'n');
  EXPECT_EQ(parse_general(text, false).status, ParseStatus::unreadable);
}

}  // namespace
