#include "console/token_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_console.h"

namespace {

using namespace std::string_literals;

TEST(TokenReader, NumberIsItsWholeToken) {
  FakeConsole con("  \n\t 12abc -7\n+3 x 1OO4 5");
  EXPECT_EQ(read_int(con).status, ReadStatus::bad) << "12abc";
  EXPECT_EQ(read_int(con).value, -7);
  EXPECT_EQ(read_int(con).value, 3);
  EXPECT_EQ(read_int(con).status, ReadStatus::bad) << "x";
  EXPECT_EQ(read_int(con).status, ReadStatus::bad) << "1OO4";
  EXPECT_EQ(read_int(con).value, 5);
  EXPECT_EQ(read_int(con).status, ReadStatus::end);
}

TEST(TokenReader, BadNumbers) {
  // A typo inside or after a number, a Ctrl-Z (an ordinary byte here),
  // full-width digits, or a number beyond its type.
  for (std::string text :
       {"abc"s, "-"s, "2147483648"s, "-2147483649"s, "99999999999999999999"s, "12abc"s,
        "2024-01-01"s, "1oo1"s, "12\x1A"s, "\xA3\xB1\xA3\xB0"s, "1\xA1\xA3"s, "5\x7F"s, "5\x1B"s}) {
    FakeConsole con(text);
    EXPECT_EQ(read_int(con).status, ReadStatus::bad) << text;
  }
  for (std::string text : {"x"s, "inf"s, "nan"s, "1e39"s, "."s, "-e1"s, "85,5"s,
                           "85\xA1\xA3"
                           "5"s,
                           "85.5x"s, "1e"s, "85.5\x1A"s}) {
    FakeConsole con(text);
    EXPECT_EQ(read_score(con).status, ReadStatus::bad) << text;
  }
}

// A number token is kept up to 64 bytes, more than any number needs with
// its leading zeros; a longer one is refused, however long, and costs no
// more than those 64 bytes.
TEST(TokenReader, NumberTokenLongerThanSixtyFourBytesRefused) {
  FakeConsole con(std::string(63, '0') + "7 " + std::string(64, '0') + "7 " +
                  std::string(10000, '1') + " 5");
  EXPECT_EQ(read_int(con).value, 7);
  EXPECT_EQ(read_int(con).status, ReadStatus::bad);
  EXPECT_EQ(read_int(con).status, ReadStatus::bad);
  EXPECT_EQ(read_int(con).value, 5);
  FakeConsole scores(std::string(62, '0') + ".5 " + std::string(63, '0') + ".5");
  EXPECT_EQ(read_score(scores).value, 0.5f);
  EXPECT_EQ(read_score(scores).status, ReadStatus::bad);
}

// Leading zeros make no number too long to hold, but a token of thousands
// of bytes is refused all the same: no typed token is kept beyond the
// longest a number can be.
TEST(TokenReader, ThousandsOfDigitsRefusedWhateverTheirValue) {
  const std::string zeros(3000, '0');
  FakeConsole con(zeros + "7 " + zeros + "1.5 5");
  EXPECT_EQ(read_int(con).status, ReadStatus::bad);
  EXPECT_EQ(read_score(con).status, ReadStatus::bad);
  EXPECT_EQ(read_int(con).value, 5);
}

TEST(TokenReader, ScoreIsItsWholeToken) {
  FakeConsole con("85.5x 1e 8.5e1 85. x");
  EXPECT_EQ(read_score(con).status, ReadStatus::bad);
  EXPECT_EQ(read_score(con).status, ReadStatus::bad);
  EXPECT_EQ(read_score(con).value, 85.0f);
  EXPECT_EQ(read_score(con).value, 85.0f);
  EXPECT_EQ(read_name(con).value, "x");
}

// A full-width space (GBK A1 A1) separates answers as a space does, where
// it starts a character; A1 A1 that spans two characters is no space.
TEST(TokenReader, FullWidthSpaceSeparates) {
  FakeConsole con(
      "\xA1\xA1"
      "1001\xA1\xA1\xD5\xC5\xC8\xFD\xA1\xA1"
      "85.5\xA1\xA1\xA1\xA1"
      "20240101"
      "\xA1\xA1\n"
      "\xB0\xA1\xA1\xB0 \xB0\xA1\xA1\xA1 a\xA1\xA1\xA1\xA1\xA1\xB0 b\xA1\xB0");
  EXPECT_EQ(read_int(con).value, 1001);
  EXPECT_EQ(read_name(con).value, "\xD5\xC5\xC8\xFD");
  EXPECT_EQ(read_score(con).value, 85.5f);
  EXPECT_EQ(read_int(con).value, 20240101);
  // One character ending in A1 and one starting with it: one name.
  EXPECT_EQ(read_name(con).value, "\xB0\xA1\xA1\xB0");
  // A character ending in A1, then a full-width space.
  EXPECT_EQ(read_name(con).value, "\xB0\xA1");
  // After a full-width space an odd A1 is a character's start.
  EXPECT_EQ(read_name(con).value, "a");
  EXPECT_EQ(read_name(con).value, "\xA1\xB0");
  EXPECT_EQ(read_name(con).value, "b\xA1\xB0");
  EXPECT_EQ(read_name(con).status, NameStatus::end);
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
      // Control bytes could reprogram the terminal that shows the name.
      {"\x1B]0;x\x07", NameStatus::unsaveable, ""},
      {"a\x7F", NameStatus::unsaveable, ""},
      {"a\x1A", NameStatus::unsaveable, ""},
      {std::string(40, 'n') + "\x01", NameStatus::unsaveable, ""},
      // GBK characters: ASCII, the euro sign 0x80, a lead byte 81 to FE and
      // a trail byte 40 to 7E or 80 to FE.
      {"\xD5\xC5\x80", NameStatus::ok, "\xD5\xC5\x80"},
      {"\x80\x80\x81\x40\x81\x7E\x81\x80\xFE\xFE", NameStatus::ok,
       "\x80\x80\x81\x40\x81\x7E\x81\x80\xFE\xFE"},
      // Anything else can be typed but never looked up as it looks.
      {"\xD5\xC5\x80\xFF", NameStatus::unsaveable, ""},
      {"\xFF", NameStatus::unsaveable, ""},
      {"\xD5\xC5\xD5", NameStatus::unsaveable, ""},   // a lone lead byte at the end
      {"\xD5 \xC5\xD5", NameStatus::unsaveable, ""},  // and before a space
      {"\xD5\x30", NameStatus::unsaveable, ""},       // no trail byte
      {"a\xD5\xFF", NameStatus::unsaveable, ""},
      {"\xD5\xC5\x81\x30\x84\x32", NameStatus::unsaveable, ""},  // GB18030's no-break space
      {"\x81\x36\xA4\x37", NameStatus::unsaveable, ""},          // its zero-width space
      {"\x94\x39\xFC\x36", NameStatus::unsaveable, ""},          // an emoji
      {"\x95\x32\x82\x36", NameStatus::unsaveable, ""},          // U+20000
      {std::string(40, 'n') + "\xFF", NameStatus::unsaveable, ""},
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
