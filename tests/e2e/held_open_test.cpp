// What only the Windows build meets: a program that holds out.txt open
// without leave to write it (Excel holds a workbook so). An add waits for
// it as for a lock, saying so after a second; a listing reads on at once.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "e2e/scenario.h"
#include "support/gbk.h"
#include "support/program.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

const std::string kBook = "1  a     1.0  1\n";
const std::string kBusy = "out.txt 正被其他程序使用，请稍候……\n";

class HeldOpen : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_windows_build()) GTEST_SKIP() << "only Windows refuses an open for sharing";
    dir_.write("out.txt", kBook);
    holder_program_ = Program{HOLD_OPEN_EXE, program_under_test().runner, true};
    Launch how;
    how.input_by_pipe = true;
    how.program = &holder_program_;
    how.args = {"out.txt"};
    holder_ = std::make_unique<RunningProgram>(dir_.path(), "", how);
    ASSERT_TRUE(holder_->shows(as_written("held\n"), 30s)) << holder_->output_so_far();
  }
  void release() {
    holder_->end_input();
    EXPECT_EQ(holder_->wait().status, 0);
  }

  TempDir dir_;
  Program holder_program_;
  std::unique_ptr<RunningProgram> holder_;
};

TEST_F(HeldOpen, AddWaitsUntilItIsClosed) {
  RunningProgram add(dir_.path(), "1\n5 e 2 2\n\n");
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(add.shows(as_written(gbk(start_screen() + kBusy)), 30s))
      << readable(add.output_so_far());
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
  release();
  RunResult r = add.wait();
  EXPECT_EQ(r.out, written_screen(kBusy + kPrompts)) << readable(r.out);
  EXPECT_EQ(dir_.read("out.txt"), kBook + as_written("5  e     2.0  2\n"));
}

TEST_F(HeldOpen, ListingReadsOnAtOnce) {
  RunResult r = run_gradebook(dir_.path(), "2\n");
  EXPECT_EQ(r.out, written_screen("\t\t\t全部的学生信息：\n\t\t\t1\ta\t1.0\t1\n"))
      << readable(r.out);
  release();
}

}  // namespace
