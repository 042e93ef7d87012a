// Standard streams closed, and streams of random bytes at every prompt: the
// run always ends with the banner and exit 0, and the files change only as
// a completed dialogue allows: an add appends one well-formed line, a
// completed change writes out.dat.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "e2e/scenario.h"
#include "faults/fault_support.h"
#include "records/record_parsers.h"
#include "support/gbk.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

const std::string kThree = "1  张三    85.0  1\n2  李四光  70.5  2\n3  Bob   60.0  3\n";

TEST(ClosedStandardInput, RunEndsAtTheChoiceAndNothingChanges) {
  for (bool with_book : {false, true}) {
    TempDir dir;
    if (with_book) dir.write("out.txt", gbk(kThree));
    Launch how;
    how.close_stdin = true;
    RunResult r = RunningProgram(dir.path(), "", how).wait();
    EXPECT_EQ(r.out, gbk(whole_screen("\n"))) << readable(r.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(entries(dir.path()),
              with_book ? std::vector<std::string>{"out.txt"} : std::vector<std::string>{});
    if (with_book) {
      EXPECT_EQ(dir.read("out.txt"), gbk(kThree));
    }
  }
}

// With descriptor 1 closed, the first file the program opens would get
// its number and receive the console's bytes, unless the program fills it.
// An add that must wait for input at its pause, out.txt still open, shows it.
TEST(ClosedStandardOutput, FilesGetOnlyTheirOwnBytes) {
  struct Case {
    std::string input;
    std::string out_txt_after;
    std::string out_dat_after;  // empty: none
  } cases[] = {
      {"1\n5 b 2 2\n", kThree + "5  b     2.0  2\n", ""},
      {"3\n1\n2\n99\n9\n", kThree, "1  张三  85.0  1\n2  李四光  99.0  9\n3  Bob  60.0  3\n"},
      {"2\n", kThree, ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("out.txt", gbk(kThree));
    Launch how;
    how.close_stdout = true;
    RunResult r = RunningProgram(dir.path(), gbk(c.input), how).wait();
    EXPECT_EQ(r.status, 0) << c.input;
    EXPECT_EQ(r.err, "") << c.input;
    EXPECT_EQ(dir.read("out.txt"), gbk(c.out_txt_after)) << c.input << "\n"
                                                         << readable(dir.read("out.txt"));
    if (c.out_dat_after.empty()) {
      EXPECT_FALSE(dir.exists("out.dat")) << c.input;
    } else {
      EXPECT_EQ(dir.read("out.dat"), gbk(c.out_dat_after)) << c.input;
    }
  }
}

// A reader that has gone away (`gradebook | head -0`): writes fail, the
// run is not killed, and the add still saves its record.
TEST(ClosedOutputPipe, RunEndsNormallyAndTheRecordIsSaved) {
  TempDir dir;
  dir.write("out.txt", gbk(kThree));
  Launch how;
  how.stdout_pipe_closed = true;
  RunResult r = RunningProgram(dir.path(), "1\n5 b 2 2\n\n", how).wait();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.read("out.txt"), gbk(kThree + "5  b     2.0  2\n"));
}

// Answers that are partly plausible, so that dialogues get deep, and
// partly junk: numbers in and out of range, odd floats, long and broken
// names, NUL bytes, bare line breaks, raw bytes.
std::string random_answers(std::mt19937& random) {
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  static const char* const kWords[] = {
      "nan",     "inf", "-0", "1e40", "0x1p3", "2147483648",       "-2147483649",
      "1.5e-50", "+",   "-",  ".",    "85.26", "\xd5\xc5\xc8\xfd", "Bob",
      "2abc"};
  std::string s;
  for (int n = below(30); n > 0; --n) {
    switch (below(7)) {
      case 0:
      case 1:
        s += std::to_string(below(6));
        break;
      case 2:
        s += kWords[below(std::size(kWords))];
        break;
      case 3:
        for (int k = below(40); k >= 0; --k) s += static_cast<char>('a' + below(26));
        break;
      case 4:
        s += std::string(1, '\0') + "x";
        break;
      default:
        for (int k = below(6); k >= 0; --k) s += static_cast<char>(below(256));
    }
    s += "  \n\t\r\n"[below(6)];
  }
  return s;
}

TEST(RandomAnswers, RunEndsAndFilesChangeOnlyAsAllowed) {
  std::mt19937 random(11);
  const std::string before = gbk(kThree);
  const std::vector<std::string> dat_lines = {gbk("1  张三  85.0  1\n"),
                                              gbk("2  李四光  70.5  2\n"), "3  Bob  60.0  3\n"};
  int appended = 0, modified = 0;
  for (int round = 0; round < 240; ++round) {
    // Most rounds pick an operation, so that its prompts get the bytes.
    bool chosen = round % 8 != 0;
    std::string input = random_answers(random);
    if (chosen) input = std::to_string(round % 6) + "\n" + input;
    TempDir dir;
    dir.write("out.txt", before);
    RunResult r = run_gradebook(dir.path(), input);
    SCOPED_TRACE("round " + std::to_string(round) + ", input: " + readable(input));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.starts_with(gbk(start_screen())));
    EXPECT_TRUE(r.out.ends_with(gbk(std::string(kBanner))));

    std::string txt = dir.read("out.txt");
    if (txt != before) {
      ASSERT_TRUE(txt.starts_with(before));
      EXPECT_TRUE(well_formed_out_txt_line(txt.substr(before.size())))
          << "not one well-formed line: " << readable(txt.substr(before.size()));
      if (chosen) {
        EXPECT_EQ(round % 6, 1) << "only an add may append";
      }
      ++appended;
    }
    bool done = r.out.ends_with(gbk("修改成功\n" + std::string(kBanner)));
    ASSERT_EQ(dir.exists("out.dat"), done);
    if (done) {
      // Every line as it was, but one whose score and time may be new.
      std::string dat = dir.read("out.dat");
      EXPECT_TRUE(dat.ends_with("\n"));
      std::istringstream got(dat);
      int changed = 0;
      for (const std::string& line : dat_lines) {
        std::string now;
        ASSERT_TRUE(std::getline(got, now)) << "out.dat holds too few lines";
        now += '\n';
        if (now == line) continue;
        ++changed;
        Parsed a = parse_general(line, true), b = parse_general(now, true);
        EXPECT_EQ(b.status, ParseStatus::record);
        EXPECT_EQ(b.rec.num(), a.rec.num());
        EXPECT_EQ(b.rec.name(), a.rec.name());
      }
      EXPECT_EQ(got.peek(), EOF) << "out.dat holds too many lines";
      EXPECT_LE(changed, 1);
      ++modified;
    }
    EXPECT_EQ(entries(dir.path()).size(), done ? 2u : 1u) << "no temporary file may stay";
  }
  // The dialogues must have been completed now and then, or the test has shown little.
  EXPECT_GT(appended, 0);
  EXPECT_GT(modified, 0);
}

}  // namespace
