// The columns a character takes: the program's own table of East Asian
// Wide and Fullwidth characters.
#include "text/char_width.h"

#include <gtest/gtest.h>

namespace {

TEST(CharWidth, WideAndFullwidthTakeTwo) {
  struct Case {
    char32_t cp;
    int width;
  };
  const Case cases[] = {
      {U'a', 1},          {U'é', 1},          {U'\u00B7', 1},     {U'\u0300', 1},
      {U'\u1100', 2},     {U'\u3000', 2},     {U'\u3001', 2},     {U'\u4E00', 2},
      {U'\u9FFF', 2},     {U'\uAC00', 2},     {U'\uFF10', 2},     {U'\uFF61', 1},
      {U'\uE000', 1},     {U'\U0001F600', 2}, {U'\U00020000', 2}, {U'\U0003FFFD', 2},
      {U'\U000E0001', 1}, {U'\u20AC', 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(char_width(c.cp), c.width) << std::hex << static_cast<unsigned>(c.cp);
  }
}

}  // namespace
