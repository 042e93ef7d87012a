// The menu, the choice prompt and the closing banner.
#include <gtest/gtest.h>

#include <vector>

#include "e2e/scenario.h"
#include "support/gbk.h"
#include "support/program.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

// Ends in tabs and spaces with no line break, as the next choice is awaited on that line. Piped
// input is not echoed, so two refusals in a row are simply this text twice, and the end of input
// adds a line break of its own: "9" with nothing after it shows kAskAgain + "\n".
const std::string kAskAgain =
    "\t\t\t\t\t无效的操作！请输入正确的操作！\n"
    "\t\t\t\t      请输入您接下来想进行的操作\n"
    "\t\t\t\t\t\t  ";
// With an empty out.txt a listing shows this heading alone, so it serves below as the sign that a
// choice was taken as 2. The file has to exist: without one, the complaint that it cannot be
// opened comes first.
const std::string kHeading = "\t\t\t全部的学生信息：\n";

class MenuTest : public testing::TestWithParam<Scenario> {};
TEST_P(MenuTest, Shows) { check_scenario(GetParam()); }

// 4294967298 is 2^32 + 2: cut to 32 bits it would be 2 and start a listing, so the absence of
// kHeading shows that it was refused. Numbers out of range are refused one by one, "7 8" twice,
// while a word takes the rest of its line with it.
INSTANTIATE_TEST_SUITE_P(
    Choices, MenuTest,
    testing::Values(Scenario{"ZeroEndsAtOnce", std::nullopt, "0\n", ""},
                    Scenario{"OutOfRangeThenListing", "", "6\n2\n", kAskAgain + kHeading},
                    Scenario{"NegativeIsOutOfRange", std::nullopt, "-1\n0\n", kAskAgain},
                    Scenario{"AfterEmptyLinesAndSpaces", std::nullopt, "\n\n   \t0\n", ""},
                    Scenario{"TypedAheadTokenStaysUnread", "", "2 extra\n", kHeading},
                    // Input from a file or a pipe is no terminal's: rows left unused are not told.
                    Scenario{"RowsLeftInAFileUntold", "", "2\n1 a 60 1\nls\n", kHeading},
                    Scenario{"SeveralOutOfRangeOnOneLine", std::nullopt, "7 8\n0\n",
                             kAskAgain + kAskAgain},
                    // A word is dropped with the rest of its line: one complaint, not one per word.
                    Scenario{"WordDroppedWithItsLine", std::nullopt, "abc def 1\n0\n", kAskAgain},
                    Scenario{"BeyondThirtyTwoBits", std::nullopt, "4294967298\n0\n", kAskAgain},
                    Scenario{"EndOfInputAtChoice", std::nullopt, "", "\n"},
                    Scenario{"EndOfInputAfterBadChoice", std::nullopt, "9", kAskAgain + "\n"},
                    Scenario{"NumberThenWordInOneToken", "", "2abc\n2\n", kAskAgain + kHeading},
                    Scenario{"FullWidthSpaceAroundChoice", "", "　2　\n", kHeading}),
    ScenarioName());

// Column (from 1) of the last byte of `line`, with a tab stop every 8 columns.
int last_column(std::string_view line) {
  int col = 0;
  // A tab moves on to the next multiple of 8: from 0 or 3 to 8, from 8 to 16. Any other byte
  // counts as one column, which suits GBK, where a Chinese character has two bytes and fills two
  // columns; UTF-8 text would come out too wide.
  for (char c : line) col = c == '\t' ? (col / 8 + 1) * 8 : col + 1;
  return col;
}

TEST(MenuLayout, ClosingAsterisksLineUp) {
  TempDir dir;
  RunResult r = run_gradebook(dir.path(), "0\n");
  std::vector<std::string> lines = written_lines(r.out);
  // Stops the test here if the screen is too short, since the checks below index up to lines[11].
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "\t\t\t\t  Zelmorvati");
  EXPECT_EQ(lines[3], "");
  // Three tabs reach column 24 and 33 asterisks end at 57, the column where each option row must
  // end as well.
  EXPECT_EQ(lines[4], "\t\t\t" + std::string(33, '*'));
  EXPECT_EQ(last_column(lines[5]), 55) << "heading row";
  for (int i = 6; i <= 10; ++i) {
    EXPECT_EQ(lines[i].size(), 34u) << "option row " << i - 5;
    EXPECT_EQ(lines[i].back(), '*');
    // The byte count alone would not prove this, because a tab's width depends on where it stands.
    EXPECT_EQ(last_column(lines[i]), 57) << "option row " << i - 5;
  }
  EXPECT_EQ(lines[11], lines[4]);
  EXPECT_EQ(last_column(lines[11]), 57);
}

