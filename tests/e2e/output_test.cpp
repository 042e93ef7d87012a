// Listing every record of out.txt.
#include <gtest/gtest.h>

#include "e2e/scenario.h"

namespace {

// Checks menu choice 2, which prints a heading and then the records of out.txt in file order, one
// tab-separated line for each. Three tables of cases run through one test body: files that are
// read to their end or are missing, files with a record that stops the reading, and files with a
// spreadsheet's header row. The tests at the end follow control bytes in names through the
// listing, the look-up and the changed copy, naming the console where the expected text depends on
// it.
const std::string kHeading = "\t\t\t全部的学生信息：\n";
// For a missing file this text comes first and the heading still follows, unlike the look-up and
// the change, which stop after it.
const std::string kCannotOpen = "Cannot open the file!\n";

// Builds the warning for record n, counted from 1 by records and not by lines, since a record may
// span two lines. With two good records before the bad one, the caller passes 3. The
// SpreadsheetHeaderRow cases spell the warning out in full, so a change of its wording must be
// made there as well.
std::string unreadable(int n) {
  return "out.txt 第" + std::to_string(n) + "条记录无法读取，之后的内容已忽略！\n" + kRecordForm;
}

class OutputTest : public testing::TestWithParam<Scenario> {};
TEST_P(OutputTest, Lists) { check_scenario(GetParam()); }

// Fields are separated by whitespace of any amount, so a tab, a line break or CR LF serves
// equally, and "12abc" splits where the digits end. Scores show one decimal of the stored binary
// value: 0.25 is an exact tie and goes to the even 0.2, 0.35 is stored slightly low and gives 0.3,
// and 89.96 gives 90.0. 1e39 shows as inf because it exceeds the range of a float, though a double
// would hold it.
INSTANTIATE_TEST_SUITE_P(
    Files, OutputTest,
    testing::Values(
        Scenario{"EmptyFileShowsHeadingAlone", "", "2\n", kHeading},
        Scenario{"OnlyWhitespace", " \n\t\n\r\n", "2\n", kHeading},
        Scenario{"MissingFile", std::nullopt, "2\n", kCannotOpen + kHeading},
        Scenario{"ThreeRecordsInFileOrder",
                 "1  张三    85.0  1\n2  李四光  70.5  2\n3  Bob   60.0  3\n", "2\n",
                 kHeading + "\t\t\t1\t张三\t85.0\t1\n\t\t\t2\t李四光\t70.5\t2\n"
                            "\t\t\t3\tBob\t60.0\t3\n"},
        Scenario{"LastLineWithoutBreak", "1  a     1.0  1\n2  b     2.0  2", "2\n",
                 kHeading + "\t\t\t1\ta\t1.0\t1\n\t\t\t2\tb\t2.0\t2\n"},
        Scenario{"RecordOverTwoLinesWithTabs", "1\ta\n\t1.0\n1\n", "2\n",
                 kHeading + "\t\t\t1\ta\t1.0\t1\n"},
        Scenario{"WindowsLineBreaks", "1  a     1.0  1\r\n2  b     2.0  2\r\n", "2\n",
                 kHeading + "\t\t\t1\ta\t1.0\t1\n\t\t\t2\tb\t2.0\t2\n"},
        Scenario{"SameNumberTwice", "1  a     1.0  1\n1  a     1.0  1\n", "2\n",
                 kHeading + "\t\t\t1\ta\t1.0\t1\n\t\t\t1\ta\t1.0\t1\n"},
        // Scores as a hand-edited file may hold them, shown as printf shows them.
        Scenario{"ScoresRoundedAsPrintf", "1 a 0.25 1\n2 b 0.35 2\n3 c 89.96 3\n4 d 0x1p3 4\n",
                 "2\n",
                 kHeading + "\t\t\t1\ta\t0.2\t1\n\t\t\t2\tb\t0.3\t2\n\t\t\t3\tc\t90.0\t3\n"
                            "\t\t\t4\td\t8.0\t4\n"},
        Scenario{"NanAndInfinityAsTheCLibraryReadsThem", "1 a nan 1\n2 b -INF 2\n3 c 1e39 3\n",
                 "2\n",
                 kHeading + "\t\t\t1\ta\tnan\t1\n\t\t\t2\tb\t-inf\t2\n\t\t\t3\tc\tinf\t3\n"},
        Scenario{"NumberRunsIntoName", "12abc 85 5\n", "2\n", kHeading + "\t\t\t12\tabc\t85.0\t5\n"}),
    ScenarioName());

// A record that cannot be read in full ends the listing with a warning.
INSTANTIATE_TEST_SUITE_P(
    UnreadableRecords, OutputTest,
    testing::Values(
        Scenario{"WordWhereNumberStands", "1 a 1 1\n2 b 2 2\nx c 3 3\n4 d 4 4\n", "2\n",
                 kHeading + "\t\t\t1\ta\t1.0\t1\n\t\t\t2\tb\t2.0\t2\n" + unreadable(3)},
        Scenario{"NumberBeyondThirtyTwoBits", "1 a 1 1\n4294967296 b 2 2\n", "2\n",
                 kHeading + "\t\t\t1\ta\t1.0\t1\n" + unreadable(2)},
        Scenario{"WordWhereScoreStands", "1 a x 1\n", "2\n", kHeading + unreadable(1)},
        Scenario{"WordWhereTimeStands", "1 a 1 1\n2 b 2 t\n", "2\n",
                 kHeading + "\t\t\t1\ta\t1.0\t1\n" + unreadable(2)},
        Scenario{"NameOfThirtyTwoBytes", "1 abcdefghijklmnopqrstuvwxyz012345 1 1\n", "2\n",
                 kHeading + unreadable(1)},
        Scenario{"FileEndsInsideRecord", "1 a 1 1\n2 b 2", "2\n",
                 kHeading + "\t\t\t1\ta\t1.0\t1\n" + unreadable(2)}),
    ScenarioName());

// `record` between plain ones, with enough of the book after it (96 bytes
// and more) that it is read in a run of records rather than alone.
std::string among_plain_records(const std::string& record) {
  std::string book = "1  a  1.0  1\n" + record + "\n";
  for (int i = 0; i < 8; ++i) book += "3  c  3.0  3\n";
  return book;
}

// A token that is digits and one byte more is no number and no score,
// however many records come with it: the record is unreadable, never
// listed as its digits or with the byte kept.
INSTANTIATE_TEST_SUITE_P(
    UnreadableAmongPlainRecords, OutputTest,
    testing::Values(
        Scenario{"ColonAfterTheNumber", among_plain_records("2:  b  2.0  2"), "2\n",
                 kHeading + "\t\t\t1\ta\t1.0\t1\n" + unreadable(2)},
        Scenario{"ColonAfterTheScore", among_plain_records("2  b  2.0:  2"), "2\n",
                 kHeading + "\t\t\t1\ta\t1.0\t1\n" + unreadable(2)},
        Scenario{"ColonAfterTheWholeScore", among_plain_records("2  b  85:  2"), "2\n",
                 kHeading + "\t\t\t1\ta\t1.0\t1\n" + unreadable(2)},
        Scenario{"LetterAfterTheScore", among_plain_records("2  b  85x  2"), "2\n",
                 kHeading + "\t\t\t1\ta\t1.0\t1\n" + unreadable(2)},
        Scenario{"ExponentMarkWithoutDigits", among_plain_records("2  b  85e  2"), "2\n",
                 kHeading + "\t\t\t1\ta\t1.0\t1\n" + unreadable(2)},
        Scenario{"MinusAfterTheScore", among_plain_records("2  b  8-  2"), "2\n",
                 kHeading + "\t\t\t1\ta\t1.0\t1\n" + unreadable(2)}),
    ScenarioName());

// A grade book made in a spreadsheet starts with its header row, which is
// no record: the warning says what a record is, so the row explains itself.
INSTANTIATE_TEST_SUITE_P(
    SpreadsheetHeaderRow, OutputTest,
    testing::Values(
        Scenario{"TabSeparatedText", "学号\t姓名\t成绩\t时间\r\n1001\t张三\t85.5\t20240101\r\n",
                 "2\n",
                 kHeading + "out.txt 第1条记录无法读取，之后的内容已忽略！\n"
                            "（每条记录一行：学号 姓名 成绩 时间，用空格或制表符隔开）\n"},
        Scenario{"CommaSeparatedValues", "学号,姓名,成绩,时间\r\n1001,张三,85.5,20240101\r\n",
                 "2\n",
                 kHeading + "out.txt 第1条记录无法读取，之后的内容已忽略！\n"
                            "（每条记录一行：学号 姓名 成绩 时间，用空格或制表符隔开）\n"},
        Scenario{"PastedBelowTheRecords",
                 "1001  李四  60.0  1\r\n学号\t姓名\t成绩\t时间\r\n1002\t王五\t70\t2\r\n", "2\n",
                 kHeading + "\t\t\t1001\t李四\t60.0\t1\n"
                            "out.txt 第2条记录无法读取，之后的内容已忽略！\n"
                            "（每条记录一行：学号 姓名 成绩 时间，用空格或制表符隔开）\n"}),
    ScenarioName());

// A stored name's control bytes never reach the terminal: each shows as
// '?' on a GBK console and U+FFFD on a UTF-8 one. The files keep them.
const std::string kControlBook = "1 a\x1B]0;x\x07 1 1\n2 张\x7F三 2 2\n";

TEST(ControlBytesInNames, ShownReplacedOnAGbkConsole) {
  // Just the bytes 0x1B, 0x07 and 0x7F are replaced, one '?' for each. The printable "]0;x"
  // between the first two stays, and so do the two-byte characters around 0x7F.
  check_scenario_on(Scenario{"Listing", kControlBook, "2\n",
                             kHeading + "\t\t\t1\ta?]0;x?\t1.0\t1\n\t\t\t2\t张?三\t2.0\t2\n"},
                    ConsoleKind::gbk);
  // The look-up prints through its own format, without tabs, so the replacement is checked there
  // separately from the listing.
  check_scenario_on(Scenario{"LookUp", kControlBook, "4\n1\n2\n",
                             "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n"
                             "请输入查询的学号：2张?三2.02\n"},
                    ConsoleKind::gbk);
}

TEST(ControlBytesInNames, ShownReplacedOnAUtf8Console) {
  // Each control byte becomes one U+FFFD, so the name keeps its number of characters although it
  // takes more bytes in UTF-8.
  check_scenario_on(Scenario{"Listing", kControlBook, "2\n",
                             kHeading + "\t\t\t1\ta\uFFFD]0;x\uFFFD\t1.0\t1\n"
                                        "\t\t\t2\t张\uFFFD三\t2.0\t2\n"},
                    ConsoleKind::utf8);
  // Looks up record 1, while the GBK test looks up record 2, so between them both names pass
  // through the look-up.
  check_scenario_on(Scenario{"LookUp", kControlBook, "4\n1\n1\n",
                             "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n"
                             "请输入查询的学号：1a\uFFFD]0;x\uFFFD1.01\n"},
                    ConsoleKind::utf8);
}

// The same in a book long enough for the fast reader, which finds the
// control bytes as it reads: in the listing, and in the band report, which
// keeps the line of a later band and writes it after the others.
TEST(ControlBytesInNames, ShownReplacedInALongBook) {
  std::string book;
  std::string gbk_listing;
  std::string utf8_listing;
  std::string band90;
  for (int i = 1; i <= 300; ++i) {
    const std::string num = std::to_string(1000 + i);
    if (i == 150) {
      book += num + "  a\x1B[2Jb  70.0  7\n";
      gbk_listing += "\t\t\t" + num + "\ta?[2Jb\t70.0\t7\n";
      utf8_listing += "\t\t\t" + num + "\ta\uFFFD[2Jb\t70.0\t7\n";
      continue;
    }
    book += num + "  张三  95.0  20221228\n";
    gbk_listing += "\t\t\t" + num + "\t张三\t95.0\t20221228\n";
    utf8_listing += "\t\t\t" + num + "\t张三\t95.0\t20221228\n";
    band90 += "\t\t\t" + num + "张三95.020221228\n\n\n\t\t\t  90分以上学生的信息!\n";
  }
  check_scenario_on(Scenario{"Listing", book, "2\n", kHeading + gbk_listing}, ConsoleKind::gbk);
  check_scenario_on(Scenario{"Listing", book, "2\n", kHeading + utf8_listing}, ConsoleKind::utf8);
  check_scenario_on(Scenario{"BandReport", book, "5\n",
                             band90 + "\t\t\t1150a?[2Jb70.07\n\n\n\t\t\t  60到79分学生的信息!\n"},
                    ConsoleKind::gbk);
}

TEST(ControlBytesInNames, CopiedToOutDatAsTheyAre) {
  // Record 1 gets a new score and time but keeps 0x1B and 0x07 in its name, and the untouched
  // record 2 keeps 0x7F. A replacement made while reading, rather than while showing, would put
  // '?' or U+FFFD into out.dat and fail here.
  check_scenario(
      Scenario{"Modify", kControlBook, "3\n1\n1\n90\n5\n",
               "输入1表示用学号修改,输入2表示用姓名修改！请选择:\n请输入修改成绩人的学号："
               "请输入修改的成绩：\n请输入修改成绩的时间：\n修改成功\n",
               std::nullopt, "1  a\x1B]0;x\x07  90.0  5\n2  张\x7F三  2.0  2\n"});
}

}  // namespace
