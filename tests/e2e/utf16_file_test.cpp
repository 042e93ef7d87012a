// A grade book saved as "Unicode" (UTF-16 with its byte-order mark, in
// either byte order: Notepad's "Unicode" and "Unicode big endian", a
// spreadsheet's "Unicode Text", tab separated with CR LF) is read as a
// UTF-8 one: its names are shown through the console's encoding, typed
// names are compared and added in UTF-16, and out.dat is the same UTF-16.
// Each run on both kinds of console; the files are compared byte for byte.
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

const std::string kMark = "\uFFFD";  // in the expected texts: "?" on a GBK console
// In the texts below: the high half of an emoji without its low half.
const std::string kLone = "<lone>";
// U+FEFF, which a file's text starts with: its byte-order mark.
const std::string kBom = "\uFEFF";

// 15 Chinese characters and a letter: 31 bytes in GBK.
const std::string kLongName = "欧阳娜娜娜娜娜娜娜娜娜娜娜娜娜a";
// As a spreadsheet saves it: tabs, CR LF, scores as typed.
const std::string kExcelBook =
    "1001\t张三\t85.5\t20240101\r\n"
    "1002\t李四\U0001F600\t92\t20240102\r\n"
    "1003\t" +
    kLongName +
    "\t58\t20240103\r\n"
    "8\tx" +
    kLone + "y\t70\t8\r\n";

// `text` as UTF-16 bytes, each kLone as the lone unit D83D.
std::string in_utf16(std::string_view text, bool big_endian) {
  std::string out;
  for (std::size_t at = 0;;) {
    std::size_t lone = text.find(kLone, at);
    out += utf16(text.substr(at, lone - at), big_endian);
    if (lone == std::string_view::npos) return out;
    out += big_endian ? "\xD8\x3D" : "\x3D\xD8";
    at = lone + kLone.size();
  }
}

struct Case {
  std::string name;
  std::optional<std::string> out_txt;  // text after the mark; nullopt: no out.txt
  std::string input;                   // UTF-8, typed as GBK on a GBK console
  std::string shown;                   // UTF-8, kMark for what the console cannot show
  std::string added = {};              // the text added to out.txt, with '\n' line breaks
  std::optional<std::string> out_dat = std::nullopt;  // its text, with '\n' line breaks
  std::string odd_byte = {};                          // a last byte after out.txt's text
};

struct OrderedCase {
  Case c;
  bool big_endian;
};

std::ostream& operator<<(std::ostream& os, const OrderedCase& o) { return os << o.c.name; }

void check_on(const OrderedCase& o, ConsoleKind console) {
  const Case& c = o.c;
  const bool utf8 = console == ConsoleKind::utf8;
  if (utf8) {
    ASSERT_TRUE(utf8_locale_installed()) << kNoUtf8Locale;
  }
  auto file = [&o](std::string_view text) { return in_utf16(text, o.big_endian); };
  TempDir dir;
  const std::string before = c.out_txt ? file(kBom + *c.out_txt) + c.odd_byte : "";
  if (c.out_txt) dir.write("out.txt", before);
  RunResult r = utf8 ? run_gradebook(dir.path(), c.input, kUtf8Console)
                     : run_gradebook(dir.path(), gbk(c.input));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::string screen = whole_screen(c.shown);
  EXPECT_EQ(r.out, utf8 ? as_written(screen) : as_written(gbk(replaced(screen, kMark, "?"))))
      << (utf8 ? r.out : readable(r.out));
  EXPECT_EQ(dir.read("out.txt"), before + file(as_added(c.out_txt.value_or(""), c.added)));
  if (c.out_dat) {
    EXPECT_EQ(dir.read("out.dat"), file(as_written(kBom + *c.out_dat)));
  } else {
    EXPECT_FALSE(dir.exists("out.dat"));
  }
}

class Utf16File : public testing::TestWithParam<OrderedCase> {};
TEST_P(Utf16File, KeepsItsEncoding) {
  {
    SCOPED_TRACE("on a GBK console");
    check_on(GetParam(), ConsoleKind::gbk);
  }
  {
    SCOPED_TRACE("on a UTF-8 console");
    check_on(GetParam(), ConsoleKind::utf8);
  }
}

const std::string kWarnFifth = "out.txt 第5条记录无法读取，之后的内容已忽略！\n" + kRecordForm;
const std::string kListed =
    "\t\t\t全部的学生信息：\n"
    "\t\t\t1001\t张三\t85.5\t20240101\n"
    "\t\t\t1002\t李四" +
    kMark +
    "\t92.0\t20240102\n"
    "\t\t\t1003\t" +
    kLongName +
    "\t58.0\t20240103\n"
    "\t\t\t8\tx" +
    kMark + "y\t70.0\t8\n";

// Fifteen unpaired surrogates and a letter: 31 bytes once in GBK, each
// surrogate counting as a character GBK cannot hold.
std::string lone_name(int surrogates) {
  std::string name;
  for (int i = 0; i < surrogates; ++i) name += kLone;
  return name + "a";
}

// Code units at the edges of the decoder's classes: a Chinese character
// whose low byte is 00 as the ninth unit after eight ASCII ones (where the
// copy of ASCII many units at a time stops), U+0800 (the first of three
// UTF-8 bytes) and a delete after a Chinese character (the last ASCII unit).
const std::string kEdgeBook =
    "1\t张abcdefgh一x\t95\t1\r\n"
    "2\ta\u0800b\t85\t2\r\n"
    "3\t一\x7F"
    "c\t70\t3\r\n";
const std::string kEdgeChanged =
    "1  张abcdefgh一x  95.0  1\n"
    "2  a\u0800b  85.0  2\n"
    "3  一\x7F"
    "c  60.0  9\n";