TEST(MenuLayout, EveryRunExitsWithZero) {
  // Covers input that ends at the menu, a refused word, and each choice with little or nothing
  // typed after it.
  for (const char* input : {"", "0\n", "x\n", "1\n", "2\n", "3\n", "4\n", "5\n", "3\n1\n"}) {
    // A new folder for every input, so that no file written by one run is there for the next.
    TempDir dir;
    EXPECT_EQ(run_gradebook(dir.path(), input).status, 0) << "input: " << input;
  }
}

TEST(MenuLayout, IgnoresArgumentsAndStandardError) {
  TempDir dir;
  Launch how;
  // "--help" counts only when it stands alone, so here the menu must still come up and take its 0
  // from the input.
  how.args = {"2", "--help", "out.dat"};
  RunResult r = RunningProgram(dir.path(), "0\n", how).wait();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, written_screen(""));
  EXPECT_FALSE(dir.exists("out.dat"));
}

// Exactly one argument, exactly --version or --help, prints and ends; any
// other command line starts the run as usual (a file dropped onto the
// program arrives as one).
TEST(CommandLine, VersionAndHelpOnlyAsTheSoleArgument) {
  // Kept in UTF-8 and turned into GBK for the comparison. The closing part depends on the build,
  // and needs the std::string around it because two character pointers cannot be added.
  const std::string help =
      "成绩册（gradebook）：登记、列出、修改、查询学生的C语言成绩，按分数段显示。\n"
      "用法：gradebook            显示菜单，每次运行做一项操作\n"
      "      gradebook --help     显示本说明\n"
      "      gradebook --version  显示版本\n"
      "成绩册文件 out.txt 和修改后的副本 out.dat 都在启动程序时所在的文件夹里。\n" +
      std::string(testing_windows_build()
                      ? "使用说明：gradebook.exe 所在文件夹里的“使用说明.txt”。\n"
                      : "使用说明：用 .deb 或 .rpm 安装的，见 man gradebook 和\n"
                        "          /usr/share/doc/gradebook/使用说明.md；\n"
                        "          从 .tar.gz 解压的，见程序所在文件夹里的“使用说明.md”。\n");
  const struct {
    std::vector<std::string> args;
    std::string out;  // UTF-8; empty: the menu, as without arguments
  } cases[] = {
      {{"--version"}, "gradebook " GRADEBOOK_VERSION "\n"},
      {{"--help"}, help},
      {{"-h"}, help},
      // Windows' own way of asking; elsewhere a file name like any other.
      {{"/?"}, testing_windows_build() ? help : ""},
      {{"--version", "--help"}, ""},
      {{"--help", "x"}, ""},
      {{"-h", "x"}, ""},
      {{"/?", "x"}, ""},
      {{"-H"}, ""},
      {{"-?"}, ""},
      {{"/h"}, ""},
      {{"-help"}, ""},
      {{"-version"}, ""},
      {{"--Help"}, ""},
      {{"--version="}, ""},
      {{"C:\\成绩\\out.txt"}, ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    Launch how;
    how.args = c.args;
    // The 0 ends at once those runs that reach the menu.
    RunResult r = RunningProgram(dir.path(), "0\n", how).wait();
    EXPECT_EQ(r.status, 0) << c.args[0];
    // written_screen("") is the menu and banner with nothing between, whereas version and help
    // must be the whole output, with no menu around them.
    EXPECT_EQ(r.out, c.out.empty() ? written_screen("") : as_written(gbk(c.out)))
        << c.args[0] << ": " << readable(r.out);
    EXPECT_FALSE(dir.exists("out.txt"));
  }
}

TEST(CommandLine, HelpInTheConsolesEncoding) {
  if (testing_windows_build()) GTEST_SKIP() << "the locale means nothing on Windows";
  if (!utf8_locale_installed()) GTEST_SKIP() << kNoUtf8Locale;
  TempDir dir;
  Launch how;
  how.args = {"--help"};
  how.env = kUtf8Console;
  // No input is given, as help must end without asking for any.
  RunResult r = RunningProgram(dir.path(), "", how).wait();
  EXPECT_EQ(r.status, 0);
  // The literals here are UTF-8, so GBK output would not match. Nothing may come before the help
  // either: a menu would begin with empty lines.
  EXPECT_TRUE(r.out.starts_with("成绩册（gradebook）：")) << r.out;
  EXPECT_NE(r.out.find("使用说明："), std::string::npos) << r.out;
}

}  // namespace
