// Looking a student up by number or by name.
#include <gtest/gtest.h>

#include "e2e/scenario.h"

namespace {

// Checks menu choice 4, which searches the grade book for one record and prints its fields run
// together. A case gives the text of out.txt (std::nullopt for no file), the typed answers and the
// screen text expected after the menu. The answers go in order: menu choice, way of searching,
// then the number or name to find. The expected texts are built by joining the prompts below with
// a result, and both tables of cases run through the same test body.
const std::string kWay = "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n";
// Typed input is not echoed into the captured output, so whatever the program prints next follows
// this prompt on the same line. That is why a result or an error text is appended directly.
const std::string kByNum = kWay + "请输入查询的学号：";
const std::string kByName = kWay + "请输入查询的姓名：";
const std::string kNotFound = "对不起，找不到该生！\n";
// Number 12 and the name 张三 both occur twice, with different values, so the result shows which
// record was picked. The numbers are unsorted on purpose of the checks: 张三 must give record 7, the
// first in the file, and not record 3, the lowest number.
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
                 kWay + kBadWay + kByNum + "3张三91.03\n"},
        Scenario{"BadNumberAskedAgain", kBook, "4\n1\nx12\n3\n",
                 kByNum + kBadNum + "请输入查询的学号：3张三91.03\n"},
        // A number with a typo after it is no number, at every prompt.
        Scenario{"TypoAfterNumberAskedAgain", kBook, "4\n1,\n1\n3x 7\n3\n",
                 kWay + kBadWay + kByNum + kBadNum +
                     "请输入查询的学号：3张三91.03\n"},
        Scenario{"NameTypedWithFullWidthSpace", kBook, "4\n2\n　张三　\n",
                 kByName + "7张三85.51\n"},
        Scenario{"EndOfInputAtWay", kBook, "4\n", kWay + "\n"},
        Scenario{"EndOfInputAtName", kBook, "4\n2\n", kByName + "\n"},
        Scenario{
            "UnreadableRecordWarnedThenSearched", "12 a 1 1\n7 b 2 2\nbad\n", "4\n1\n7\n",
            "out.txt 第3条记录无法读取，之后的内容已忽略！\n" + kRecordForm + kByNum + "7b2.02\n"}),
    ScenarioName());

// Numbers whose text is and is not their value's own ("%d"), in a book
// long enough for the fast reader, which compares a typed number's text
// with a number that stands as it is written: each key finds the first
// record of its value, however that record writes it.
const std::string kNumbers =
    "50  p  1.0  1\n"
    "05  q  2.0  2\n"
    "5  r  3.0  3\n"
    "-0  s  4.0  4\n"
    "0  t  5.0  5\n"
    "+7  u  6.0  6\n"
    "7  v  7.0  7\n"
    "-5  w  8.0  8\n"
    "2147483647  x  9.0  9\n"
    "-2147483648  y  10.0  10\n"
    "2147483640  z  11.0  11\n"
    "1000000000  aa  12.0  12\n"
    "1002  ab  13.0  13\n"
    "1003  ac  14.0  14\n";

// Key 5 must pass over 50, which merely starts with the same digit, and stop at "05", giving
// "5q2.02" rather than the later plain 5. Zero likewise finds "-0" first and shows it as 0.
// 214748364 is the first nine digits of two stored numbers and 10020 is 1002 with a digit added,
// so both must find nothing.
INSTANTIATE_TEST_SUITE_P(
    NumberForms, LookatTest,
    testing::Values(
        Scenario{"Five", kNumbers, "4\n1\n5\n", kByNum + "5q2.02\n"},
        Scenario{"FiveWithLeadingZero", kNumbers, "4\n1\n005\n", kByNum + "5q2.02\n"},
        Scenario{"FiveWithPlus", kNumbers, "4\n1\n+5\n", kByNum + "5q2.02\n"},
        Scenario{"Fifty", kNumbers, "4\n1\n50\n", kByNum + "50p1.01\n"},
        Scenario{"Zero", kNumbers, "4\n1\n0\n", kByNum + "0s4.04\n"},
        Scenario{"MinusZero", kNumbers, "4\n1\n-0\n", kByNum + "0s4.04\n"},
        Scenario{"Seven", kNumbers, "4\n1\n7\n", kByNum + "7u6.06\n"},
        Scenario{"MinusFive", kNumbers, "4\n1\n-5\n", kByNum + "-5w8.08\n"},
        Scenario{"Largest", kNumbers, "4\n1\n2147483647\n", kByNum + "2147483647x9.09\n"},
        Scenario{"Smallest", kNumbers, "4\n1\n-2147483648\n", kByNum + "-2147483648y10.010\n"},
        Scenario{"TenDigits", kNumbers, "4\n1\n1000000000\n", kByNum + "1000000000aa12.012\n"},
        Scenario{"PrefixIsNoMatch", kNumbers, "4\n1\n214748364\n", kByNum + kNotFound},
        Scenario{"LongerIsNoMatch", kNumbers, "4\n1\n10020\n", kByNum + kNotFound},
        Scenario{"Last", kNumbers, "4\n1\n1003\n", kByNum + "1003ac14.014\n"}),
    ScenarioName());

// A number written with a leading zero early in a long book, and as its own
// text ("%d") much later: the key finds the early one, whose text does not
// hold the key's.
std::string far_apart_book() {
  std::string book = "-05  early  80.0  1\n";
  for (int i = 0; i < 5000; ++i) book += "1000  f  70.0  2\n";
  return book + "-5  late  90.0  3\n";
}

INSTANTIATE_TEST_SUITE_P(LongBook, LookatTest,
                         testing::Values(Scenario{"LeadingZeroFarBeforeOwnText", far_apart_book(),
                                                  "4\n1\n-5\n", kByNum + "-5early80.01\n"}),
                         ScenarioName());

}  // namespace
