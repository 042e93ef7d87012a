// The wait at the end of a run: only a program alone on its console (a
// double-click) asks for Enter; from a shell, or with no console, it never
// waits, and reads nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/window.h"
#include "support/fake_console.h"
#include "support/gbk.h"

namespace {

// Input as the console gives it, piece by piece; counts the reads.
struct Typed {
  std::vector<std::string> pieces;
  std::size_t reads = 0;

  std::size_t read(char* buf, std::size_t n) {
    if (reads++ >= pieces.size()) return 0;
    const std::string& p = pieces[reads - 1];
    std::size_t k = std::min(n, p.size());
    std::memcpy(buf, p.data(), k);
    return k;
  }
};

const std::string kPrompt = gbk("按回车键关闭窗口……");

TEST(EndOfRun, AloneOnItsConsoleAsksForEnterAndWaitsForIt) {
  // Letters typed before Enter keep it waiting; the line break ends the wait.
  Typed typed{{"ab", "c\r\n", "never read\n"}};
  FakeConsole con("left over from the last answer\n");
  hold_window(con, 1, [&](char* b, std::size_t n) { return typed.read(b, n); });
  EXPECT_EQ(con.out, kPrompt);
  EXPECT_EQ(typed.reads, 2u);
}

TEST(EndOfRun, AloneOnItsConsoleStopsAtTheEndOfInput) {
  Typed typed{{"no line break"}};
  FakeConsole con("");
  hold_window(con, 1, [&](char* b, std::size_t n) { return typed.read(b, n); });
  EXPECT_EQ(con.out, kPrompt);
  EXPECT_EQ(typed.reads, 2u) << "the piece, then the end";
}

TEST(EndOfRun, SharedConsoleOrNoneNeverWaits) {
  // 0: no console (no terminal at all); 2 or more: a shell or a script too.
  for (unsigned long processes : {0ul, 2ul, 3ul, 7ul}) {
    Typed typed{{"\n"}};
    FakeConsole con("");
    hold_window(con, processes, [&](char* b, std::size_t n) { return typed.read(b, n); });
    EXPECT_EQ(con.out, "") << processes;
    EXPECT_EQ(typed.reads, 0u) << processes;
    EXPECT_FALSE(window_closes_with_run(processes)) << processes;
  }
  EXPECT_TRUE(window_closes_with_run(1));
}

}  // namespace
