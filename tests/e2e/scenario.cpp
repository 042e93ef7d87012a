/*
 * Puts together the bytes a run must show and leave behind, then runs the program in a fresh
 * directory and compares. Expected texts are joined in UTF-8 with '\n' breaks, and the encoding
 * and final line breaks are applied afterwards. Lines added to out.txt take their breaks from the
 * book they join. A separate helper holds out.txt locked, so that a test can make a run wait.
 */
#include "e2e/scenario.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "support/gbk.h"
#include "support/program.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

const std::string_view kBanner =
    "\t■□■□■□■□■□\n"
    "\t-----*****程序已结束*****------\n"
    "\t\t\t\t\t\n"
    "\t\t\t\t\t\n"
    "\t\t\t\t\t\n";

std::string start_screen() {
  const std::string stars(33, '*');
  return "\n\n\t\t\t\t  Zelmorvati\n"
         "\n"
         "\t\t\t" +
         stars +
         "\n"
         "\t\t\t  ************菜单*************\n"
         "\t\t\t* 1、创建学生的信息！        \t*\n"
         "\t\t\t* 2、输出所有学生的信息！    \t*\n"
         "\t\t\t* 3、修改成绩！              \t*\n"
         "\t\t\t* 4、查询！                  \t*\n"
         "\t\t\t* 5、显示成绩分段的学生信息！\t*\n"
         "\t\t\t" +
         stars +
         "\n"
         "\n"
         "\t\t\t\t      请输入您接下来想进行的操作\n"
         "\t\t\t\t\t\t  ";
}

std::string whole_screen(std::string_view shown) {
  return start_screen() + std::string(shown) + std::string(kBanner);
}

std::string written_screen(std::string_view shown, const Program& p) {
  return as_written(gbk(whole_screen(shown)), p);
}

// Built by appending: g++ 12 warns falsely (-Wrestrict) on replace() in place when optimising.
std::string replaced(std::string_view s, std::string_view what, std::string_view with) {
  std::string out;
  // `what` must not be empty: `at` would then never move on and the loop would not end.
  for (std::size_t at = 0;;) {
    std::size_t next = s.find(what, at);
    out.append(s.substr(at, next == std::string_view::npos ? next : next - at));
    if (next == std::string_view::npos) return out;
    out.append(with);
    at = next + what.size();
  }
}

std::string as_added(std::string_view book, std::string_view lf_text, const Program& p) {
  std::string_view ending = book;
  if (!ending.ends_with('\n')) {
    std::size_t first = book.find('\n');
    // The slice keeps its '\n', so the tests below treat it like a whole book: "a\r\nb" gives
    // "a\r\n", hence CRLF. A book without any break gives "" and falls through to the build's own.
    ending = first == std::string_view::npos ? "" : book.substr(0, first + 1);
  }
  // Tested before the bare '\n', which a CRLF ending would match too.
  if (ending.ends_with("\r\n")) return replaced(lf_text, "\n", "\r\n");
  if (ending.ends_with('\n')) return std::string(lf_text);
  return as_written(lf_text, p);
}

namespace {

// out.txt after the run: the lines the program appended end as the book's
// lines end, the lines the test gave it stay as they were.
std::string out_txt_as_written(const Scenario& s) {
  std::string_view after = *s.out_txt_after;
  std::string before = s.out_txt.value_or("");
  // The prefix must hold before substr() below can cut off just the appended part.
  if (!after.starts_with(before)) {
    ADD_FAILURE() << "out.txt is only ever appended to";
    return as_written(after);
  }
  return std::string(before) + as_added(before, after.substr(before.size()));
}

}  // namespace

void check_scenario_on(const Scenario& s, ConsoleKind console) {
  TempDir dir;
  if (s.out_txt) dir.write("out.txt", gbk(*s.out_txt));
  const bool utf8 = console == ConsoleKind::utf8;
  if (utf8) {
    ASSERT_TRUE(utf8_locale_installed()) << kNoUtf8Locale;
  }
  RunResult r = utf8 ? run_gradebook(dir.path(), s.input, kUtf8Console)
                     : run_gradebook(dir.path(), gbk(s.input));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::string expected = whole_screen(s.shown);
  EXPECT_EQ(r.out, utf8 ? as_written(expected) : written_screen(s.shown))
      << "shown:\n"
      << (utf8 ? r.out : readable(r.out));
  if (s.out_txt_after) {
    EXPECT_EQ(dir.read("out.txt"), gbk(out_txt_as_written(s))) << readable(dir.read("out.txt"));
  } else if (s.out_txt) {
    EXPECT_EQ(dir.read("out.txt"), gbk(*s.out_txt)) << "out.txt must stay as it was";
  } else {
    EXPECT_FALSE(dir.exists("out.txt")) << "out.txt must not be made";
  }
  if (s.out_dat_after) {
    // Unlike out.txt, the whole file is expected with the build's own line breaks, whatever the
    // book had.
    EXPECT_EQ(dir.read("out.dat"), as_written(gbk(*s.out_dat_after)))
        << readable(dir.read("out.dat"));
  } else {
    EXPECT_FALSE(dir.exists("out.dat")) << "out.dat must not be made";
  }
}

void check_scenario(const Scenario& s) {
  {
    // Each block ends its trace before the next console's run, so a failure names one console
    // only.
    SCOPED_TRACE("on a GBK console");
    check_scenario_on(s, ConsoleKind::gbk);
  }
  {
    SCOPED_TRACE("on a UTF-8 console");
    check_scenario_on(s, ConsoleKind::utf8);
  }
}

// A write lock by fcntl needs a descriptor open for writing. O_CLOEXEC keeps a program started
// meanwhile from inheriting the descriptor, which would keep a flock alive after release().
HeldLock::HeldLock(const TempDir& dir)
    : fd_(::open((dir / "out.txt").c_str(), O_RDWR | O_CLOEXEC)) {
  EXPECT_GE(fd_, 0);
  if (!testing_windows_build()) {
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    return;
  }
  // The one byte that the Windows build's appenders lock, far past the data.
  struct flock byte {};
  byte.l_type = F_WRLCK;
  byte.l_whence = SEEK_SET;
  byte.l_start = off_t{0x7fffffff} << 32;
  byte.l_len = 1;
  // F_SETLK fails at once instead of waiting. A POSIX lock is dropped when this process closes any
  // descriptor of the file, so the test must not open and close out.txt itself while holding it.
  EXPECT_EQ(::fcntl(fd_, F_SETLK, &byte), 0);
}

void HeldLock::release() {
  if (fd_ >= 0) ::close(fd_);
  // Makes a second call, such as the destructor's after an explicit release(), do nothing rather
  // than close a reused descriptor number.
  fd_ = -1;
}
