// Listing and band report over many records at once: records of unusual
// forms among plain ones, and grade books whose lines fill a block to its
// last byte. Each record must come out once, with its own values, in order.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "e2e/scenario.h"
#include "support/gbk.h"
#include "support/program.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

const std::string kListHeading = "\t\t\t全部的学生信息：\n";
const std::array<std::string, 4> kHeadings = {
    "\t\t\t  90分以上学生的信息!\n", "\t\t\t  80到89分学生的信息!\n",
    "\t\t\t  60到79分学生的信息!\n", "\t\t\t  60分以下学生的信息!\n"};

struct Row {
  std::string in_file;                 // the record as out.txt holds it
  std::string num, name, score, time;  // as the program shows them
  int band;                            // 0: 90 and above ... 3: below 60
};

// Plain records around ones that only a full reading gets right: a sign,
// an exponent, a tab, a CR, leading zeros, a number running into the name.
const std::vector<Row> kMixed = {
    {"1001  abcd  95.5  1\n", "1001", "abcd", "95.5", "1", 0},
    {"1002  efgh  85.5  2\n", "1002", "efgh", "85.5", "2", 1},
    {"1003  ijkl  75.5  3\n", "1003", "ijkl", "75.5", "3", 2},
    {"+1004  mnop  65.5  4\n", "1004", "mnop", "65.5", "4", 2},
    {"1005  qrst  55.5  5\n", "1005", "qrst", "55.5", "5", 3},
    {"1006  uvwx  94.5  6\n", "1006", "uvwx", "94.5", "6", 0},
    {"1007  yzab  84.5  7\n", "1007", "yzab", "84.5", "7", 1},
    {"1008  cdef  7.45e1  8\n", "1008", "cdef", "74.5", "8", 2},
    {"1009\tghij\t64.25\t09\r\n", "1009", "ghij", "64.2", "9", 2},
    {"1010klmn  54.5  10\n", "1010", "klmn", "54.5", "10", 3},
};

std::string listing_of(const std::vector<Row>& rows) {
  std::string out = kListHeading;
  for (const Row& r : rows)
    out += "\t\t\t" + r.num + "\t" + r.name + "\t" + r.score + "\t" + r.time + "\n";
  return out;
}

std::string bands_of(const std::vector<Row>& rows) {
  std::string out;
  for (int band = 0; band < 4; ++band) {
    for (const Row& r : rows) {
      if (r.band != band) continue;
      out += "\t\t\t" + r.num + r.name + r.score + r.time + "\n\n\n" + kHeadings[band];
    }
  }
  return out;
}

std::string file_of(const std::vector<Row>& rows) {
  std::string out;
  for (const Row& r : rows) out += r.in_file;
  return out;
}

TEST(MixedRecords, EachKeepsItsOwnText) {
  const std::string book = file_of(kMixed);
  check_scenario({"Listing", book, "2\n", listing_of(kMixed)});
  check_scenario({"BandReport", book, "5\n", bands_of(kMixed)});
}

// Common records whose names, 11 to 15 Chinese characters, are longer
// than 31 bytes once in UTF-8: on either console each line still shows the
// record's own number, score and time.
std::vector<Row> long_name_rows() {
  const std::string names[] = {"张三李四王五赵钱孙李周",         "吴郑王冯陈褚卫蒋沈韩杨",
                               "朱秦尤许何吕施张孔曹严华",       "金魏陶姜戚谢邹喻柏水窦章云",
                               "苏潘葛奚范彭郎鲁韦昌马苗凤花方", "俞任袁柳酆鲍史唐费廉岑薛雷贺倪a"};
  const std::string scores[] = {"95.5", "85.0", "60.0", "59.9", "90.0", "79.9"};
  std::vector<Row> rows;
  for (int i = 0; i < 12; ++i) {
    Row r;
    r.num = std::to_string(2001 + i);
    r.name = names[i % 6];
    r.score = scores[(i + i / 6) % 6];
    r.time = std::to_string(20240101 + i);
    r.band = r.score >= "90" ? 0 : r.score >= "80" ? 1 : r.score >= "60" ? 2 : 3;
    r.in_file = r.num + "  " + r.name + "  " + r.score + "  " + r.time + "\n";
    rows.push_back(std::move(r));
  }
  return rows;
}

TEST(MixedRecords, LongNamesKeepTheirRecordsValues) {
  const std::vector<Row> rows = long_name_rows();
  const std::string book = file_of(rows);
  check_scenario({"Listing", book, "2\n", listing_of(rows)});
  check_scenario({"BandReport", book, "5\n", bands_of(rows)});
}

