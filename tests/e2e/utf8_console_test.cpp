// A console that speaks UTF-8 (LC_ALL=C.UTF-8): names typed in UTF-8 are
// stored as GBK, the program speaks UTF-8, and what has no form on the
// other side is refused (typed) or shown as U+FFFD (stored).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/scenario.h"
#include "support/gbk.h"
#include "support/program.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;
using std::chrono::milliseconds;

const std::string kAskAgain =
    "\t\t\t\t\t无效的操作！请输入正确的操作！\n"
    "\t\t\t\t      请输入您接下来想进行的操作\n"
    "\t\t\t\t\t\t  ";
const std::string kLookByName =
    "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n请输入查询的姓名：";
const std::string kFffd = "\uFFFD";

RunResult run_utf8(const TempDir& dir, std::string_view input) {
  EXPECT_TRUE(utf8_locale_installed()) << kNoUtf8Locale;
  return run_gradebook(dir.path(), input, kUtf8Console);
}

// whole_screen(shown) as the build under test writes it to a UTF-8 console.
std::string utf8_screen(std::string_view shown) { return as_written(whole_screen(shown)); }

TEST(Utf8Console, WholeDialogueIsUtf8) {
  TempDir dir;
  RunResult r = run_utf8(dir, "0\n");
  EXPECT_EQ(r.out, utf8_screen(""));
  EXPECT_EQ(r.status, 0);
}

// Bytes written out here, so that the check does not rest on the tests' own
// converter.
TEST(Utf8Console, TypedNameStoredAsGbk) {
  TempDir dir;
  RunResult r = run_utf8(dir, "1\n1001\n张三\n85\n7\n\n");
  EXPECT_EQ(r.out, utf8_screen(kPrompts));
  EXPECT_EQ(dir.read("out.txt"), as_written("1001  \xD5\xC5\xC8\xFD  85.0  7\n"));
}

TEST(Utf8Console, GbkOutTxtListedAsUtf8) {
  TempDir dir;
  dir.write("out.txt", "1001  \xD5\xC5\xC8\xFD  85.0  7\n");
  RunResult r = run_utf8(dir, "2\n");
  EXPECT_EQ(r.out, utf8_screen("\t\t\t全部的学生信息：\n\t\t\t1001\t张三\t85.0\t7\n"));
}

// Input that cannot be held in GBK: refused at a name, a bad answer at a
// number, and never the end of the run. Not one of these stores anything
// of it.
class UnconvertibleInput : public testing::TestWithParam<Scenario> {};
TEST_P(UnconvertibleInput, IsRefused) { check_scenario_on(GetParam(), ConsoleKind::utf8); }

const std::string kRefusedThenOk = kNum + kName + kUnsaveable + kName + kScore + kTime;

INSTANTIATE_TEST_SUITE_P(
    Names, UnconvertibleInput,
    testing::Values(
        Scenario{"InvalidByte", "",
                 "1\n1\na\xFF"
                 "b rest\nok 1 1\n\n",
                 kRefusedThenOk, "1  ok    1.0  1\n"},
        Scenario{"LoneContinuationByte", "", "1\n1\n\x80\nok 1 1\n\n", kRefusedThenOk,
                 "1  ok    1.0  1\n"},
        // C0 80 rather than C0 AF, which piped in is GBK's 蜡 (answers_file_test).
        Scenario{"OverlongForm", "", "1\n1\n\xC0\x80\nok 1 1\n\n", kRefusedThenOk,
                 "1  ok    1.0  1\n"},
        Scenario{"Surrogate", "", "1\n1\n\xED\xA0\x80\nok 1 1\n\n", kRefusedThenOk,
                 "1  ok    1.0  1\n"},
        Scenario{"CutBeforeLineBreak", "", "1\n1\n张\xE4\xB8\nok 1 1\n\n", kRefusedThenOk,
                 "1  ok    1.0  1\n"},
        Scenario{"Emoji", "", "1\n1\n张\U0001F600\nok 1 1\n\n", kRefusedThenOk,
                 "1  ok    1.0  1\n"},
        Scenario{"ThaiLetter", "", "1\n1\n\u0e01\nok 1 1\n\n", kRefusedThenOk, "1  ok    1.0  1\n"},
        Scenario{"UnsaveableWinsOverTooLong", "",
                 "1\n1\n" + std::string(40, 'a') + "\U0001F600\nok 1 1\n\n", kRefusedThenOk,
                 "1  ok    1.0  1\n"},
        Scenario{"CutByEndOfInput", "", "1\n1\n张\xE4", kNum + kName + kUnsaveable + kName + "\n"},
        Scenario{"AtLookUpByName", "1  张三    85.0  1\n", "4\n2\n\U0001F600\n张三\n",
                 kLookByName + kUnsaveable + "请输入查询的姓名：1张三85.01\n"}),
    ScenarioName());