std::vector<Case> cases() {
  return {
      {"Add", kExcelBook, "1\n1004 赵 77 20240104\n\n", kPrompts, "1004  赵    77.0  20240104\n"},
      {"List", kExcelBook, "2\n", kListed},
      {"ModifyByName", kExcelBook, "3\n2\n张三\n95\n20240301\n",
       "输入1表示用学号修改,输入2表示用姓名修改！请选择:\n请输入修改成绩人的姓名："
       "请输入修改的成绩：\n请输入修改成绩的时间：\n修改成功\n",
       "",
       "1001  张三  95.0  20240301\n"
       "1002  李四\U0001F600  92.0  20240102\n"
       "1003  " +
           kLongName +
           "  58.0  20240103\n"
           "8  x" +
           kLone + "y  70.0  8\n"},
      {"LookUpByName", kExcelBook, "4\n2\n" + kLongName + "\n",
       "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n请输入查询的姓名：1003" + kLongName +
           "58.020240103\n"},
      {"LookUpByNumber", kExcelBook, "4\n1\n8\n",
       "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n请输入查询的学号：8x" + kMark +
           "y70.08\n"},
      {"BandReport", kExcelBook, "5\n",
       "\t\t\t1002李四" + kMark +
           "92.020240102\n\n\n\t\t\t  90分以上学生的信息!\n"
           "\t\t\t1001张三85.520240101\n\n\n\t\t\t  80到89分学生的信息!\n"
           "\t\t\t8x" +
           kMark +
           "y70.08\n\n\n\t\t\t  60到79分学生的信息!\n"
           "\t\t\t1003" +
           kLongName + "58.020240103\n\n\n\t\t\t  60分以下学生的信息!\n"},
      // A file that holds only the mark is empty: no line break, no second mark.
      {"AddToByteOrderMarkAlone", "", "1\n1 赵 60 5\n\n", kPrompts, "1  赵    60.0  5\n"},
      {"ListByteOrderMarkAlone", "", "2\n", "\t\t\t全部的学生信息：\n"},
      {"AddAfterLastLineWithoutBreak", "1\t张三\t85.5\t1", "1\n2 李四光 60 5\n\n", kPrompts,
       "\n2  李四光  60.0  5\n"},
      {"ModifyByNumberAfterLastLineWithoutBreak", "1  张三  85.5  1\r\n2  李四  1  2",
       "3\n1\n2\n60\n9\n",
       "输入1表示用学号修改,输入2表示用姓名修改！请选择:\n请输入修改成绩人的学号："
       "请输入修改的成绩：\n请输入修改成绩的时间：\n修改成功\n",
       "", "1  张三  85.5  1\n2  李四  60.0  9\n"},
      // A file of an odd size ends inside a character: the record it
      // cuts cannot be read, so nothing is added and out.dat is not made.
      {"OddSizeListedUpToTheCutRecord", kExcelBook, "2\n", kListed + kWarnFifth, "", std::nullopt,
       "\x31"},
      {"OddSizeNotAddedTo", kExcelBook, "1\n", kWarnFifth + "无法写入 out.txt，记录未保存！\n", "",
       std::nullopt, "\x31"},
      {"OddSizeNotCopied", kExcelBook, "3\n1\n1001\n", kWarnFifth, "", std::nullopt, "\x31"},
      // The name limit is 31 bytes once in GBK, in characters of the file.
      {"NameOfSixteenChineseCharactersUnreadable", kExcelBook + "9\t" + kLongName + "娜\t1\t1\r\n",
       "4\n1\n8\n",
       kWarnFifth + "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n请输入查询的学号：8x" +
           kMark + "y70.08\n"},
      {"NameOfUnpairedSurrogatesWithinTheLimit", "1\t" + lone_name(15) + "\t1\t1\r\n", "2\n",
       "\t\t\t全部的学生信息：\n\t\t\t1\t" + replaced(lone_name(15), kLone, kMark) + "\t1.0\t1\n"},
      // Each edge unit is one character: shown as itself or as one mark,
      // found as typed, copied to out.dat as it was.
      {"EdgeUnitsListed", kEdgeBook, "2\n",
       "\t\t\t全部的学生信息：\n\t\t\t1\t张abcdefgh一x\t95.0\t1\n\t\t\t2\ta" + kMark +
           "b\t85.0\t2\n\t\t\t3\t一" + kMark + "c\t70.0\t3\n"},
      {"EdgeUnitsLookedUpByName", kEdgeBook, "4\n2\n张abcdefgh一x\n",
       "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n请输入查询的姓名："
       "1张abcdefgh一x95.01\n"},
      {"EdgeUnitsCopied", kEdgeBook, "3\n1\n3\n60\n9\n",
       "输入1表示用学号修改,输入2表示用姓名修改！请选择:\n请输入修改成绩人的学号："
       "请输入修改的成绩：\n请输入修改成绩的时间：\n修改成功\n",
       "", kEdgeChanged},
      {"NameOfUnpairedSurrogatesBeyondTheLimit", "1\t" + lone_name(16) + "\t1\t1\r\n", "2\n",
       "\t\t\t全部的学生信息：\nout.txt 第1条记录无法读取，之后的内容已忽略！\n" + kRecordForm},
  };
}

std::vector<OrderedCase> in_order(bool big_endian) {
  std::vector<OrderedCase> out;
  for (Case& c : cases()) out.push_back({std::move(c), big_endian});
  return out;
}

struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return info.param.c.name;
  }
};

INSTANTIATE_TEST_SUITE_P(LittleEndian, Utf16File, testing::ValuesIn(in_order(false)), CaseName());
INSTANTIATE_TEST_SUITE_P(BigEndian, Utf16File, testing::ValuesIn(in_order(true)), CaseName());

}  // namespace
