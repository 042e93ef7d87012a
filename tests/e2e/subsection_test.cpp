// The score-band report.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/scenario.h"
#include "support/gbk.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

const std::string kBand90 = "\t\t\t  90分以上学生的信息!\n";
const std::string kBand80 = "\t\t\t  80到89分学生的信息!\n";
const std::string kBand60 = "\t\t\t  60到79分学生的信息!\n";
const std::string kBelow60 = "\t\t\t  60分以下学生的信息!\n";

// A record's block: its line, two empty lines, its band's heading.
std::string block(std::string_view line, const std::string& heading) {
  return "\t\t\t" + std::string(line) + "\n\n\n" + heading;
}

class SubsectionTest : public testing::TestWithParam<Scenario> {};
TEST_P(SubsectionTest, Shows) { check_scenario(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Bands, SubsectionTest,
    testing::Values(
        Scenario{"OneInEachBand", "1 a 95 1\n2 b 85 2\n3 c 70 3\n4 d 50 4\n", "5\n",
                 block("1a95.01", kBand90) + block("2b85.02", kBand80) + block("3c70.03", kBand60) +
                     block("4d50.04", kBelow60)},
        Scenario{
            "BandOrderBeforeFileOrder", "1 a 50 1\n2 b 95 2\n3 c 55 3\n", "5\n",
            block("2b95.02", kBand90) + block("1a50.01", kBelow60) + block("3c55.03", kBelow60)},
        Scenario{"Boundaries",
                 "1 a 90.0 1\n2 b 89.9 2\n3 c 80.0 3\n4 d 79.9 4\n5 e 60.0 5\n6 f 59.9 6\n", "5\n",
                 block("1a90.01", kBand90) + block("2b89.92", kBand80) + block("3c80.03", kBand80) +
                     block("4d79.94", kBand60) + block("5e60.05", kBand60) +
                     block("6f59.96", kBelow60)},
        // The same in a book long enough for the fast reader, which bands
        // a score written as "%.1f" writes it by its whole part.
        Scenario{"BoundariesInALongBook",
                 "1 a 90.0 1\n2 b 89.9 2\n3 c 80.0 3\n4 d 79.9 4\n5 e 60.0 5\n6 f 59.9 6\n"
                 "7 g 99999.9 7\n8 h 100.0 8\n9 i 9.9 9\n10 j 0.0 10\n11 k -0.0 11\n"
                 "12 l -0.5 12\n13 m 0.5 13\n14 n 10.0 14\n15 o 89.96 15\n16 p 59.95 16\n",
                 "5\n",
                 block("1a90.01", kBand90) + block("7g99999.97", kBand90) +
                     block("8h100.08", kBand90) + block("2b89.92", kBand80) +
                     block("3c80.03", kBand80) + block("15o90.015", kBand80) +
                     block("4d79.94", kBand60) + block("5e60.05", kBand60) +
                     block("6f59.96", kBelow60) + block("9i9.99", kBelow60) +
                     block("10j0.010", kBelow60) + block("11k-0.011", kBelow60) +
                     block("12l-0.512", kBelow60) + block("13m0.513", kBelow60) +
                     block("14n10.014", kBelow60) + block("16p60.016", kBelow60)},
        Scenario{"AboveHundredAndNegative", "1 a 150 1\n2 b -3 2\n", "5\n",
                 block("1a150.01", kBand90) + block("2b-3.02", kBelow60)},
        Scenario{"BandDecidedBeforeRounding", "1 a 89.96 1\n", "5\n", block("1a90.01", kBand80)},
        // Each bound, just below it: the line shows the bound, the band is the lower one.
        Scenario{
            "EveryBoundDecidedBeforeRounding", "1 a 89.96 1\n2 b 79.96 2\n3 c 59.96 3\n", "5\n",
            block("1a90.01", kBand80) + block("2b80.02", kBand60) + block("3c60.03", kBelow60)},
        Scenario{"NanInNoBand", "1 a nan 1\n2 b 1 2\n", "5\n", block("2b1.02", kBelow60)},
        Scenario{"EmptyFileShowsNothing", "", "5\n", ""},
        Scenario{"MissingFile", std::nullopt, "5\n", "Cannot open the file!\n"},
        Scenario{"UnreadableRecordWarnedThenShown", "1 a 95 1\n2 b", "5\n",
                 "out.txt 第2条记录无法读取，之后的内容已忽略！\n" + kRecordForm +
                     block("1a95.01", kBand90)}),
    ScenarioName());

// A book whose band lines take more room than the report keeps at once is
// read again for the bands that did not fit: every record still in its
// band, in file order, an unreadable record still warned of first.
TEST(SubsectionLargeBook, BandsReadAgainAreWhole) {
  constexpr int kRecords = 700'000;
  const char* kScores[] = {"95.5", "85.0", "70.5", "10.0", "nan"};
  const std::string headings[] = {kBand90, kBand80, kBand60, kBelow60};
  std::string book;
  std::string bands[4];
  for (int i = 1; i <= kRecords; ++i) {
    // Bands of unequal sizes, mixed through the file.
    const int band = i % 7 < 3 ? 0 : i % 7 < 5 ? 3 : i % 7 == 5 ? 1 : (i % 14 == 6 ? 2 : 4);
    const std::string num = std::to_string(i);
    book += num + "  s" + num + "  " + kScores[band] + "  " + num + "\n";
    if (band < 4) {
      bands[band] += block(num + "s" + num + kScores[band] + num, headings[band]);
    }
  }
  for (const std::string& tail : {std::string(), std::string("1 a")}) {
    TempDir dir;
    dir.write("out.txt", gbk(book + tail));
    RunResult r = run_gradebook(dir.path(), "5\n");
    const std::string warning = tail.empty()
                                    ? ""
                                    : "out.txt 第" + std::to_string(kRecords + 1) +
                                          "条记录无法读取，之后的内容已忽略！\n" + kRecordForm;
    EXPECT_TRUE(r.out == written_screen(warning + bands[0] + bands[1] + bands[2] + bands[3]))
        << "the band report differs, " << r.out.size() << " bytes";
    EXPECT_EQ(r.status, 0);
  }
}

// A book of `records` short records, all named `name`, whose bands take
// turns, and a last record in band `last_band`: written to `path` a piece
// at a time, so that the test holds none of it.
constexpr const char* kTurnScores[] = {"95", "85", "70", "10"};
int turn_band(int i, int records, int last_band) { return i == records ? last_band : i % 4; }

void write_turns_book(const std::filesystem::path& path, int records, int last_band,
                      const std::string& name) {
  std::ofstream out(path, std::ios::binary);
  std::string piece;
  for (int i = 1; i <= records; ++i) {
    piece += std::to_string(i) + " " + name + " " + kTurnScores[turn_band(i, records, last_band)] +
             " 1\n";
    if (piece.size() >= (1 << 16) || i == records) {
      out << piece;
      piece.clear();
    }
  }
  ASSERT_TRUE(out.good());
}

// The screen of the band report of that book, made in GBK as it goes: a
// conversion of all of it at the end would take most of the test's time.
std::string turns_screen(int records, int last_band, const std::string& name) {
  const std::string headings[] = {gbk(kBand90), gbk(kBand80), gbk(kBand60), gbk(kBelow60)};
  std::string bands[4];
  for (int i = 1; i <= records; ++i) {
    const int band = turn_band(i, records, last_band);
    // block(), without the copies that make a million of them slow.
    ((bands[band] += "\t\t\t") += std::to_string(i)) += name;
    ((bands[band] += kTurnScores[band]) += ".01\n\n\n") += headings[band];
  }
  return as_written(gbk(start_screen()) + bands[0] + bands[1] + bands[2] + bands[3] +
                    gbk(std::string(kBanner)));
}

// The last record of a book too large for one pass, in each band in turn:
// whichever pass writes its band, it is there.
TEST(SubsectionLargeBook, LastRecordShownInEveryBand) {
  constexpr int kRecords = 1'000'000;
  for (int last_band = 0; last_band < 4; ++last_band) {
    SCOPED_TRACE("the last record in band " + std::to_string(last_band));
    TempDir dir;
    write_turns_book(dir / "out.txt", kRecords, last_band, "s");
    RunResult r = run_gradebook(dir.path(), "5\n");
    EXPECT_TRUE(r.out == turns_screen(kRecords, last_band, "s"))
        << "the band report differs, " << r.out.size() << " bytes";
    EXPECT_EQ(r.status, 0);
  }
}

// The test process's resident set, which a run starts from: its peak is
// at least that.
long own_rss_kib() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// However large the book, the report keeps no more of it than its bound:
// a book whose band lines alone take half as much again is reported
// within it.
TEST(SubsectionLargeBook, PeakMemoryWithinTheBound) {
#ifdef GRADEBOOK_SANITIZED
  GTEST_SKIP() << "the sanitizers' own memory";
#endif
  if (!program_under_test().runner.empty()) GTEST_SKIP() << "peak memory of the runner";
  constexpr int kRecords = 1'000'000;
  constexpr long kBoundKiB = 16 << 10;
  const std::string name = "abcdefgh";
  TempDir dir;
  write_turns_book(dir / "out.txt", kRecords, 0, name);
  // What earlier tests freed goes back to the system before the run.
  ::malloc_trim(0);
  ASSERT_LT(own_rss_kib(), kBoundKiB / 2) << "the test process itself is too large to tell";
  RunResult r = run_gradebook(dir.path(), "5\n");
  EXPECT_LE(r.max_rss_kib, kBoundKiB) << "peak memory in KiB";
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out == turns_screen(kRecords, 0, name))
      << "the band report differs, " << r.out.size() << " bytes";
}

}  // namespace
