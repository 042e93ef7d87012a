// Adding a record: the four prompts, the out.txt line and the pause.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "e2e/scenario.h"
#include "support/gbk.h"
#include "support/program.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;

const std::string kThree =
    "1  张三    85.0  1\n"
    "2  李四光  70.5  2\n"
    "3  Bob   60.0  3\n";

class InputTest : public testing::TestWithParam<Scenario> {};
TEST_P(InputTest, Adds) { check_scenario(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Records, InputTest,
    testing::Values(
        Scenario{"FreshDirectoryGetsOneLine", std::nullopt, "1\n1001\n张三\n85\n20240101\n\n",
                 kPrompts, "1001  张三  85.0  20240101\n"},
        Scenario{"ThreeLinesBecomeFour", kThree, "1\n4\n王五\n99.5\n4\n\n", kPrompts,
                 kThree + "4  王五  99.5  4\n"},
        Scenario{"AllAnswersOnOneLine", "", "1\n1001 张三 85 7\n\n", kPrompts,
                 "1001  张三  85.0  7\n"},
        Scenario{"AnswersOnTheChoiceLine", "", "1 5 a 1 2\n\n", kPrompts, "5  a     1.0  2\n"},
        Scenario{"OneByteNameGetsThreeSpaces", "", "1\n1 a 1 1\n\n", kPrompts, "1  a     1.0  1\n"},
        Scenario{"FourByteNameGetsNone", "", "1\n1 李四 1 1\n\n", kPrompts, "1  李四  1.0  1\n"},
        Scenario{"ThirtyOneByteName", "", "1\n1 abcdefghijklmnopqrstuvwxyz01234 1 1\n\n", kPrompts,
                 "1  abcdefghijklmnopqrstuvwxyz01234  1.0  1\n"},
        // 30 bytes in GBK (45 typed in UTF-8): the limit counts GBK bytes.
        Scenario{"NameOfFifteenChineseCharacters", "",
                 "1\n1 一二三四五六七八九十一二三四五 1 1\n\n", kPrompts,
                 "1  一二三四五六七八九十一二三四五  1.0  1\n"},
        Scenario{"ScoreRoundedToOneDecimal", "", "1\n1 a 85.26 1\n\n", kPrompts,
                 "1  a     85.3  1\n"},
        Scenario{"ScoreWithExponent", "", "1\n1 a 8.5e1 1\n\n", kPrompts, "1  a     85.0  1\n"},
        Scenario{"HalfwayScoreRoundsAsPrintf", "", "1\n1 a 2.45 1\n\n", kPrompts,
                 "1  a     2.5  1\n"},
        Scenario{"OddValuesStoredUnchanged", "", "1\n-5 ab 150 0\n\n", kPrompts,
                 "-5  ab    150.0  0\n"},
        Scenario{"LeadingZerosDropped", "", "1\n007 a 1 -0\n\n", kPrompts, "7  a     1.0  0\n"},
        Scenario{"SmallestNumber", "", "1\n-2147483648 a 1 2147483647\n\n", kPrompts,
                 "-2147483648  a     1.0  2147483647\n"},
        // Answers apart by full-width spaces, as a Chinese input method types them.
        Scenario{"FullWidthSpacesSeparateAnswers", "", "1\n1001　张三　85.5　20240101　\n\n",
                 kPrompts, "1001  张三  85.5  20240101\n"},
        Scenario{"NameEndsAtFullWidthSpace", "", "1\n1\n　张三　\n85\n1\n\n", kPrompts,
                 "1  张三  85.0  1\n"},
        // 啊 ends in A1 and “ starts with it: no full-width space between them.
        Scenario{"NameWithA1A1AcrossTwoCharacters", "", "1\n1 啊“ 1 1\n\n", kPrompts,
                 "1  啊“  1.0  1\n"},
        Scenario{"NumberOfSixtyFourBytes", "", "1\n" + std::string(63, '0') + "7 a 1 1\n\n",
                 kPrompts, "7  a     1.0  1\n"},
        Scenario{"AppendedAfterLineWithoutBreak", "9  old   1.0  9", "1\n1 a 1 1\n\n", kPrompts,
                 "9  old   1.0  9\n1  a     1.0  1\n"},
        Scenario{"PauseUsesOnlyOneLine", "", "1\n1 a 1 1 rest of line\n\nmore\n", kPrompts,
                 "1  a     1.0  1\n"},
        Scenario{"EndOfInputAtThePause", "", "1\n1 a 1 1\n", kPrompts + "\n", "1  a     1.0  1\n"}),
    ScenarioName());

INSTANTIATE_TEST_SUITE_P(
    RefusedAnswers, InputTest,
    testing::Values(
        Scenario{"WordAsNumber", "", "1\nabc def\n1 a 1 1\n\n", kNum + kBadNum + kPrompts,
                 "1  a     1.0  1\n"},
        Scenario{"NumberBeyondThirtyTwoBits", "", "1\n2147483648\n1 a 1 1\n\n",
                 kNum + kBadNum + kPrompts, "1  a     1.0  1\n"},
        Scenario{"SignAlone", "", "1\n- 5\n1 a 1 1\n\n", kNum + kBadNum + kPrompts,
                 "1  a     1.0  1\n"},
        Scenario{"ScoreNotANumber", "", "1\n1 a x\n1 1\n\n",
                 kNum + kName + kScore + kBadScore + kScore + kTime, "1  a     1.0  1\n"},
        Scenario{"ScoreInfinite", "", "1\n1 a inf\n1 1\n\n",
                 kNum + kName + kScore + kBadScore + kScore + kTime, "1  a     1.0  1\n"},
        Scenario{"ScoreNan", "", "1\n1 a nan\n1 1\n\n",
                 kNum + kName + kScore + kBadScore + kScore + kTime, "1  a     1.0  1\n"},
        Scenario{"ScoreBeyondFloat", "", "1\n1 a 1e39\n1 1\n\n",
                 kNum + kName + kScore + kBadScore + kScore + kTime, "1  a     1.0  1\n"},
        Scenario{"TimeNotANumber", "", "1\n1 a 1 t\n1\n\n", kPrompts + kBadTime + kTime,
                 "1  a     1.0  1\n"},
        Scenario{"NameOfThirtyTwoBytes", "",
                 "1\n1\nabcdefghijklmnopqrstuvwxyz012345 rest\nok 1 1\n\n",
                 kNum + kName + "姓名太长，最多31个字节，请重新输入！\n" + kName + kScore + kTime,
                 "1  ok    1.0  1\n"},
        Scenario{"NameOfSixteenChineseCharacters", "",
                 "1\n1\n一二三四五六七八九十一二三四五六\n张 1 1\n\n",
                 kNum + kName + "姓名太长，最多31个字节，请重新输入！\n" + kName + kScore + kTime,
                 "1  张    1.0  1\n"},
        Scenario{"NameWithNulByte", "", "1\n1\na\0b\nok 1 1\n\n"s,
                 kNum + kName + kUnsaveable + kName + kScore + kTime, "1  ok    1.0  1\n"},
        // An escape sequence that would retitle the terminal that lists it.
        Scenario{"NameWithEscape", "", "1\n1\na\x1B]0;x\x07\nok 1 1\n\n",
                 kNum + kName + kUnsaveable + kName + kScore + kTime, "1  ok    1.0  1\n"},
        Scenario{"NameWithDelete", "", "1\n1\n张\x7F\nok 1 1\n\n",
                 kNum + kName + kUnsaveable + kName + kScore + kTime, "1  ok    1.0  1\n"},
        // A number is its whole token: a typo in it is refused with its line.
        Scenario{"NumberThenNameInOneToken", "", "1\n12abc 85 5\n12 abc 85 5\n\n",
                 kNum + kBadNum + kPrompts, "12  abc   85.0  5\n"},
        Scenario{"LettersOInNumber", "", "1\n1oo1\n1001 a 1 1\n\n", kNum + kBadNum + kPrompts,
                 "1001  a     1.0  1\n"},
        Scenario{"ScoreWithComma", "", "1\n1 a 85,5\n85.5 1\n\n",
                 kNum + kName + kScore + kBadScore + kScore + kTime, "1  a     85.5  1\n"},
        Scenario{"ScoreWithFullWidthPoint", "", "1\n1 a 85。5\n85.5 1\n\n",
                 kNum + kName + kScore + kBadScore + kScore + kTime, "1  a     85.5  1\n"},
        Scenario{"DateAsTime", "", "1\n1 a 1 2024-01-01\n20240101\n\n", kPrompts + kBadTime + kTime,
                 "1  a     1.0  20240101\n"},
        Scenario{"FullWidthDigits", "", "1\n１００１\n1001 a 1 1\n\n", kNum + kBadNum + kPrompts,
                 "1001  a     1.0  1\n"},
        // What a teacher may type for a score: the hint says what a score is.
        Scenario{"ScoreInWordsAndUnits", "", "1\n1 a 85分\n八十五\n８５\n8.5.5\n85 1\n\n",
                 kNum + kName + kScore + kBadScore + kScore + kBadScore + kScore + kBadScore +
                     kScore + kBadScore + kScore + kTime,
                 "1  a     85.0  1\n"},
        Scenario{"NumberOfTwelveDigits", "", "1\n100120240101\n1001 a 1 1\n\n",
                 kNum + kBadNum + kPrompts, "1001  a     1.0  1\n"},
        Scenario{"NumberOfSixtyFiveBytes", "",
                 "1\n" + std::string(64, '0') + "7 a 1 1\n7 a 1 1\n\n", kNum + kBadNum + kPrompts,
                 "7  a     1.0  1\n"}),
    ScenarioName());

// A number typed as thousands of digits is refused, even when its value
// would fit (leading zeros).
TEST(TypedNumber, ThousandsOfDigitsRefused) {
  check_scenario({"LeadingZeros", "", "1\n" + std::string(3000, '0') + "7\n1 a 1 1\n\n",
                  kNum + kBadNum + kPrompts, "1  a     1.0  1\n"});
}

// On Linux a typed Ctrl-Z is an ordinary byte, which out.txt would read
// as whitespace: a name holding one cannot be stored. (On Windows it ends
// input, as the Windows-only tests show.)
TEST(InputCtrlZ, NameHoldingOneIsRefused) {
  if (testing_windows_build()) GTEST_SKIP() << "a typed Ctrl-Z ends input on Windows";
  check_scenario({"NameWithCtrlZ", "",
                  "1\n1\na\x1a"
                  "b\nok 1 1\n\n",
                  kNum + kName + "姓名含有无法保存的字符，请重新输入！\n" + kName + kScore + kTime,
                  "1  ok    1.0  1\n"});
}

// On a GBK console (a GB18030 locale is one) a typed name is GBK
// characters or it is refused, at every name prompt: bytes that no GBK
// name holds (a GB18030 four-byte sequence such as a pasted no-break space,
// a lone lead byte, a lead byte before a byte that cannot follow it) would
// be stored, and the name as it looks would then never be found.
TEST(TypedNameOnGbkConsole, RefusedUnlessGbkCharacters) {
  const std::string no_break_space = "\x81\x30\x84\x32";  // U+00A0 in GB18030
  const std::string emoji = "\x94\x39\xFC\x36";           // U+1F600
  const std::string book = "1  张三    85.0  1\n";
  const std::string look_up =
      "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n请输入查询的姓名：";
  const std::string modify =
      "输入1表示用学号修改,输入2表示用姓名修改！请选择:\n请输入修改成绩人的姓名：";
  struct Case {
    const char* what;
    std::string input;  // GBK bytes
    std::string shown;  // UTF-8
    std::string out_txt_after;
    std::optional<std::string> out_dat = std::nullopt;
  } cases[] = {
      {"a GB18030 no-break space at the add",
       gbk("1\n2\n张三") + no_break_space + gbk("\n李四 1 1\n\n"),
       kNum + kName + kUnsaveable + kName + kScore + kTime, book + "2  李四  1.0  1\n"},
      {"a GB18030 emoji at the add", gbk("1\n2\n") + emoji + gbk("\n李四 1 1\n\n"),
       kNum + kName + kUnsaveable + kName + kScore + kTime, book + "2  李四  1.0  1\n"},
      {"a lone lead byte at the end", gbk("1\n2\n李") + "\xCB" + gbk("\n李四 1 1\n\n"),
       kNum + kName + kUnsaveable + kName + kScore + kTime, book + "2  李四  1.0  1\n"},
      {"a lead byte before a byte that is no trail byte",
       gbk("1\n2\n") + "\xC0\x30" + gbk("\n李四 1 1\n\n"),
       kNum + kName + kUnsaveable + kName + kScore + kTime, book + "2  李四  1.0  1\n"},
      {"a GB18030 no-break space at the look-up",
       gbk("4\n2\n张三") + no_break_space + gbk("\n张三\n"),
       look_up + kUnsaveable + "请输入查询的姓名：1张三85.01\n", book},
      {"a GB18030 no-break space at the modify",
       gbk("3\n2\n张三") + no_break_space + gbk("\n张三\n90\n2\n"),
       modify + kUnsaveable +
           "请输入修改成绩人的姓名：请输入修改的成绩：\n请输入修改成绩的时间：\n修改成功\n",
       book, "1  张三  90.0  2\n"},
  };
  for (const char* locale : {"LC_ALL=C", "LC_ALL=zz_ZZ.GB18030"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(locale) + ": " + c.what);
      TempDir dir;
      dir.write("out.txt", gbk(book));
      RunResult r = run_gradebook(dir.path(), c.input, {locale});
      EXPECT_EQ(r.out, written_screen(c.shown)) << readable(r.out);
      EXPECT_EQ(dir.read("out.txt"),
                gbk(book) + as_added(gbk(book), gbk(c.out_txt_after.substr(book.size()))));
      if (c.out_dat) {
        EXPECT_EQ(dir.read("out.dat"), as_written(gbk(*c.out_dat)));
      } else {
        EXPECT_FALSE(dir.exists("out.dat"));
      }
    }
  }
}

