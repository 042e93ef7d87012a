// What the files go through: failing writes, an out.dat that cannot be
// replaced, other runs and programs about it, leftover and a user's own
// files beside it, runs one after another, a grade book of a million
// records.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "e2e/scenario.h"
#include "support/gbk.h"
#include "support/program.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

// Built only with the Windows build, whose tests alone use it.
#ifndef HOLD_FILE_EXE
#define HOLD_FILE_EXE ""
#endif

namespace {

namespace fs = std::filesystem;

const std::string kAddPrompts =
    "输入学生的学号：输入学生的姓名：输入学生的C语言成绩：输入添加成绩的时间：";
const std::string kModifyByNum =
    "输入1表示用学号修改,输入2表示用姓名修改！请选择:\n请输入修改成绩人的学号："
    "请输入修改的成绩：\n请输入修改成绩的时间：\n";

// Names of the entries of `dir`, sorted.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kTwo = "1  a     1.0  1\n2  b     2.0  2\n";

// A file of `dir` held by another Windows program (hold_file.exe) until
// release() or the end of the object; `how_held` is one of its options, or
// empty.
class HeldOnWindows {
 public:
  HeldOnWindows(const fs::path& dir, const std::string& name, const std::string& how_held) {
    Launch how;
    how.input_by_pipe = true;
    how.program = &holder_;
    how.args = {name};
    if (!how_held.empty()) how.args.push_back(how_held);
    run_.emplace(dir, "", how);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (run_->output_so_far().find("held") == std::string::npos && !run_->finished() &&
           std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    held_ = run_->output_so_far().find("held") != std::string::npos;
  }
  ~HeldOnWindows() { release(); }
  bool held() const { return held_; }
  void release() {
    if (run_) run_->wait();
    run_.reset();
  }

 private:
  Program holder_{HOLD_FILE_EXE, program_under_test().runner, true};
  std::optional<RunningProgram> run_;
  bool held_ = false;
};

// An add that cannot write says so before the first prompt and again after
// the last answer; input that ends during the questions ends it silently.
TEST(AppendFailure, OutTxtThatCannotBeOpenedIsReportedBeforeAndAfter) {
  TempDir dir;
  fs::create_directory(dir / "out.txt");
  RunResult r = run_gradebook(dir.path(), "1\n1 a 1 1\n\n");
  EXPECT_EQ(r.out, written_screen("Cannot open the file!\n" + kAddPrompts +
                                  "无法写入 out.txt，记录未保存！\n"))
      << readable(r.out);
  EXPECT_TRUE(fs::is_empty(dir / "out.txt"));
  EXPECT_EQ(r.status, 0);

  r = run_gradebook(dir.path(), "1\n1 a");
  EXPECT_EQ(r.out, written_screen("Cannot open the file!\n输入学生的学号：输入学生的姓名："
                                  "输入学生的C语言成绩：\n"))
      << readable(r.out);
}

// A directory is not a grade book: every reader says so as for a missing file.
TEST(OutTxtIsADirectory, ReadersCannotOpenIt) {
  struct Case {
    const char* input;
    std::string shown;
  } cases[] = {
      {"2\n", "Cannot open the file!\n\t\t\t全部的学生信息：\n"},
      {"3\n1\n1\n", "Cannot open the file!\n"},
      {"4\n1\n1\n", "Cannot open the file!\n"},
      {"5\n", "Cannot open the file!\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    fs::create_directory(dir / "out.txt");
    RunResult r = run_gradebook(dir.path(), c.input);
    EXPECT_EQ(r.out, written_screen(c.shown)) << c.input << readable(r.out);
    EXPECT_TRUE(fs::is_empty(dir / "out.txt")) << c.input;
    EXPECT_FALSE(fs::exists(dir / "out.dat")) << c.input;
    EXPECT_EQ(r.status, 0) << c.input;
  }
}

// A Ctrl-Z in out.txt (Windows' copy /a, old editors) is whitespace on both
// builds: a trailing one ends nothing and a record after one is read.
TEST(CtrlZInOutTxt, IsWhitespace) {
  const std::string z = "\x1a";
  TempDir dir;
  dir.write("out.txt", "1  a     1.0  1\r\n" + z + "2  b     2.0  2\r\n" + z);
  RunResult r = run_gradebook(dir.path(), "2\n");
  EXPECT_EQ(r.out, written_screen("\t\t\t全部的学生信息：\n\t\t\t1\ta\t1.0\t1\n"
                                  "\t\t\t2\tb\t2.0\t2\n"))
      << readable(r.out);
  r = run_gradebook(dir.path(), "3\n1\n1\n50\n5\n");
  EXPECT_EQ(r.out, written_screen(kModifyByNum + "修改成功\n")) << readable(r.out);
  EXPECT_EQ(dir.read("out.dat"), as_written("1  a  50.0  5\n2  b  2.0  2\n"));
}

TEST(ModifyFailure, OutDatThatCannotBeReplacedStaysAsItWas) {
  TempDir dir;
  dir.write("out.txt", "1  a     1.0  1\n");
  // A directory in out.dat's place cannot be replaced, even by root.
  fs::create_directory(dir / "out.dat");
  dir.write("out.dat/keep", "old");
  RunResult r = run_gradebook(dir.path(), "3\n1\n1\n2\n2\n");
  EXPECT_EQ(r.out, written_screen(kModifyByNum + "无法写入 out.dat，修改未保存！\n"))
      << readable(r.out);
  EXPECT_EQ(dir.read("out.dat/keep"), "old");
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"out.dat", "out.txt"}))
      << "no temporary file may stay";
  EXPECT_EQ(r.status, 0);
}

