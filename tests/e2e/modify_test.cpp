// Changing one student's score and time into out.dat.
#include <gtest/gtest.h>

#include "e2e/scenario.h"

namespace {

// The comma and the last colon are half-width here, unlike in the look-up's prompt. The comparison
// is exact, so they must stay as the program writes them.
const std::string kWay = "输入1表示用学号修改,输入2表示用姓名修改！请选择:\n";
// The number and name prompts end without a line break, so in the expected text whatever comes
// next follows directly on the colon.
const std::string kByNum = kWay + "请输入修改成绩人的学号：";
const std::string kByName = kWay + "请输入修改成绩人的姓名：";
// Both prompts, as shown when the score is accepted. After a refused score the score prompt comes
// again, so such a case expects that prompt, kBadScore and then the whole of kAsk.
const std::string kAsk = "请输入修改的成绩：\n请输入修改成绩的时间：\n";
const std::string kDone = "修改成功\n";
// Shown for an unknown number or name, and also for way 3, which asks for neither.
const std::string kNotFound = "没有找到该生的信息！\n";
// 张三 stands twice, so that a change by name can be seen to touch the first one only. The uneven
// gaps differ from the two spaces that out.dat gets between fields.
const std::string kBook =
    "1  张三    85.0  1\n"
    "2  李四光  70.5  2\n"
    "3  张三    60.0  3\n";

// Shared by the cases that write out.dat and those that must not; their prefixes, Changes and
// NoChange, keep the test names apart.
class ModifyTest : public testing::TestWithParam<Scenario> {};
TEST_P(ModifyTest, Changes) { check_scenario(GetParam()); }

// The whole book is written in its old order, with scores to one decimal. In OtherRecordsAsRead
// 72.35 becomes 72.3, since the stored float lies just below it, and -0.05 becomes -0.1, its float
// lying just beyond. Tabs turn into two spaces, and the last line gains its missing line break.
// Answers may be typed ahead on one line: "2 95.5 9" gives number, score and time. A refused
// answer is dropped whole, so 2024-01-01 is not taken as 2024.
INSTANTIATE_TEST_SUITE_P(
    Changes, ModifyTest,
    testing::Values(
        Scenario{"SecondOfThreeByNumber", kBook, "3\n1\n2\n95.5\n9\n", kByNum + kAsk + kDone,
                 std::nullopt,
                 "1  张三  85.0  1\n"
                 "2  李四光  95.5  9\n"
                 "3  张三  60.0  3\n"},
        Scenario{"FirstOfSameName", kBook, "3\n2\n张三\n90\n8\n", kByName + kAsk + kDone,
                 std::nullopt,
                 "1  张三  90.0  8\n"
                 "2  李四光  70.5  2\n"
                 "3  张三  60.0  3\n"},
        Scenario{"OtherRecordsAsRead", "5 ab 72.35 1\n6\tc\t-0.05\t-2\n7 d 1 1",
                 "3\n1\n7\n2\n3\n", kByNum + kAsk + kDone, std::nullopt,
                 "5  ab  72.3  1\n"
                 "6  c  -0.1  -2\n"
                 "7  d  2.0  3\n"},
        // Letter O for zero: refused, not taken for student 1.
        Scenario{"TypoInNumberAskedAgain", kBook, "3\n1\n1OO2\n2 95.5 9\n",
                 kByNum + kBadNum + "请输入修改成绩人的学号：" + kAsk + kDone,
                 std::nullopt,
                 "1  张三  85.0  1\n"
                 "2  李四光  95.5  9\n"
                 "3  张三  60.0  3\n"},
        Scenario{"NameTypedWithFullWidthSpace", kBook, "3\n2\n李四光　\n90\n8\n",
                 kByName + kAsk + kDone, std::nullopt,
                 "1  张三  85.0  1\n"
                 "2  李四光  90.0  8\n"
                 "3  张三  60.0  3\n"},
        Scenario{"BadScoreAskedAgain", kBook, "3\n1\n1\nninety\n90 5\n",
                 kByNum + "请输入修改的成绩：\n" + kBadScore + kAsk + kDone,
                 std::nullopt,
                 "1  张三  90.0  5\n"
                 "2  李四光  70.5  2\n"
                 "3  张三  60.0  3\n"},
        // Each refusal names what is wanted: the way, the score, the time.
        Scenario{"EachRefusalSaysWhatIsWanted", kBook, "3\nx\n1\n1\n85分\n90\n2024-01-01\n5\n",
                 kWay + kBadWay + kByNum + "请输入修改的成绩：\n" + kBadScore + kAsk + kBadTime +
                     "请输入修改成绩的时间：\n" + kDone,
                 std::nullopt,
                 "1  张三  90.0  5\n"
                 "2  李四光  70.5  2\n"
                 "3  张三  60.0  3\n"}),
    ScenarioName());

// Nothing is written to out.dat in any of these.
INSTANTIATE_TEST_SUITE_P(
    NoChange, ModifyTest,
    testing::Values(Scenario{"EmptyFileByNumber", "", "3\n1\n1\n", kByNum + kNotFound},
                    Scenario{"EmptyFileByName", "", "3\n2\nx\n", kByName + kNotFound},
                    Scenario{"WayThreeNotFoundAtOnce", kBook, "3\n3\n", kWay + kNotFound},
                    Scenario{"NoSuchNumber", kBook, "3\n1\n4\n", kByNum + kNotFound},
                    Scenario{"MissingFile", std::nullopt, "3\n1\n1\n", "Cannot open the file!\n"},
                    Scenario{"UnreadableRecordAsksNothing", "1 a 1 1\n2 b x 2\n", "3\n1\n1\n5\n5\n",
                             "out.txt 第2条记录无法读取，之后的内容已忽略！\n" + kRecordForm},
                    Scenario{"EndOfInputAtScore", kBook, "3\n1\n1\n",
                             kByNum + "请输入修改的成绩：\n\n"},
                    Scenario{"EndOfInputAtTime", kBook, "3\n1\n1\n90\n", kByNum + kAsk + "\n"}),
    ScenarioName());

}  // namespace