// Lines of one length, a power of two for the listing (32 bytes in out.txt
// and on the screen) and 40 bytes for the band report, so that every block
// of a power-of-two size, read or written, ends exactly at a line's end,
// and the band report's lines leave the room of one longest line in a
// 2 MiB block. 60,000 records are a few such blocks.
std::vector<Row> uniform_rows(int count, std::size_t name_bytes, std::string score, int band) {
  std::vector<Row> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Row r;
    r.num = std::to_string(10000000 + i);
    // Names differ from record to record, so that a line lost or repeated shows.
    std::string name(name_bytes, 'a');
    for (int k = i, at = 0; k > 0 && at < static_cast<int>(name_bytes); k /= 26, ++at) {
      name[name_bytes - 1 - static_cast<std::size_t>(at)] = static_cast<char>('a' + k % 26);
    }
    r.name = name;
    r.score = score;
    r.time = std::to_string(20240000 + i % 10000);
    r.band = band;
    r.in_file = r.num + "  " + r.name + "  " + r.score + "  " + r.time + "\n";
    rows.push_back(std::move(r));
  }
  return rows;
}

// Runs `input` on both kinds of console and compares the screen line by
// line, naming the first line that differs (a whole-text comparison of
// this size would be unreadable).
void expect_screen(const std::string& book, const std::string& input, const std::string& shown) {
  const std::string want = whole_screen(shown);
  for (bool utf8_console : {false, true}) {
    SCOPED_TRACE(utf8_console ? "on a UTF-8 console" : "on a GBK console");
    if (utf8_console) {
      ASSERT_TRUE(utf8_locale_installed()) << kNoUtf8Locale;
    }
    TempDir dir;
    dir.write("out.txt", book);
    RunResult r = utf8_console ? run_gradebook(dir.path(), input, kUtf8Console)
                               : run_gradebook(dir.path(), gbk(input));
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> got = written_lines(r.out);
    const std::vector<std::string> expected =
        written_lines(utf8_console ? as_written(want) : written_screen(shown));
    std::size_t i = 0;
    while (i < got.size() && i < expected.size() && got[i] == expected[i]) ++i;
    EXPECT_EQ(got.size(), expected.size()) << "lines shown";
    if (i < got.size() || i < expected.size()) {
      ADD_FAILURE() << "first difference at line " << i + 1
                    << ":\n  shown:    " << (i < got.size() ? readable(got[i]) : "(nothing)")
                    << "\n  expected: " << (i < expected.size() ? expected[i] : "(nothing)");
    }
  }
}

TEST(BlockEdges, ListingOfLinesThatFillBlocksExactly) {
  const std::vector<Row> rows = uniform_rows(60000, 5, "85.5", 1);
  ASSERT_EQ(rows[0].in_file.size(), 32u);
  ASSERT_EQ(listing_of({rows[0]}).size() - kListHeading.size(), 32u);
  expect_screen(file_of(rows), "2\n", listing_of(rows));
}

TEST(BlockEdges, BandReportOfLinesThatFillBlocksExactly) {
  const std::vector<Row> rows = uniform_rows(60000, 16, "95.0", 0);
  ASSERT_EQ(bands_of({rows[0]}).size() - 2 - kHeadings[0].size(), 40u);
  expect_screen(file_of(rows), "5\n", bands_of(rows));
}

// A Windows grade book (CR LF) with two records whose score follows a gap
// of 9,000 spaces, longer than the bytes either reader keeps ahead: one
// where the listing's first read ends inside the score, one where the
// look-up's does. Plain records around them.
constexpr std::size_t kListingRead = 256 << 10;
constexpr std::size_t kLookUpRead = 1 << 20;
const std::string kGap(9000, ' ');

std::vector<Row> rows_with_gaps_cut_at_reads() {
  std::vector<Row> rows;
  std::size_t size = 0;
  auto add = [&](std::string num, std::string name, std::string between) {
    Row r{num + "  " + name + between + "85.5  " + num + "\r\n", num, name, "85.5", num, 1};
    size += r.in_file.size();
    rows.push_back(std::move(r));
  };
  int next = 1000000;
  for (std::size_t cut : {kListingRead, kLookUpRead}) {
    // The score starts two bytes before the cut.
    const std::string num = std::to_string(next++);
    const std::size_t start = cut - 2 - kGap.size() - (num.size() + 2 + 3);
    while (start - size > 50) add(std::to_string(next++), "abc", "  ");
    // The last plain record fills what is left with its name.
    const std::string filler_num = std::to_string(next++);
    add(filler_num, std::string(start - size - (2 * filler_num.size() + 12), 'f'), "  ");
    EXPECT_EQ(size, start);
    add(num, "gap", kGap);
  }
  for (int i = 0; i < 4; ++i) add(std::to_string(next++), "end", "  ");
  return rows;
}

TEST(BlockEdges, GapOfSpacesWhereAReadEndsInTheScore) {
  const std::vector<Row> rows = rows_with_gaps_cut_at_reads();
  const std::string book = file_of(rows);
  std::vector<Row> gaps;
  for (const Row& r : rows) {
    if (r.name == "gap") gaps.push_back(r);
  }
  ASSERT_EQ(gaps.size(), 2u);
  EXPECT_EQ(book.substr(kListingRead - 2, 4), "85.5");
  EXPECT_EQ(book.substr(kLookUpRead - 2, 4), "85.5");
  expect_screen(book, "2\n", listing_of(rows));
  for (const Row& r : gaps) {
    expect_screen(book, "4\n1\n" + r.num + "\n",
                  "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n请输入查询的学号：" + r.num +
                      r.name + r.score + r.time + "\n");
  }
}

}  // namespace
