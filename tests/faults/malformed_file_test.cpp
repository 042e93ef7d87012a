// out.txt files that no program wrote: odd breaks, NUL bytes, huge tokens,
// numbers too wide, a cut last record, random bytes. Every reading
// operation uses the records before the fault, says where reading stopped,
// and ends as usual; none crashes or hangs (a run is killed after a minute).
#include <gtest/gtest.h>

#include <random>

#include "e2e/scenario.h"
#include "faults/fault_support.h"
#include "records/record_format.h"
#include "support/gbk.h"
#include "support/loaded_book.h"
#include "support/records.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;

const std::string kListHeading = "\t\t\t全部的学生信息：\n";
const std::string kLookWay =
    "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n请输入查询的学号：";
const std::string kLookNotFound = "对不起，找不到该生！\n";
const std::string kBandBelow60 = "\t\t\t  60分以下学生的信息!\n";

constexpr auto rec = make_student;

// What the program read from an out.txt: the records before the fault and
// the position of the record it could not read (0: none).
struct Reading {
  std::vector<student> records;
  std::size_t unreadable_at = 0;

  std::string warning() const {
    return unreadable_at ? gbk(unreadable_line(unreadable_at) + kRecordForm) : "";
  }
  // The first record numbered `num`, if any.
  const student* find(std::int32_t num) const {
    for (const student& s : records) {
      if (s.num() == num) return &s;
    }
    return nullptr;
  }
};

// Runs `input` on `dir` and checks the common end of every run: the
// start screen, `shown` (GBK), the banner, exit 0, nothing on stderr.
void expect_run(const TempDir& dir, const std::string& input, const std::string& shown) {
  RunResult r = run_gradebook(dir.path(), input);
  EXPECT_EQ(r.status, 0) << "input " << input;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, gbk(start_screen()) + shown + gbk(std::string(kBanner)))
      << "input " << input << "\n"
      << readable(r.out);
}

// Listing, look-up and modifying, checked byte for byte against `reading`.
void expect_reading_operations(const TempDir& dir, const std::string& file,
                               const Reading& reading) {
  std::string listed = gbk(kListHeading);
  for (const student& s : reading.records) append_line(listed, kListingLine, s);
  expect_run(dir, "2\n", listed + reading.warning());

  std::int32_t num = reading.records.empty() ? 1 : reading.records.back().num();
  const student* found = reading.find(num);
  std::string looked = reading.warning() + gbk(kLookWay);
  if (found) {
    append_line(looked, kLookupLine, *found);
  } else {
    looked += gbk(kLookNotFound);
  }
  expect_run(dir, "4\n1\n" + std::to_string(num) + "\n", looked);

  // A copy with records missing would lose them: modifying stops at the warning.
  std::string modify_input = "3\n1\n" + std::to_string(num) + "\n50\n5\n";
  if (reading.unreadable_at != 0) {
    expect_run(dir, modify_input, reading.warning());
    EXPECT_FALSE(dir.exists("out.dat"));
  } else if (found) {
    expect_run(dir, modify_input, gbk(kModifyByNumber + "修改成功\n"));
    std::vector<student> changed = reading.records;
    for (student& s : changed) {
      if (s.num() != num) continue;
      s = s.changed_to(50, 5);
      break;
    }
    EXPECT_EQ(dir.read("out.dat"), out_dat_of(changed));
    std::filesystem::remove(dir / "out.dat");
  }
  EXPECT_EQ(dir.read("out.txt"), file) << "out.txt is never written by a reader";
}

struct Malformed {
  std::string name;
  std::string file;               // "{10MB c}" stands for ten megabytes of c
  std::vector<student> readable;  // every score below 60, for the band report
  std::size_t unreadable_at;
};

std::ostream& operator<<(std::ostream& os, const Malformed& m) { return os << m.name; }

class MalformedFile : public testing::TestWithParam<Malformed> {};

// The file with its huge runs written out; they are made only when needed,
// so that the test process stays small and quick to fork.
std::string expand(std::string file) {
  const std::string mark = "{10MB ";
  for (std::size_t at; (at = file.find(mark)) != std::string::npos;) {
    file.replace(at, mark.size() + 2, std::string(10 << 20, file[at + mark.size()]));
  }
  return file;
}

