// The end of a run: input left unused at a terminal is told in one line
// before the closing banner; elsewhere nothing is told.
#include "console/menu.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_console.h"
#include "support/gbk.h"

namespace {

const std::string kPrompt = gbk("\t\t\t\t      请输入您接下来想进行的操作\n\t\t\t\t\t\t  ");
const std::string kBanner =
    gbk("\t■□■□■□■□■□\n\t-----*****程序已结束*****------\n\t\t\t\t\t\n\t\t\t\t\t\n\t\t\t\t\t\n");

std::string unused_line(int n) {
  return gbk("另有 " + std::to_string(n) + " 行输入未使用：每次运行只做一项操作。\n");
}

// Compares the whole output, so a missing, extra or misplaced line fails the case.
TEST(EndOfRunInput, UnusedRowsAtATerminalAreToldBeforeTheBanner) {
  std::string twelve_rows;
  for (int i = 0; i < 12; ++i) twelve_rows += "1 a 60 1\n";
  struct Case {
    const char* name;
    std::string input;
    bool terminal;
    std::string before_banner;
  };
  // Rows holding only whitespace do not count, while text after the choice on its own line counts
  // as one row. The last case repeats the first one's input, so only the terminal flag can explain
  // the different output.
  const Case cases[] = {
      {"pasted rows", "0\n1 a 60 1\nls\n", true, unused_line(2)},
      {"a word left on the choice's line", "0 extra\n", true, unused_line(1)},
      {"a count of two digits", "0\n" + twelve_rows, true, unused_line(12)},
      {"blank rows", "0  \n\t\n\n", true, ""},
      {"nothing left", "0\n", true, ""},
      {"no terminal", "0\n1 a 60 1\nls\n", false, ""},
  };
  // A fresh console for each case keeps input and output of one from reaching the next.
  for (const Case& c : cases) {
    FakeConsole con(c.input, 4);
    con.terminal = c.terminal;
    choose(con);
    EXPECT_EQ(con.out, kPrompt + c.before_banner + kBanner) << c.name;
  }
}

}  // namespace