TEST(ModifyFailure, UnreadableOutTxtLeavesEarlierOutDat) {
  TempDir dir;
  dir.write("out.txt", "1 a 1 1\n2 b\n");
  dir.write("out.dat", "earlier\n");
  RunResult r = run_gradebook(dir.path(), "3\n1\n1\n2\n2\n");
  EXPECT_EQ(r.out, written_screen("out.txt 第2条记录无法读取，之后的内容已忽略！\n" + kRecordForm));
  EXPECT_EQ(dir.read("out.dat"), "earlier\n");
}

// What a modify killed while it wrote leaves behind (its temporary file)
// is removed by the next modify.
TEST(ModifyAfterAKill, RemovesTheLeftoverTemporaryFile) {
  TempDir dir;
  dir.write("out.txt", "1  a     1.0  1\n");
  dir.write(".out.dat.gradebook-Kil1ed", "1  a  1.0");
  RunResult r = run_gradebook(dir.path(), "3\n1\n1\n2\n2\n");
  EXPECT_EQ(r.out, written_screen(kModifyByNum + "修改成功\n")) << readable(r.out);
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"out.dat", "out.txt"}));
}

// Two runs changing out.dat at the same moment both succeed, on Windows
// too, where a replace meets the other run's for a moment; out.dat is then
// one of the two, whole.
TEST(SimultaneousModifies, AllSucceed) {
  constexpr int kPairs = 40;
  TempDir dir;
  dir.write("out.txt", kTwo);
  const std::string saved = written_screen(kModifyByNum + "修改成功\n");
  const std::string first = as_written("1  a  50.0  5\n2  b  2.0  2\n");
  const std::string second = as_written("1  a  1.0  1\n2  b  60.0  6\n");
  int failed = 0;
  for (int i = 0; i < kPairs; ++i) {
    RunningProgram one(dir.path(), "3\n1\n1\n50\n5\n");
    RunningProgram other(dir.path(), "3\n1\n2\n60\n6\n");
    RunResult a = one.wait();
    RunResult b = other.wait();
    failed += (a.out != saved) + (b.out != saved);
    if (a.out != saved) ADD_FAILURE() << "pair " << i << ": " << readable(a.out);
    if (b.out != saved) ADD_FAILURE() << "pair " << i << ": " << readable(b.out);
    std::string dat = dir.read("out.dat");
    ASSERT_TRUE(dat == first || dat == second) << "pair " << i << ": " << readable(dat);
  }
  EXPECT_EQ(failed, 0) << "runs that failed, of " << 2 * kPairs;
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"out.dat", "out.txt"}));
}

// On Windows an open file without leave to delete it (Excel's workbook)
// cannot be replaced: the change is not saved, the user is told why, and
// out.dat stays as it was.
TEST(OutDatHeldOpen, ChangeNotSavedAndTheUserToldWhy) {
  if (!testing_windows_build()) GTEST_SKIP() << "an open file stops a replace only on Windows";
  TempDir dir;
  dir.write("out.txt", kTwo);
  dir.write("out.dat", "earlier\r\n");
  HeldOnWindows excel(dir.path(), "out.dat", "");
  ASSERT_TRUE(excel.held());
  RunResult r = run_gradebook(dir.path(), "3\n1\n2\n60\n6\n");
  excel.release();
  EXPECT_EQ(r.out, written_screen(kModifyByNum + "无法写入 out.dat，修改未保存！\n"
                                                 "out.dat 正被其他程序打开，请关闭它后再试。\n"))
      << readable(r.out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("out.dat"), "earlier\r\n");
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"out.dat", "out.txt"}));
}

