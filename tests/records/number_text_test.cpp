/*
 * Checks the scanners that read a number from the start of a text and report a status, a value and
 * the length used. Tables of texts cover what is accepted, where reading stops and what is
 * refused. For floats, strtof on the same prefix gives the expected value. The decimal syntax
 * refuses inf, nan and values too large for a float, while the c_library syntax accepts them.
 */
#include "records/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Text after the number is no error: `length` tells where it starts, so 1.5 gives 1 with length 1.
// Leading zeros do not count towards overflow, however many there are.
TEST(ScanInt, Accepted) {
  struct Case {
    const char* text;
    std::int32_t value;
    std::size_t length;
  } cases[] = {
      {"0", 0, 1},
      {"007", 7, 3},
      {"-5", -5, 2},
      {"+5", 5, 2},
      {"12abc", 12, 2},
      {"2147483647", 2147483647, 10},
      {"-2147483648", -2147483647 - 1, 11},
      {"1.5", 1, 1},
      {"00000000000000000000042", 42, 23},
  };
  for (const Case& c : cases) {
    auto r = scan_int(c.text);
    EXPECT_EQ(r.status, ScanStatus::ok) << c.text;
    EXPECT_EQ(r.value, c.value) << c.text;
    EXPECT_EQ(r.length, c.length) << c.text;
  }
}

// A leading space is not skipped, and a sign needs a digit right after it. The range cases start
// one past each 32-bit limit.
TEST(ScanInt, Refused) {
  struct Case {
    const char* text;
    ScanStatus status;
  } cases[] = {
      {"", ScanStatus::no_number},
      {"abc", ScanStatus::no_number},
      {"-", ScanStatus::no_number},
      {"+-1", ScanStatus::no_number},
      {" 1", ScanStatus::no_number},
      {"2147483648", ScanStatus::out_of_range},
      {"-2147483649", ScanStatus::out_of_range},
      {"99999999999999999999999999", ScanStatus::out_of_range},
  };
  for (const Case& c : cases) EXPECT_EQ(scan_int(c.text).status, c.status) << c.text;
}

// Every accepted score is the float strtof makes of the same text.
TEST(ScanFloat, DecimalAsTheCLibraryRoundsIt) {
  struct Case {
    const char* text;
    // An exponent without digits is left unread, so 1e+ has length 1. In 0x10 only the 0 is read.
    std::size_t length;
  } cases[] = {
      {"85", 2},         {"85.26", 5},  {"-0.05", 5}, {"+3", 2},        {".5", 2},
      {"5.", 2},         {"8.5e1", 5},  {"1E-3", 4},  {"1e", 1},        {"1e+", 1},
      {"2.45x", 4},      {"0x10", 1},   {"1e-50", 5}, {"16777217", 8},  {"0.1000000000000000055511151231257827", 36},
      {"3.4028235e38", 12},
  };
  for (const Case& c : cases) {
    auto r = scan_float(c.text, FloatSyntax::decimal);
    ASSERT_EQ(r.status, ScanStatus::ok) << c.text;
    EXPECT_EQ(r.length, c.length) << c.text;
    // Cut to the expected length first, because strtof would read 0x10 as 16 where the decimal
    // syntax reads 0.
    std::string prefix(c.text, c.length);
    EXPECT_EQ(r.value, std::strtof(prefix.c_str(), nullptr)) << c.text;
  }
}

TEST(ScanFloat, DecimalRefused) {
  struct Case {
    const char* text;
    ScanStatus status;
  } cases[] = {
      {"", ScanStatus::no_number},      {"x", ScanStatus::no_number},
      {".", ScanStatus::no_number},     {"-", ScanStatus::no_number},
      {"+-1", ScanStatus::no_number},   {"inf", ScanStatus::no_number},
      {"nan", ScanStatus::no_number},   {"e5", ScanStatus::no_number},
      {"1e39", ScanStatus::out_of_range}, {"-3.5e38", ScanStatus::out_of_range},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scan_float(c.text, FloatSyntax::decimal).status, c.status) << c.text;
  }
}

// Incomplete forms fall back to their longest valid part: nan( gives nan, 0x gives 0 and 0x1p
// gives 1.
TEST(ScanFloat, CLibraryFormsFromFiles) {
  struct Case {
    const char* text;
    std::size_t length;
  } cases[] = {
      {"inf", 3},     {"-Infinity", 9}, {"INFx", 3},    {"nan", 3},  {"NaN(abc_1)", 10},
      {"nan(", 3},    {"0x1p3", 5},     {"0X.8", 4},    {"0x", 1},   {"1e39", 4},
      {"-1e39", 5},   {"0x1p", 3},      {"72.35", 5},
  };
  for (const Case& c : cases) {
    auto r = scan_float(c.text, FloatSyntax::c_library);
    ASSERT_EQ(r.status, ScanStatus::ok) << c.text;
    EXPECT_EQ(r.length, c.length) << c.text;
    std::string prefix(c.text, c.length);
    float want = std::strtof(prefix.c_str(), nullptr);
    // NaN is unequal even to itself, so it needs its own check. Infinity, which 1e39 becomes,
    // compares normally.
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(r.value)) << c.text;
    } else {
      EXPECT_EQ(r.value, want) << c.text;
    }
  }
}

}  // namespace
