// Looking a student up by number or by name.
#include <gtest/gtest.h>

#include "e2e/scenario.h"

namespace {

const std::string kWay = "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n";
const std::string kByNum = kWay + "请输入查询的学号：";
const std::string kByName = kWay + "请输入查询的姓名：";
const std::string kNotFound = "对不起，找不到该生！\n";
const std::string kBook =
    "12  李四    60.0  5\n"
    "7  张三    85.5  1\n"
    "12  王五    70.0  2\n"
    "3  张三    91.0  3\n";

class LookatTest : public testing::TestWithParam<Scenario> {};
TEST_P(LookatTest, Finds) { check_scenario(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Lookups, LookatTest,
    testing::Values(
        Scenario{"EmptyFileByNumber", "", "4\n1\n1\n", kByNum + kNotFound},
        Scenario{"EmptyFileByName", "", "4\n2\n张三\n", kByName + kNotFound},
        Scenario{"MissingFile", std::nullopt, "4\n", "Cannot open the file!\n"},
        Scenario{"WayZeroWritesNothing", kBook, "4\n0\n", kWay},
        Scenario{"WayThreeWritesNothing", kBook, "4\n3\n", kWay},
        Scenario{"FirstOfSameNumber", kBook, "4\n1\n12\n", kByNum + "12李四60.05\n"},
        Scenario{"FirstOfSameName", kBook, "4\n2\n张三\n", kByName + "7张三85.51\n"},
        Scenario{"NumberMatchesItsSign", "-5 a 1 1\n5 b 2 2\n", "4\n1\n5\n", kByNum + "5b2.02\n"},
        Scenario{"NegativeNumberMatchesItsSign", "5 b 2 2\n-5 a 1 1\n", "4\n1\n-5\n",
                 kByNum + "-5a1.01\n"},
        Scenario{"PrefixOfNameIsNoMatch", kBook, "4\n2\n张\n", kByName + kNotFound},
        Scenario{"NameIsCaseSensitive", "1 Bob 1 1\n", "4\n2\nbob\n", kByName + kNotFound},
        Scenario{"BadWayAskedAgain", kBook, "4\nx\n1\n3\n",
                 kWay + "输入有误，请重新输入！\n" + kByNum + "3张三91.03\n"},
        Scenario{"BadNumberAskedAgain", kBook, "4\n1\nx12\n3\n",
                 kByNum + "输入有误，请重新输入！\n请输入查询的学号：3张三91.03\n"},
        // A number with a typo after it is no number, at every prompt.
        Scenario{"TypoAfterNumberAskedAgain", kBook, "4\n1,\n1\n3x 7\n3\n",
                 kWay + "输入有误，请重新输入！\n" + kByNum +
                     "输入有误，请重新输入！\n请输入查询的学号：3张三91.03\n"},
        Scenario{"NameTypedWithFullWidthSpace", kBook, "4\n2\n　张三　\n",
                 kByName + "7张三85.51\n"},
        Scenario{"EndOfInputAtWay", kBook, "4\n", kWay + "\n"},
        Scenario{"EndOfInputAtName", kBook, "4\n2\n", kByName + "\n"},
        Scenario{"UnreadableRecordWarnedThenSearched", "12 a 1 1\n7 b 2 2\nbad\n",
                 "4\n1\n7\n",
                 "out.txt 第3条记录无法读取，之后的内容已忽略！\n" + kByNum + "7b2.02\n"}),
    ScenarioName());

}  // namespace