// On Windows another program may hold out.txt open without leave to write
// it (Excel holds a workbook so): an add waits for it as for a lock, saying
// so after a second, and goes on once it is closed; a listing reads on.
TEST(OutTxtHeldOpen, AddWaitsUntilItIsClosedAndAListingReadsOn) {
  if (!testing_windows_build()) GTEST_SKIP() << "only Windows refuses an open for sharing";
  const std::string busy = "out.txt 正被其他程序使用，请稍候……\n";
  TempDir dir;
  dir.write("out.txt", kTwo);
  HeldOnWindows excel(dir.path(), "out.txt", "--deny-write");
  ASSERT_TRUE(excel.held());
  RunResult listed = run_gradebook(dir.path(), "2\n");
  EXPECT_EQ(listed.out, written_screen("\t\t\t全部的学生信息：\n\t\t\t1\ta\t1.0\t1\n"
                                       "\t\t\t2\tb\t2.0\t2\n"))
      << readable(listed.out);
  RunningProgram add(dir.path(), "1\n5 e 2 2\n\n");
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(add.shows(as_written(gbk(start_screen() + busy)), std::chrono::seconds(30)))
      << readable(add.output_so_far());
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  excel.release();
  RunResult r = add.wait();
  EXPECT_EQ(r.out, written_screen(busy + kAddPrompts)) << readable(r.out);
  EXPECT_EQ(dir.read("out.txt"), kTwo + as_added(kTwo, "5  e     2.0  2\n"));
}

// Held for good without leave to write: the add's check, and its append
// when the file is held only once the questions are open, each end their
// wait 30 seconds after it began, however many kinds of open they try.
TEST(OutTxtHeldOpen, EachWaitOfTheAddEndsAfterThirtySeconds) {
  if (!testing_windows_build()) GTEST_SKIP() << "only Windows refuses an open for sharing";
  using Clock = std::chrono::steady_clock;
  using std::chrono::seconds;
  const std::string busy = "out.txt 正被其他程序使用，请稍候……\n";
  const std::string not_saved = "无法写入 out.txt，记录未保存！\n";
  for (bool held_from_the_start : {true, false}) {
    SCOPED_TRACE(held_from_the_start ? "held from the start" : "held once asked");
    TempDir dir;
    dir.write("out.txt", kTwo);
    std::optional<HeldOnWindows> excel;
    if (held_from_the_start) excel.emplace(dir.path(), "out.txt", "--deny-write");
    Launch how;
    how.input_by_pipe = true;
    Clock::time_point start = Clock::now();
    RunningProgram add(dir.path(), "", how);
    add.send("1\n5 e 2 ");
    const std::string asked =
        held_from_the_start ? busy + "Cannot open the file!\n" + kAddPrompts : kAddPrompts;
    ASSERT_TRUE(add.shows(as_written(gbk(start_screen() + asked)), seconds(50)))
        << readable(add.output_so_far());
    if (!held_from_the_start) {
      excel.emplace(dir.path(), "out.txt", "--deny-write");
      start = Clock::now();
    }
    ASSERT_TRUE(excel->held());
    add.send("2\n\n");
    RunResult r = add.wait();
    EXPECT_GE(Clock::now() - start, seconds(30));
    EXPECT_LT(Clock::now() - start, seconds(45));
    EXPECT_EQ(r.out, written_screen(asked + (held_from_the_start ? "" : busy) + not_saved))
        << readable(r.out);
    excel.reset();
    EXPECT_EQ(dir.read("out.txt"), kTwo);
  }
}