TEST_P(MalformedFile, RecordsBeforeTheFaultAreUsed) {
  const Malformed& m = GetParam();
  const std::string file = expand(m.file);
  TempDir dir;
  dir.write("out.txt", file);
  Reading reading{m.readable, m.unreadable_at};
  expect_reading_operations(dir, file, reading);

  std::string bands = reading.warning();
  for (const student& s : m.readable) {
    append_line(bands, kBandLine, s);
    bands += "\n\n" + gbk(kBandBelow60);
  }
  expect_run(dir, "5\n", bands);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MalformedFile,
    testing::Values(
        Malformed{"CrLfBreaks",
                  "1  a     1.0  1\r\n2  b     2.0  2\r\n",
                  {rec(1, "a", 1, 1), rec(2, "b", 2, 2)},
                  0},
        Malformed{"TabsAndBreaksInsideRecords",
                  "1\ta\t1.0\t1\n\t2\t\tb\n2.0\r\n\t2\t",
                  {rec(1, "a", 1, 1), rec(2, "b", 2, 2)},
                  0},
        Malformed{"NulInName", "1 a 1 1\n2 b\0c 2 2\n3 c 3 3\n"s, {rec(1, "a", 1, 1)}, 2},
        Malformed{"NulBetweenRecords", "1 a 1 1\n\0\n3 c 3 3\n"s, {rec(1, "a", 1, 1)}, 2},
        Malformed{"NulAfterTime", "1 a 1 1\0\n3 c 3 3\n"s, {rec(1, "a", 1, 1)}, 2},
        Malformed{"TenMegabyteName", "1 a 1 1\n2 {10MB x} 2 2\n3 c 3 3\n", {rec(1, "a", 1, 1)}, 2},
        Malformed{"TenMegabyteNumber", "1 a 1 1\n{10MB 9} b 2 2\n", {rec(1, "a", 1, 1)}, 2},
        Malformed{"TenMegabyteScore", "1 a 1 1\n2 b {10MB 0}5.5 2\n", {rec(1, "a", 1, 1)}, 2},
        Malformed{"TenMegabytesOfSpaceBetweenRecords",
                  "1 a 1 1{10MB  }2 b 2 2{10MB  }",
                  {rec(1, "a", 1, 1), rec(2, "b", 2, 2)},
                  0},
        Malformed{"WidestNumbersStillRead",
                  "2147483647 a 1 -2147483648\n",
                  {rec(2147483647, "a", 1, -2147483648)},
                  0},
        Malformed{"NumberOverThirtyTwoBits", "1 a 1 1\n2147483648 b 2 2\n", {rec(1, "a", 1, 1)}, 2},
        Malformed{"TimeOverThirtyTwoBits", "1 a 1 1\n2 b 2 -2147483649\n", {rec(1, "a", 1, 1)}, 2},
        Malformed{"NumberOverSixtyFourBits",
                  "1 a 1 1\n2 b 2 99999999999999999999\n",
                  {rec(1, "a", 1, 1)},
                  2},
        Malformed{"LastRecordCutAfterScore", "1 a 1 1\n2 b 2.", {rec(1, "a", 1, 1)}, 2},
        Malformed{"LastRecordCutAfterName", "1 a 1 1\n2 b\n", {rec(1, "a", 1, 1)}, 2},
        Malformed{"LastRecordCutAfterNumber", "1 a 1 1\n2", {rec(1, "a", 1, 1)}, 2},
        Malformed{"FirstRecordUnreadable", "\xff\xfe 1 1 1\n", {}, 1}),
    [](const auto& info) { return info.param.name; });

// Random bytes, alone and between good lines: whatever the reader makes of
// the file, every operation agrees with it and ends as usual.
TEST(MalformedFile, RandomBytes) {
  std::mt19937 random(7);
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  for (int round = 0; round < 25; ++round) {
    std::string file;
    for (int piece = below(12); piece >= 0; --piece) {
      if (round % 5 != 0 && below(3) == 0) {
        // Appended, not "n" + std::to_string(...): g++ 12 warns falsely (-Wrestrict) on that.
        std::string name = "n";
        name += std::to_string(below(9));
        file += out_txt_of({rec(below(50), name, below(59), below(99))});
        continue;
      }
      for (int n = below(round % 3 == 0 ? 3000 : 40); n >= 0; --n)
        file += static_cast<char>(below(256));
    }
    TempDir dir;
    dir.write("out.txt", file);
    auto list = load_book((dir / "out.txt").c_str());
    ASSERT_TRUE(list);
    Reading reading{records_of(*list), list->unreadable_at};
    SCOPED_TRACE("round " + std::to_string(round));
    expect_reading_operations(dir, file, reading);
    RunResult r = run_gradebook(dir.path(), "5\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.starts_with(gbk(start_screen()) + reading.warning()));
    EXPECT_TRUE(r.out.ends_with(gbk(std::string(kBanner))));
  }
}

}  // namespace