INSTANTIATE_TEST_SUITE_P(
    Elsewhere, UnconvertibleInput,
    testing::Values(Scenario{"EmojiAsNumber", "", "1\n\U0001F600\n1 a 1 1\n\n",
                             kNum + kBadNum + kPrompts, "1  a     1.0  1\n"},
                    Scenario{"InvalidByteAsScore", "", "1\n1 a \xFF\n1 1\n\n",
                             kNum + kName + kScore + kBadScore + kScore + kTime,
                             "1  a     1.0  1\n"},
                    Scenario{"EmojiAsChoice", std::nullopt, "\U0001F600\n0\n", kAskAgain},
                    Scenario{"EmojiAtThePause", "", "1\n1 a 1 1\n\U0001F600\n", kPrompts,
                             "1  a     1.0  1\n"}),
    ScenarioName());

// A character cut between two reads of standard input is put together
// again: the pieces are written to a pipe apart.
TEST(Utf8Console, NameSplitAcrossReads) {
  ASSERT_TRUE(utf8_locale_installed()) << kNoUtf8Locale;
  const std::string name = "张三";  // E5 BC A0 E4 B8 89
  for (std::size_t cut : {1, 2, 4, 5}) {
    TempDir dir;
    RunResult r = run_gradebook_in_pieces(
        dir.path(), {"1\n1001\n" + name.substr(0, cut), name.substr(cut) + "\n85\n7\n\n"},
        milliseconds(200), kUtf8Console);
    EXPECT_EQ(r.out, utf8_screen(kPrompts)) << "cut after byte " << cut;
    EXPECT_EQ(dir.read("out.txt"), as_written("1001  \xD5\xC5\xC8\xFD  85.0  7\n"))
        << "cut after byte " << cut;
  }
}

// Answers that arrive a byte at a time, as from a slow link: each Chinese
// character comes in three reads, and some reads bring nothing whole.
TEST(Utf8Console, AnswersArrivingOneByteAtATime) {
  ASSERT_TRUE(utf8_locale_installed()) << kNoUtf8Locale;
  const std::string answers = "1\n1001\n张三\n85\n7\n\n";
  std::vector<std::string> pieces;
  for (char c : answers) pieces.emplace_back(1, c);
  TempDir dir;
  RunResult r = run_gradebook_in_pieces(dir.path(), pieces, milliseconds(20), kUtf8Console);
  EXPECT_EQ(r.out, utf8_screen(kPrompts));
  EXPECT_EQ(dir.read("out.txt"), as_written("1001  \xD5\xC5\xC8\xFD  85.0  7\n"));
  EXPECT_EQ(r.status, 0);
}

// Names as a hand-edited out.txt may hold them, not GBK: each bad byte is
// shown as U+FFFD, and the run goes on.
const std::string kBadGbkBook =
    "1  a\xFF"
    "b  95.0  1\n"
    "2  \x81  85.0  2\n"
    "3  \xFF\xFF\xD5\xC5  50.0  3\n";

