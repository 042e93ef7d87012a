// One grade book used by both builds: an out.txt made by the Windows build
// (CR LF) is read by the Linux build, one made by the Linux build (LF) is
// read by the Windows build, and one where both have appended reads alike.
#include <gtest/gtest.h>

#include "e2e/scenario.h"
#include "support/gbk.h"
#include "support/program.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

const std::string kAdd =
    "输入学生的学号：输入学生的姓名：输入学生的C语言成绩：输入添加成绩的时间：";
const std::string kHeading = "\t\t\t全部的学生信息：\n";

class CrossBuild : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_windows_build()) {
      GTEST_SKIP() << "needs the Windows build: GRADEBOOK_EXE, GRADEBOOK_RUNNER, "
                      "GRADEBOOK_PLATFORM=windows";
    }
  }

  // Runs `p` with `input` and checks what it showed after the menu.
  void run(const Program& p, std::string_view input, std::string_view shown) {
    RunResult r = run_gradebook(dir.path(), gbk(input), {}, p);
    EXPECT_EQ(r.out, written_screen(shown, p)) << readable(r.out);
    EXPECT_EQ(r.status, 0);
  }

  // The Windows build makes a grade book or reads it, the Linux one the other.
  void made_by_read_by(const Program& maker, const Program& reader) {
    run(maker, "1\n1001 张三 85.26 20240101\n\n", kAdd);
    run(maker, "1\n1002 李四 59.5 20240102\n\n", kAdd);
    EXPECT_EQ(dir.read("out.txt"),
              as_written(gbk("1001  张三  85.3  20240101\n1002  李四  59.5  20240102\n"), maker));

    run(reader, "2\n",
        kHeading + "\t\t\t1001\t张三\t85.3\t20240101\n\t\t\t1002\t李四\t59.5\t20240102\n");
    run(reader, "4\n2\n李四\n",
        "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n"
        "请输入查询的姓名：1002李四59.520240102\n");
    run(reader, "3\n1\n1002\n61\n20240103\n",
        "输入1表示用学号修改,输入2表示用姓名修改！请选择:\n请输入修改成绩人的学号："
        "请输入修改的成绩：\n请输入修改成绩的时间：\n修改成功\n");
    EXPECT_EQ(dir.read("out.dat"),
              as_written(gbk("1001  张三  85.3  20240101\n1002  李四  61.0  20240103\n"), reader));
  }

  const Program windows = program_under_test();
  const Program linux = linux_program();
  TempDir dir;
};

TEST_F(CrossBuild, OutTxtMadeOnWindowsReadsOnLinux) { made_by_read_by(windows, linux); }

TEST_F(CrossBuild, OutTxtMadeOnLinuxReadsOnWindows) { made_by_read_by(linux, windows); }

// Each build's record ends as the book's lines end: the first made it with
// CR LF, so CR LF it stays.
TEST_F(CrossBuild, BothAppendToOneOutTxt) {
  run(windows, "1\n1 甲 10 1\n\n", kAdd);
  run(linux, "1\n2 乙 20 2\n\n", kAdd);
  run(windows, "1\n3 丙 30 3\n\n", kAdd);
  EXPECT_EQ(dir.read("out.txt"),
            gbk("1  甲    10.0  1\r\n2  乙    20.0  2\r\n3  丙    30.0  3\r\n"));
  const std::string listed =
      kHeading + "\t\t\t1\t甲\t10.0\t1\n\t\t\t2\t乙\t20.0\t2\n\t\t\t3\t丙\t30.0\t3\n";
  run(linux, "2\n", listed);
  run(windows, "2\n", listed);
}

}  // namespace
