/*
 * Checks the text that records and scores are written as. Whole lines are compared with literals
 * for five layouts and for name padding, and scores are compared with snprintf over chosen, evenly
 * spaced and random floats, with NaN tested apart. The last test parses a written line and writes
 * the result again, so it fails when writer and parser disagree.
 */
#include "records/record_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "records/number_text.h"
#include "records/record_parsers.h"
#include "support/records.h"

namespace {

void append_score(std::string& out, float v) {
  // put_score writes into its caller's buffer, and its result bounds what append copies, so no
  // terminator is needed.
  char b[kMaxScoreChars];
  out.append(b, put_score(b, v));
}

// Of these layouts only out.txt pads the name: "ab" gets two spaces to fill four bytes, then the
// two-space separator. The lookup and band layouts put nothing between fields, so score 60.0 and
// time 5 run together as 60.05.
TEST(RecordFormat, EveryLineFormat) {
  const student s = make_student(-12, "ab", 60.0f, 5);
  struct Case {
    const char* name;
    const LineLayout& layout;
    const char* expected;
  } cases[] = {
      {"out.txt", kOutTxtLine, "-12  ab    60.0  5\n"},
      {"out.dat", kOutDatLine, "-12  ab  60.0  5\n"},
      {"listing", kListingLine, "\t\t\t-12\tab\t60.0\t5\n"},
      {"lookup", kLookupLine, "-12ab60.05\n"},
      {"band", kBandLine, "\t\t\t-12ab60.05\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    append_line(out, c.layout, s);
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

// Four bytes is a minimum, not a limit: "a" is followed by three padding spaces and two separating
// ones, while "abcdefgh" is kept whole.
TEST(RecordFormat, NamePaddedToFourBytes) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"a", "1  a     1.0  1\n"},
      {"abc", "1  abc   1.0  1\n"},
      {"abcd", "1  abcd  1.0  1\n"},
      {"abcdefgh", "1  abcdefgh  1.0  1\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    append_line(out, kOutTxtLine, make_student(1, c.name, 1.0f, 1));
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

// The score format must match printf's "%.1f" for every float, ties and
// huge values included.
TEST(ScoreFormat, MatchesPrintf) {
  std::vector<float> values = {0.25f,
                               0.35f,
                               2.45f,
                               89.95f,
                               72.35f,
                               0.05f,
                               -0.05f,
                               0.0f,
                               -0.0f,
                               1e30f,
                               3.4028235e38f,
                               1e-45f,
                               99.95f,
                               100.0f,
                               -150.25f,
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()};
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> tenths(-20000, 20000);
  // Odd draws land midway between two tenths, as 1447 gives 72.35, where rounding is hardest to
  // get right.
  for (int i = 0; i < 20000; ++i) values.push_back(static_cast<float>(tenths(rng)) / 20.0f);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 20000; ++i) {
    std::uint32_t b = bits(rng);
    float f;
    std::memcpy(&f, &b, sizeof f);
    if (!std::isnan(f)) values.push_back(f);
  }
  for (float v : values) {
    // The largest float has 39 digits before the point, so 128 bytes hold any result.
    char want[128];
    std::snprintf(want, sizeof want, "%.1f", static_cast<double>(v));
    std::string got;
    append_score(got, v);
    ASSERT_EQ(got, want) << "value " << v;
  }
}

TEST(ScoreFormat, NanShownAsPrintfShowsIt) {
  std::string got;
  append_score(got, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(got, "nan");
  got.clear();
  append_score(got, -std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(got, "-nan");
}

// What is written reads back as the same record, and writes the same line.
TEST(RecordFormat, OutTxtLineReadsBack) {
  // The lowest int is written as a subtraction because the literal 2147483648 does not fit an int.
  const student cases[] = {make_student(1, "a", 85.0f, 1),
                           make_student(-2147483647 - 1, "张三", 72.3f, 2147483647),
                           make_student(0, "abcdefghijklmnopqrstuvwxyz01234", -0.5f, 0)};
  for (const student& s : cases) {
    std::string line;
    append_line(line, kOutTxtLine, s);
    Parsed p = parse_general(line, true);
    ASSERT_EQ(p.status, ParseStatus::record) << line;
    std::string again;
    append_line(again, kOutTxtLine, p.rec);
    EXPECT_EQ(again, line);
  }
}

}  // namespace