// What `book` shows in each view: its answers, and the screen after the
// choice prompt. out.txt stays as it was.
struct View {
  const char* what;
  std::string input;
  std::string shown;
};
void check_views(const std::string& book, const std::vector<View>& views) {
  for (const View& v : views) {
    TempDir dir;
    dir.write("out.txt", book);
    RunResult r = run_utf8(dir, v.input);
    EXPECT_EQ(r.out, utf8_screen(v.shown)) << v.what;
    EXPECT_EQ(dir.read("out.txt"), book) << v.what;
  }
}

TEST(Utf8Console, BadGbkNamesShownWithReplacementCharacters) {
  check_views(kBadGbkBook,
              {
                  {"listing", "2\n",
                   "\t\t\t全部的学生信息：\n"
                   "\t\t\t1\ta" +
                       kFffd +
                       "b\t95.0\t1\n"
                       "\t\t\t2\t" +
                       kFffd +
                       "\t85.0\t2\n"
                       "\t\t\t3\t" +
                       kFffd + kFffd + "张\t50.0\t3\n"},
                  {"look-up", "4\n1\n2\n",
                   "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n请输入查询的学号：2" +
                       kFffd + "85.02\n"},
                  {"band report", "5\n",
                   "\t\t\t1a" + kFffd +
                       "b95.01\n\n\n\t\t\t  90分以上学生的信息!\n"
                       "\t\t\t2" +
                       kFffd +
                       "85.02\n\n\n\t\t\t  80到89分学生的信息!\n"
                       "\t\t\t3" +
                       kFffd + kFffd + "张50.03\n\n\n\t\t\t  60分以下学生的信息!\n"},
              });
}

// GBK's one one-byte character beyond ASCII, 0x80 (code page 936's euro
// sign), is a character, not a bad byte, on both builds: a Windows console
// at 936 is now written in UTF-16 too, through the same conversion.
TEST(Utf8Console, EuroSignInAGbkNameShownAsItself) {
  TempDir dir;
  dir.write("out.txt",
            "1  a\x80"
            "b  95.0  1\n");
  RunResult r = run_utf8(dir, "2\n");
  EXPECT_EQ(r.out, utf8_screen("\t\t\t全部的学生信息：\n\t\t\t1\ta€b\t95.0\t1\n"));
}

// The codes of the user-defined areas (AAA1-AFFE, F8A1-FEFE, A140-A7A0) and
// the others that code page 936 takes into the Private Use Area are
// characters on both builds, shown and typed as Windows has them.
TEST(Utf8Console, UserDefinedGbkCharactersShownAndTypedAsWindowsHasThem) {
  TempDir dir;
  const std::string book = "1  \xAA\xA1\xA1\x40\xFE\xA0  85.0  7\n";
  dir.write("out.txt", book);
  RunResult r = run_utf8(dir, "2\n");
  EXPECT_EQ(r.out, utf8_screen("\t\t\t全部的学生信息：\n\t\t\t1\t\uE000\uE4C6\uE864\t85.0\t7\n"));
  r = run_utf8(dir, "4\n2\n\uE000\uE4C6\uE864\n");
  EXPECT_EQ(r.out, utf8_screen(kLookByName + "1\uE000\uE4C6\uE86485.07\n"));
  // U+F8F5 is what code page 936 makes of the byte 0xFF alone: no character.
  r = run_utf8(dir, "1\n2\n\uF8F5\n\uE233\uE234\n60\n8\n\n");
  EXPECT_EQ(r.out, utf8_screen(kNum + kName + kUnsaveable + kName + kScore + kTime));
  EXPECT_EQ(dir.read("out.txt"), book + as_added(book, "2  \xAF\xFE\xF8\xA1  60.0  8\n"));
}