// Every open of out.txt shares it for deleting, so that an editor may save
// over it by rename (MoveFileEx, ReplaceFileW open the file they replace
// for deleting) while a run reads it or waits: at the add's check, at its
// append, at a listing.
TEST(OutTxtHeldOpen, EditorsMaySaveOverItWhileARunWaits) {
  if (!testing_windows_build()) GTEST_SKIP() << "only Windows refuses an open for sharing";
  struct Case {
    const char* what;
    std::string before;  // the input before out.txt is locked, none: locked from the start
    std::string shown;   // once that input is read
    std::string waits;   // the input that makes the run wait for the lock
    std::string rest;
  } cases[] = {
      {"the add's check", "", "", "1\n", "5 e 2 2\n\n"},
      {"the add's append", "1\n5 e 2 ", kAddPrompts, "2\n", "\n"},
      {"a listing", "", "", "2\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("out.txt", kTwo);
    Launch how;
    how.input_by_pipe = true;
    std::optional<HeldLock> lock;
    if (c.before.empty()) lock.emplace(dir);
    RunningProgram run(dir.path(), "", how);
    run.send(c.before);
    ASSERT_TRUE(run.shows(as_written(gbk(start_screen() + c.shown)), std::chrono::seconds(20)))
        << readable(run.output_so_far());
    if (!lock) lock.emplace(dir);
    run.send(c.waits);
    // Waiting for the lock by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    HeldOnWindows editor(dir.path(), "out.txt", "--delete");
    EXPECT_TRUE(editor.held());
    editor.release();
    lock.reset();
    run.send(c.rest);
    EXPECT_EQ(run.wait().status, 0);
  }
}

// The attributes a user set on out.dat in Explorer, hidden and system,
// stay after a modify replaces it, as its permissions do on Linux; an
// out.dat without them gets none.
TEST(OutDatAttributes, HiddenAndSystemStay) {
  if (!testing_windows_build()) GTEST_SKIP() << "attributes are Windows'";
  const Program cmd{"cmd", program_under_test().runner, true};
  // What attrib says of out.dat: its letters, before the file's name.
  auto attributes = [&cmd](const TempDir& dir, const std::vector<std::string>& set) {
    std::string line;
    for (const std::string& a : set) line += "attrib " + a + " out.dat & ";
    Launch how;
    how.program = &cmd;
    how.args = {"/c", line + "attrib out.dat"};
    std::string out = RunningProgram(dir.path(), "", how).wait().out;
    out = out.substr(0, out.rfind("Z:"));
    return out.substr(out.rfind('\n') + 1);
  };
  for (const std::vector<std::string>& set :
       {std::vector<std::string>{"+h", "+s"}, {"+h"}, {"+s"}, {}}) {
    TempDir dir;
    dir.write("out.txt", kTwo);
    dir.write("out.dat", "earlier\r\n");
    const std::string before = attributes(dir, set);
    RunResult r = run_gradebook(dir.path(), "3\n1\n2\n60\n6\n");
    EXPECT_EQ(r.out, written_screen(kModifyByNum + "修改成功\n")) << readable(r.out);
    EXPECT_EQ(dir.read("out.dat"), as_written("1  a  1.0  1\n2  b  60.0  6\n"));
    EXPECT_EQ(attributes(dir, {}), before) << testing::PrintToString(set);
  }
}

// A modify removes only what is its own: the temporary file of a killed
// run, never one a live run holds, nor a user's files whose names begin
// as a temporary file's do.
TEST(LeftoverTemporaryFiles, OnlyOursOfKilledRunsAreRemoved) {
  TempDir dir;
  dir.write("out.txt", kTwo);
  const std::vector<std::string> users = {".out.dat.backup", ".out.dat.1234567", ".out.dat.bak",
                                          ".out.dat.2024-03"};
  for (const std::string& name : users) dir.write(name, "a user's own\n");
  dir.write(".out.dat.gradebook-Kil1ed", "1  a  1.0");
  dir.write(".out.dat.gradebook-Live12", "being written");
  std::optional<HeldOnWindows> live_windows;
  int live = -1;
  if (testing_windows_build()) {
    live_windows.emplace(dir.path(), ".out.dat.gradebook-Live12", "--lock");
    ASSERT_TRUE(live_windows->held());
  } else {
    live = ::open((dir / ".out.dat.gradebook-Live12").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
  }
  RunResult r = run_gradebook(dir.path(), "3\n1\n2\n60\n6\n");
  if (live >= 0) ::close(live);
  live_windows.reset();
  EXPECT_EQ(r.out, written_screen(kModifyByNum + "修改成功\n")) << readable(r.out);
  EXPECT_EQ(entries(dir.path()),
            (std::vector<std::string>{".out.dat.1234567", ".out.dat.2024-03", ".out.dat.backup",
                                      ".out.dat.bak", ".out.dat.gradebook-Live12", "out.dat",
                                      "out.txt"}));
  for (const std::string& name : users) EXPECT_EQ(dir.read(name), "a user's own\n") << name;
}

TEST(RunAfterRun, SecondChangeStartsAgainFromOutTxt) {
  TempDir dir;
  dir.write("out.txt", "1  a     1.0  1\n2  b     2.0  2\n");
  run_gradebook(dir.path(), "3\n1\n1\n50\n5\n");
  RunResult r = run_gradebook(dir.path(), "3\n1\n2\n60\n6\n");
  EXPECT_EQ(r.out, written_screen(kModifyByNum + "修改成功\n"));
  EXPECT_EQ(dir.read("out.dat"), as_written("1  a  1.0  1\n2  b  60.0  6\n"));
  EXPECT_EQ(dir.read("out.txt"), "1  a     1.0  1\n2  b     2.0  2\n");
  // The listing still shows the old scores.
  r = run_gradebook(dir.path(), "2\n");
  EXPECT_EQ(r.out,
            written_screen("\t\t\t全部的学生信息：\n\t\t\t1\ta\t1.0\t1\n\t\t\t2\tb\t2.0\t2\n"));
}

TEST(RunAfterRun, AddedRecordsAreListedAndFound) {
  TempDir dir;
  run_gradebook(dir.path(), gbk("1\n1001 张三 85.26 20240101\n\n"));
  run_gradebook(dir.path(), gbk("1\n1002 李四 59.5 20240102\n\n"));
  EXPECT_EQ(dir.read("out.txt"),
            as_written(gbk("1001  张三  85.3  20240101\n1002  李四  59.5  20240102\n")));
  RunResult r = run_gradebook(dir.path(), gbk("4\n2\n李四\n"));
  EXPECT_EQ(r.out, written_screen("输入1表示用学号查询，输入2表示用姓名查询！请选择：\n"
                                  "请输入查询的姓名：1002李四59.520240102\n"));
}

// A typed 89.96 is stored as 90.0, so it stands in the top band, while a
// hand-written 89.96 would not.
TEST(RunAfterRun, TypedScoreBandedAsStored) {
  TempDir dir;
  run_gradebook(dir.path(), "1\n1 a 89.96 1\n\n");
  EXPECT_EQ(dir.read("out.txt"), as_written("1  a     90.0  1\n"));
  RunResult r = run_gradebook(dir.path(), "5\n");
  EXPECT_EQ(r.out, written_screen("\t\t\t1a90.01\n\n\n\t\t\t  90分以上学生的信息!\n"));
}

TEST(BigGradeBook, MillionRecordsLoadAndTheLastIsChanged) {
  TempDir dir;
  constexpr int kRecords = 1'000'000;
  std::string book;
  for (int i = 1; i <= kRecords; ++i) {
    book += std::to_string(i) + "  s" + std::to_string(i % 1000) + "  " + std::to_string(i % 100) +
            ".5  " + std::to_string(i) + "\n";
  }
  dir.write("out.txt", book);
  RunResult r = run_gradebook(dir.path(), "3\n1\n1000000\n99\n7\n");
  EXPECT_EQ(r.out, written_screen(kModifyByNum + "修改成功\n"));
  std::string dat = dir.read("out.dat");
  EXPECT_EQ(std::count(dat.begin(), dat.end(), '\n'), kRecords);
  EXPECT_TRUE(dat.starts_with(as_written("1  s1  1.5  1\n2  s2  2.5  2\n")));
  EXPECT_TRUE(dat.ends_with(as_written("\n999999  s999  99.5  999999\n1000000  s0  99.0  7\n")));
}

// A record far longer than a read block still reads as one.
TEST(BigGradeBook, HugeTokenAcrossReadBlocks) {
  TempDir dir;
  std::string spaces(3 << 20, ' ');
  // As long as a score's token may be.
  std::string zeros(60, '0');
  dir.write("out.txt", "1 a 1 1\n" + spaces + "2" + spaces + "b " + zeros + "85.5 2\n3 c 3 3\n");
  RunResult r = run_gradebook(dir.path(), "2\n");
  EXPECT_EQ(r.out, written_screen("\t\t\t全部的学生信息：\n\t\t\t1\ta\t1.0\t1\n"
                                  "\t\t\t2\tb\t85.5\t2\n\t\t\t3\tc\t3.0\t3\n"));
}

}  // namespace