// A record after one that cannot be read would never be seen again: the
// add reads out.txt first, as a listing does, and then asks nothing.
const std::string kNotSaved = "无法写入 out.txt，记录未保存！\n";
const std::string kExcelHeader = "学号\t姓名\t成绩\t时间\r\n1  a     1.0  1\r\n";
INSTANTIATE_TEST_SUITE_P(
    UnreadableOutTxt, InputTest,
    testing::Values(
        Scenario{"HeaderRowFromASpreadsheet", kExcelHeader, "1\n5 b 2 2\n\n",
                 "out.txt 第1条记录无法读取，之后的内容已忽略！\n" + kRecordForm + kNotSaved},
        Scenario{"BrokenRecordInTheMiddle", "1  a     1.0  1\n2 b x 2\n3  c     3.0  3\n",
                 "1\n5 b 2 2\n\n",
                 "out.txt 第2条记录无法读取，之后的内容已忽略！\n" + kRecordForm + kNotSaved},
        Scenario{"LastRecordCut", kThree + "4 d", "1\n5 b 2 2\n\n",
                 "out.txt 第4条记录无法读取，之后的内容已忽略！\n" + kRecordForm + kNotSaved}),
    ScenarioName());

// The added line ends as the book's lines end, on either system: a book
// saved on Windows gets CR LF on Linux, one saved on Linux LF on Windows; a
// last line without a break is ended with the first line's.
TEST(InputLineBreak, AsTheBooksLinesEnd) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"CR LF", "1  a     1.0  1\r\n", "1  a     1.0  1\r\n5  b     2.0  2\r\n"},
      {"LF", "1  a     1.0  1\n", "1  a     1.0  1\n5  b     2.0  2\n"},
      {"no last break, CR LF before", "1  a     1.0  1\r\n3 c 3 3",
       "1  a     1.0  1\r\n3 c 3 3\r\n5  b     2.0  2\r\n"},
      {"no last break, LF before", "1  a     1.0  1\n3 c 3 3",
       "1  a     1.0  1\n3 c 3 3\n5  b     2.0  2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("out.txt", c.before);
    RunResult r = run_gradebook(dir.path(), "1\n5 b 2 2\n\n");
    EXPECT_EQ(r.out, written_screen(kPrompts)) << readable(r.out);
    EXPECT_EQ(dir.read("out.txt"), c.after) << readable(dir.read("out.txt"));
  }
}

// A dialogue broken off leaves out.txt made (or as it was) and unwritten.
INSTANTIATE_TEST_SUITE_P(
    EndOfInput, InputTest,
    testing::Values(Scenario{"AtNumber", std::nullopt, "1\n", kNum + "\n", ""},
                    Scenario{"AtName", kThree, "1\n1\n", kNum + kName + "\n"},
                    Scenario{"AtScore", kThree, "1\n1 a", kNum + kName + kScore + "\n"},
                    Scenario{"AtTime", kThree, "1\n1 a 1", kPrompts + "\n"},
                    Scenario{"AfterBadNumber", kThree, "1\nx", kNum + kBadNum + kNum + "\n"}),
    ScenarioName());

}  // namespace