TEST(Utf8Console, BadGbkNamesKeptByteForByteInOutDat) {
  TempDir dir;
  dir.write("out.txt", kBadGbkBook);
  RunResult r = run_utf8(dir, "3\n1\n2\n60\n9\n");
  EXPECT_EQ(r.out, utf8_screen("输入1表示用学号修改,输入2表示用姓名修改！请选择:\n"
                               "请输入修改成绩人的学号：请输入修改的成绩：\n"
                               "请输入修改成绩的时间：\n修改成功\n"));
  EXPECT_EQ(dir.read("out.dat"), as_written("1  a\xFF"
                                            "b  95.0  1\n"
                                            "2  \x81  60.0  9\n"
                                            "3  \xFF\xFF\xD5\xC5  50.0  3\n"));
}

}  // namespace

// Names that grow in UTF-8: fifteen Chinese characters and a letter (46
// bytes, more than a GBK name's 31), and thirty-one euro signs (93 bytes,
// more than even a UTF-8 grade book's names hold); among them control
// bytes and a lead byte that ends its name. Each whole, in every view.
TEST(Utf8Console, GbkNamesThatGrowInUtf8ShownWhole) {
  std::string zhang15;
  std::string zhang15_utf8;
  for (int i = 0; i < 15; ++i) {
    zhang15 += "\xD5\xC5";
    zhang15_utf8 += "张";
  }
  std::string euros_utf8;
  for (int i = 0; i < 31; ++i) euros_utf8 += "€";
  const std::string book = "1  " + zhang15 + "a  85.0  1\n" + "2  " + std::string(31, '\x80') +
                           "  95.0  2\n" + "3  \x1B\xD5\xC5\x7F  70.0  3\n" +
                           "4  \xD5\xC5\x81  50.0  4\n";
  const std::string line1 = "1\t" + zhang15_utf8 + "a\t85.0\t1\n";
  const std::string line2 = "2\t" + euros_utf8 + "\t95.0\t2\n";
  const std::string line3 = "3\t" + kFffd + "张" + kFffd + "\t70.0\t3\n";
  const std::string line4 = "4\t张" + kFffd + "\t50.0\t4\n";
  check_views(book,
              {
                  {"listing", "2\n",
                   "\t\t\t全部的学生信息：\n\t\t\t" + line1 + "\t\t\t" + line2 + "\t\t\t" + line3 +
                       "\t\t\t" + line4},
                  {"look-up", "4\n1\n2\n",
                   "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n请输入查询的学号：2" +
                       euros_utf8 + "95.02\n"},
                  {"band report", "5\n",
                   "\t\t\t2" + euros_utf8 + "95.02\n\n\n\t\t\t  90分以上学生的信息!\n" + "\t\t\t1" +
                       zhang15_utf8 + "a85.01\n\n\n\t\t\t  80到89分学生的信息!\n" + "\t\t\t3" +
                       kFffd + "张" + kFffd + "70.03\n\n\n\t\t\t  60到79分学生的信息!\n" +
                       "\t\t\t4张" + kFffd + "50.04\n\n\n\t\t\t  60分以下学生的信息!\n"},
              });
}

// An infinite or NaN score, "inf" or "nan", follows the name at once in a
// look-up and in the band report: a name that ends in a lead byte makes a
// character of it and the letter, exactly as a GBK console shows the line.
TEST(Utf8Console, LeadByteEndingANameJoinsAScoreThatStartsWithALetter) {
  const std::string zhang = gbk("张");
  const std::string book = "1  " + zhang + "\x81  inf  1\n" + "2  " + zhang + "\x81  nan  2\n";
  const std::string look_up =
      "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n请输入查询的学号：";
  check_views(book, {
                        {"listing", "2\n",
                         "\t\t\t全部的学生信息：\n\t\t\t1\t张" + kFffd + "\tinf\t1\n\t\t\t2\t张" +
                             kFffd + "\tnan\t2\n"},
                        {"look-up of inf", "4\n1\n1\n", look_up + "1张" + utf8("\x81i") + "nf1\n"},
                        {"look-up of nan", "4\n1\n2\n", look_up + "2张" + utf8("\x81n") + "an2\n"},
                        {"band report", "5\n",
                         "\t\t\t1张" + utf8("\x81i") + "nf1\n\n\n\t\t\t  90分以上学生的信息!\n"},
                    });
}
