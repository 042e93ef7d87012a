// A grade book saved as UTF-8 by an editor (Notepad: CR LF, no final line
// break, with or without a byte-order mark) keeps its encoding: its names
// are shown through the console's encoding, typed names are compared and
// added in UTF-8, and out.dat is UTF-8 too. Each run on both kinds of
// console; the files are compared byte for byte.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/scenario.h"
#include "support/gbk.h"
#include "support/program.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

const std::string kBom = "\xEF\xBB\xBF";
const std::string kMark = "\uFFFD";  // in the expected texts: "?" on a GBK console

// 15 Chinese characters and a letter: 31 bytes in GBK, 46 in UTF-8.
const std::string kLongName = "欧阳娜娜娜娜娜娜娜娜娜娜娜娜娜a";
// A character that GBK cannot hold, and a right-to-left override.
const std::string kNotepadBook =
    "1001  张三  85.5  20240101\r\n"
    "1002  李四\U0001F600  92.0  20240102\r\n"
    "1003  " +
    kLongName +
    "  58.0  20240103\r\n"
    "8  x\u202Ey  70.0  8";

const std::string kPrompts =
    "输入学生的学号：输入学生的姓名：输入学生的C语言成绩：输入添加成绩的时间：";

struct Case {
  std::string name;
  std::optional<std::string> out_txt;  // bytes
  std::string input;                   // UTF-8, typed as GBK on a GBK console
  std::string shown;                   // UTF-8, kMark for what the console cannot show
  std::string added = {};              // the bytes added to out.txt, with '\n' line breaks
  std::optional<std::string> out_dat = std::nullopt;  // bytes, with '\n' line breaks
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

void check_on(const Case& c, ConsoleKind console) {
  const bool utf8 = console == ConsoleKind::utf8;
  if (utf8) {
    ASSERT_TRUE(utf8_locale_installed()) << kNoUtf8Locale;
  }
  TempDir dir;
  if (c.out_txt) dir.write("out.txt", *c.out_txt);
  RunResult r = utf8 ? run_gradebook(dir.path(), c.input, kUtf8Console)
                     : run_gradebook(dir.path(), gbk(c.input));
  EXPECT_EQ(r.status, 0);
  const std::string screen = whole_screen(c.shown);
  EXPECT_EQ(r.out, utf8 ? as_written(screen) : as_written(gbk(replaced(screen, kMark, "?"))))
      << (utf8 ? r.out : readable(r.out));
  if (c.out_txt) {
    EXPECT_EQ(dir.read("out.txt"), *c.out_txt + as_added(*c.out_txt, c.added));
  } else {
    EXPECT_EQ(dir.read("out.txt"), as_written(c.added));
  }
  if (c.out_dat) {
    EXPECT_EQ(dir.read("out.dat"), as_written(*c.out_dat));
  } else {
    EXPECT_FALSE(dir.exists("out.dat"));
  }
}

class Utf8File : public testing::TestWithParam<Case> {};
TEST_P(Utf8File, KeepsItsEncoding) {
  {
    SCOPED_TRACE("on a GBK console");
    check_on(GetParam(), ConsoleKind::gbk);
  }
  {
    SCOPED_TRACE("on a UTF-8 console");
    check_on(GetParam(), ConsoleKind::utf8);
  }
}

// The five choices on the Notepad grade book, with the byte-order mark
// (`mark`) or without.
std::vector<Case> every_choice(const std::string& mark) {
  const std::string book = mark + kNotepadBook;
  return {
      {"Add", book, "1\n1004 赵 77 20240104\n\n", kPrompts, "\n1004  赵    77.0  20240104\n"},
      {"List", book, "2\n",
       "\t\t\t全部的学生信息：\n"
       "\t\t\t1001\t张三\t85.5\t20240101\n"
       "\t\t\t1002\t李四" +
           kMark +
           "\t92.0\t20240102\n"
           "\t\t\t1003\t" +
           kLongName +
           "\t58.0\t20240103\n"
           "\t\t\t8\tx" +
           kMark + "y\t70.0\t8\n"},
      {"ModifyByName", book, "3\n2\n张三\n95\n20240301\n",
       "输入1表示用学号修改,输入2表示用姓名修改！请选择:\n请输入修改成绩人的姓名："
       "请输入修改的成绩：\n请输入修改成绩的时间：\n修改成功\n",
       "",
       mark +
           "1001  张三  95.0  20240301\n"
           "1002  李四\U0001F600  92.0  20240102\n"
           "1003  " +
           kLongName +
           "  58.0  20240103\n"
           "8  x\u202Ey  70.0  8\n"},
      {"LookUpByName", book, "4\n2\n" + kLongName + "\n",
       "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n请输入查询的姓名：1003" + kLongName +
           "58.020240103\n"},
      {"LookUpByNumber", book, "4\n1\n1002\n",
       "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n请输入查询的学号：1002李四" + kMark +
           "92.020240102\n"},
      {"BandReport", book, "5\n",
       "\t\t\t1002李四" + kMark +
           "92.020240102\n\n\n\t\t\t  90分以上学生的信息!\n"
           "\t\t\t1001张三85.520240101\n\n\n\t\t\t  80到89分学生的信息!\n"
           "\t\t\t8x" +
           kMark +
           "y70.08\n\n\n\t\t\t  60到79分学生的信息!\n"
           "\t\t\t1003" +
           kLongName + "58.020240103\n\n\n\t\t\t  60分以下学生的信息!\n"},
  };
}

INSTANTIATE_TEST_SUITE_P(WithByteOrderMark, Utf8File, testing::ValuesIn(every_choice(kBom)),
                         ScenarioName());
INSTANTIATE_TEST_SUITE_P(WithoutByteOrderMark, Utf8File, testing::ValuesIn(every_choice("")),
                         ScenarioName());

// Past the first 64 KiB a GBK line (as an older run may have added it)
// is not UTF-8: each of its bytes is shown with the mark.
std::string book_with_late_gbk_line() {
  std::string book = kNotepadBook + "\r\n";
  while (book.size() < 64 * 1024) book += "7  a     60.0  3\r\n";
  return book + "9  " + gbk("王五") + "  1.0  1\r\n";
}

// GBK names that are also valid UTF-8 of two-byte sequences: 郑伟 is
// D6 A3 CE B0, 谢霞 D0 BB CF BC.
const std::string kGbkBook = gbk("1  郑伟  90.0  1\n2  谢霞  80.0  2\n");

INSTANTIATE_TEST_SUITE_P(
    Edges, Utf8File,
    testing::Values(
        // A file that holds only the mark is empty: no line break, no second mark.
        Case{"AddToByteOrderMarkAlone", kBom, "1\n1 赵 60 5\n\n", kPrompts, "1  赵    60.0  5\n"},
        Case{"AddAfterLastLineBreak", kBom + "1  张三  85.5  1\r\n", "1\n2 李四光 60 5\n\n",
             kPrompts, "2  李四光  60.0  5\n"},
        Case{"ModifyByNumberWithoutMark", "1  张三  85.5  1\r\n2  李四  1.0  2\r\n",
             "3\n1\n2\n60\n9\n",
             "输入1表示用学号修改,输入2表示用姓名修改！请选择:\n请输入修改成绩人的学号："
             "请输入修改的成绩：\n请输入修改成绩的时间：\n修改成功\n",
             "", "1  张三  85.5  1\n2  李四  60.0  9\n"},
        Case{"LateBytesThatAreNotUtf8", book_with_late_gbk_line(), "4\n1\n9\n",
             "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n请输入查询的学号：9" + kMark +
                 kMark + kMark + kMark + "1.01\n"},
        // The euro sign is GBK's; a C1 control, a delete, an isolate and
        // each byte of a cut character are shown with the mark.
        Case{"ListedWithEachUnshowablePartMarked",
             kBom + "1  a€b  1.0  1\n2  c\xC2\x85\x7F" + "d  2.0  2\n3  e\xE5\xBC  3.0  3\n" +
                 "4  \u2066f\u2069  4.0  4\n",
             "2\n",
             "\t\t\t全部的学生信息：\n\t\t\t1\ta€b\t1.0\t1\n\t\t\t2\tc" + kMark + kMark +
                 "d\t2.0\t2\n\t\t\t3\te" + kMark + kMark + "\t3.0\t3\n\t\t\t4\t" + kMark + "f" +
                 kMark + "\t4.0\t4\n"},
        // An overlong form (U+00B0 in three bytes) is no character: each of
        // its bytes is shown with the mark, never passed to the console.
        Case{"ListedWithAnOverlongFormMarked", kBom + "1  张\xE0\x82\xB0三  1.0  1\n", "2\n",
             "\t\t\t全部的学生信息：\n\t\t\t1\t张" + kMark + kMark + kMark + "三\t1.0\t1\n"},
        Case{"GbkNamesThatLookLikeUtf8Listed", kGbkBook, "2\n",
             "\t\t\t全部的学生信息：\n\t\t\t1\t郑伟\t90.0\t1\n\t\t\t2\t谢霞\t80.0\t2\n"},
        Case{"GbkNamesThatLookLikeUtf8FoundByName", kGbkBook, "4\n2\n谢霞\n",
             "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n请输入查询的姓名：2谢霞80.02\n"},
        Case{"GbkNamesThatLookLikeUtf8AddedTo", kGbkBook, "1\n3 叶 70 3\n\n", kPrompts,
             gbk("3  叶    70.0  3\n")},
        // Characters of code page 936's user-defined areas are GBK's.
        Case{"UserDefinedCharactersFoundByName", kBom + "1  \uE000\uE864  85.0  1\n",
             "4\n2\n\uE000\uE864\n",
             "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n请输入查询的姓名：1\uE000\uE864"
             "85.01\n"},
        Case{"UserDefinedCharacterAdded", kBom, "1\n1 \uE4C6 60 5\n\n", kPrompts,
             "1  \uE4C6    60.0  5\n"},
        // One Chinese character makes a book UTF-8.
        Case{"OneCharacterBookListed", "1  张  85.5  1\r\n", "2\n",
             "\t\t\t全部的学生信息：\n\t\t\t1\t张\t85.5\t1\n"},
        Case{"OneCharacterBookAddedTo", "1  张  85.5  1\r\n", "1\n2 李 60 2\n\n", kPrompts,
             "2  李    60.0  2\n"},
        // An emoji and a dash among Chinese names leave the book UTF-8.
        Case{"EmojiAndDashFoundByName",
             "1  王\U0001F600  85.5  1\r\n2  李\u2014四  60.0  2\r\n3  赵六  70.0  3\r\n",
             "4\n2\n赵六\n",
             "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n请输入查询的姓名：3赵六70.03\n"}),
    ScenarioName());

// A fresh grade book whose first student's GBK bytes are well-formed UTF-8
// (岑光春: E1 AF B9 E2 B4 BA) stays GBK: the next add stores GBK too, and
// both names are found.
TEST(FreshGbkBook, FirstNameThatLooksLikeUtf8KeepsItGbk) {
  for (ConsoleKind console : {ConsoleKind::gbk, ConsoleKind::utf8}) {
    const bool utf8 = console == ConsoleKind::utf8;
    SCOPED_TRACE(utf8 ? "on a UTF-8 console" : "on a GBK console");
    if (utf8) {
      ASSERT_TRUE(utf8_locale_installed()) << kNoUtf8Locale;
    }
    auto run = [&](const TempDir& dir, const std::string& input) {
      return utf8 ? run_gradebook(dir.path(), input, kUtf8Console)
                  : run_gradebook(dir.path(), gbk(input));
    };
    auto shown = [&](const std::string& text) {
      return utf8 ? as_written(whole_screen(text)) : as_written(gbk(whole_screen(text)));
    };
    TempDir dir;
    run(dir, "1\n1001 岑光春 85 20240101\n\n");
    run(dir, "1\n1002 李四 90 20240102\n\n");
    EXPECT_EQ(dir.read("out.txt"),
              as_written(gbk("1001  岑光春  85.0  20240101\n1002  李四  90.0  20240102\n")));
    const std::string look_up =
        "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n请输入查询的姓名：";
    EXPECT_EQ(run(dir, "4\n2\n岑光春\n").out, shown(look_up + "1001岑光春85.020240101\n"));
    EXPECT_EQ(run(dir, "4\n2\n李四\n").out, shown(look_up + "1002李四90.020240102\n"));
  }
}

// On a GBK console bytes can be typed that are no GBK character: a UTF-8
// file cannot take them as a name.
TEST(Utf8FileOnGbkConsole, NameThatCannotBeConvertedIsRefused) {
  TempDir dir;
  dir.write("out.txt", kBom);
  RunResult r = run_gradebook(dir.path(), "1\n1\na\xFF\nok 1 1\n\n");
  EXPECT_EQ(r.out, written_screen("输入学生的学号：输入学生的姓名：姓名含有无法保存的字符，请重新"
                                  "输入！\n输入学生的姓名：输入学生的C语言成绩：输入添加成绩的"
                                  "时间："));
  EXPECT_EQ(dir.read("out.txt"), kBom + as_written("1  ok    1.0  1\n"));
}

}  // namespace
