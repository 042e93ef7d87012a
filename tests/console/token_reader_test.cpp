#include "console/token_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_console.h"

namespace {

using namespace std::string_literals;

TEST(TokenReader, IntegersAndWhatTheyLeave) {
  FakeConsole con("  \n\t 12abc -7\n+3 x");
  auto a = read_int(con);
  EXPECT_EQ(a.status, ReadStatus::ok);
  EXPECT_EQ(a.value, 12);
  EXPECT_EQ(read_name(con).value, "abc");
  EXPECT_EQ(read_int(con).value, -7);
  EXPECT_EQ(read_int(con).value, 3);
  EXPECT_EQ(read_int(con).status, ReadStatus::bad);
  EXPECT_EQ(read_int(con).status, ReadStatus::end);
}

TEST(TokenReader, BadNumbers) {
  for (const char* text : {"abc", "-", "2147483648", "-2147483649", "99999999999999999999"}) {
    FakeConsole con(text);
    EXPECT_EQ(read_int(con).status, ReadStatus::bad) << text;
  }
  for (const char* text : {"x", "inf", "nan", "1e39", ".", "-e1"}) {
    FakeConsole con(text);
    EXPECT_EQ(read_score(con).status, ReadStatus::bad) << text;
  }
}

TEST(TokenReader, OverlongNumberTokenRefused) {
  FakeConsole con(std::string(10000, '1') + " 5");
  EXPECT_EQ(read_int(con).status, ReadStatus::bad);
  EXPECT_EQ(read_int(con).value, 5);
}

TEST(TokenReader, ScoreLeavesWhatFollowsTheNumber) {
  FakeConsole con("85.5x 1e");
  auto s = read_score(con);
  EXPECT_EQ(s.status, ReadStatus::ok);
  EXPECT_EQ(s.value, 85.5f);
  EXPECT_EQ(read_name(con).value, "x");
  EXPECT_EQ(read_score(con).value, 1.0f);
  EXPECT_EQ(read_name(con).value, "e");
}

TEST(TokenReader, Names) {
  struct Case {
    std::string text;
    NameStatus status;
    const char* value;
  } cases[] = {
      {"  zhang san", NameStatus::ok, "zhang"},
      {std::string(31, 'n'), NameStatus::ok, "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
      {std::string(32, 'n'), NameStatus::too_long, ""},
      {"a\0b"s, NameStatus::unsaveable, ""},
      {std::string(40, 'n') + "\0"s, NameStatus::unsaveable, ""},
      // out.txt reads a Ctrl-Z as whitespace: a name cannot hold one.
      {"a\x1a"
       "b",
       NameStatus::unsaveable, ""},
      {" \n ", NameStatus::end, ""},
  };
  for (const Case& c : cases) {
    FakeConsole con(c.text);
    NameRead r = read_name(con);
    EXPECT_EQ(r.status, c.status) << c.text;
    EXPECT_EQ(r.value, c.value) << c.text;
  }
}

// Input that arrives in small pieces reads as if it came at once.
TEST(TokenReader, TokensSplitAcrossFills) {
  for (std::size_t chunk = 1; chunk <= 4; ++chunk) {
    FakeConsole con("1234 abcdef 85.25 -9\nrest", chunk);
    EXPECT_EQ(read_int(con).value, 1234) << chunk;
    EXPECT_EQ(read_name(con).value, "abcdef") << chunk;
    EXPECT_EQ(read_score(con).value, 85.25f) << chunk;
    EXPECT_EQ(read_int(con).value, -9) << chunk;
    EXPECT_TRUE(discard_line(con)) << chunk;
    EXPECT_EQ(read_char(con), 'r') << chunk;
    EXPECT_FALSE(discard_line(con)) << chunk;
    EXPECT_EQ(read_char(con), Console::kEnd) << chunk;
  }
}

TEST(TokenReader, CharacterReadTakesWhitespace) {
  FakeConsole con("\nx");
  EXPECT_EQ(read_char(con), '\n');
  EXPECT_EQ(read_char(con), 'x');
  EXPECT_EQ(read_char(con), Console::kEnd);
}

}  // namespace
