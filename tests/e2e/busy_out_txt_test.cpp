// Another program holds out.txt's lock: the run says so once, after a
// second, and goes on once the lock is free; after thirty seconds in all
// it stops waiting, and out.txt is a file that cannot be opened (for the
// append, the record is not saved). The Windows build under Wine meets the
// same (HeldLock).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "e2e/scenario.h"
#include "support/gbk.h"
#include "support/program.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kBook = "1  a     1.0  1\n";
const std::string kAdded = as_added(kBook, "5  e     2.0  2\n");
const std::string kBusy = "out.txt 正被其他程序使用，请稍候……\n";
const std::string kListed = "\t\t\t全部的学生信息：\n\t\t\t1\ta\t1.0\t1\n";

Launch piped() {
  Launch how;
  how.input_by_pipe = true;
  return how;
}

// A reader and the add's check wait for a lock held for a moment: the
// line comes after a second, while the lock is still held, and the run
// then goes on as usual.
TEST(BusyOutTxt, WaitIsToldAfterASecondThenGoesOn) {
  struct Case {
    const char* input;
    std::string shown;  // after the line that tells of the wait
    std::string after;
  } cases[] = {
      {"2\n", kListed, kBook},
      {"1\n5 e 2 2\n\n", kPrompts, kBook + kAdded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    TempDir dir;
    dir.write("out.txt", kBook);
    HeldLock lock(dir);
    Clock::time_point start = Clock::now();
    RunningProgram run(dir.path(), c.input);
    ASSERT_TRUE(run.shows(as_written(gbk(start_screen() + kBusy)), 20s))
        << readable(run.output_so_far());
    Clock::duration told_after = Clock::now() - start;
    EXPECT_GE(told_after, 1s);
    EXPECT_LT(told_after, 10s);
    lock.release();
    RunResult r = run.wait();
    EXPECT_EQ(r.out, written_screen(kBusy + c.shown)) << readable(r.out);
    EXPECT_EQ(dir.read("out.txt"), c.after);
  }
}

// The add waits at its check and at its append: the line comes once.
TEST(BusyOutTxt, ToldOncePerRun) {
  TempDir dir;
  dir.write("out.txt", kBook);
  auto lock = std::make_unique<HeldLock>(dir);
  RunningProgram run(dir.path(), "", piped());
  run.send("1\n5 e 2 ");
  ASSERT_TRUE(run.shows(as_written(gbk(start_screen() + kBusy)), 20s))
      << readable(run.output_so_far());
  lock.reset();
  ASSERT_TRUE(run.shows(as_written(gbk(start_screen() + kBusy + kPrompts)), 20s));
  lock = std::make_unique<HeldLock>(dir);
  run.send("2\n\n");
  std::this_thread::sleep_for(1500ms);
  lock.reset();
  RunResult r = run.wait();
  EXPECT_EQ(r.out, written_screen(kBusy + kPrompts)) << readable(r.out);
  EXPECT_EQ(dir.read("out.txt"), kBook + kAdded);
}

// Held for good: after thirty seconds every wait ends, all at once here.
// Readers and the add's check find a file that cannot be opened; the
// add's append saves nothing.
TEST(BusyOutTxt, WaitEndsAfterThirtySeconds) {
  TempDir held;
  held.write("out.txt", kBook);
  HeldLock lock(held);
  const std::string cannot = "Cannot open the file!\n";
  struct Case {
    const char* input;
    std::string shown;
  } readers[] = {
      {"2\n", kBusy + cannot + "\t\t\t全部的学生信息：\n"},
      {"3\n1\n1\n50\n5\n", kBusy + cannot},
      {"4\n1\n1\n", kBusy + cannot},
      {"5\n", kBusy + cannot},
      {"1\n5 e 2 2\n\n", kBusy + cannot + kPrompts + kNotSaved},
  };
  std::vector<std::unique_ptr<RunningProgram>> runs;
  const Clock::time_point start = Clock::now();
  for (const Case& c : readers) {
    runs.push_back(std::make_unique<RunningProgram>(held.path(), c.input));
  }
  // The append's wait: the lock taken once the questions are open.
  TempDir appended;
  appended.write("out.txt", kBook);
  RunningProgram append(appended.path(), "", piped());
  append.send("1\n5 e 2 ");
  ASSERT_TRUE(append.shows(as_written(gbk(start_screen() + kPrompts)), 20s));
  HeldLock append_lock(appended);
  const Clock::time_point append_start = Clock::now();
  append.send("2\n\n");

  for (std::size_t i = 0; i < runs.size(); ++i) {
    RunResult r = runs[i]->wait();
    EXPECT_EQ(r.out, written_screen(readers[i].shown)) << readers[i].input << readable(r.out);
    EXPECT_EQ(r.status, 0);
  }
  EXPECT_GE(Clock::now() - start, 30s);
  RunResult r = append.wait();
  EXPECT_GE(Clock::now() - append_start, 30s);
  EXPECT_LT(Clock::now() - append_start, 45s);
  EXPECT_EQ(r.out, written_screen(kPrompts + kBusy + kNotSaved)) << readable(r.out);
  EXPECT_EQ(held.read("out.txt"), kBook);
  EXPECT_EQ(appended.read("out.txt"), kBook);
  EXPECT_FALSE(held.exists("out.dat"));
}

}  // namespace
