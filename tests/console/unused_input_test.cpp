// The count of rows left unused at the end of a run: lines with more than
// spaces and tabs, whatever their encoding and line breaks.
#include <gtest/gtest.h>

#include <string>

#include "console/unused_input.h"
#include "support/gbk.h"

namespace {

TEST(UnusedInput, CountsLinesWithMoreThanBlanks) {
  struct Case {
    const char* name;
    std::string input;
    std::size_t lines;
  };
  const Case cases[] = {
      {"nothing", "", 0},
      {"the rest of the choice's line", "\n", 0},
      {"blank lines", " \t\n\n\t\n   ", 0},
      {"CR LF breaks, blank", "\r\n \r\n", 0},
      {"two pasted rows", "\n1 a 60 1\nls\n", 2},
      {"a last row without a break", "\n1 a 60 1\nls", 2},
      {"a word left on the choice's line", " extra\n", 1},
      {"CR LF breaks", "1 a 60 1\r\n\r\n2 b 70 1\r\n", 2},
      {"a lone CR is more than a blank", "\r\r\n", 1},
      {"GBK names", gbk("1 张三 60 1\n2 李四 70 1\n"), 2},
      {"UTF-8 names", "1 \xE5\xBC\xA0\xE4\xB8\x89 60 1\n", 1},
      {"a full-width space is no blank", "\xA1\xA1\n", 1},
      {"a control byte", "\x1b\n", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(count_unused_lines(c.input), c.lines) << c.name;
}

}  // namespace
