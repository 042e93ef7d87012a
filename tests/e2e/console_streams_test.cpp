// Standard input and output as the world hands them over: non-blocking
// pipes from an IDE or a harness, a locale that is not installed, a
// gigabyte line, a Ctrl-Z typed on Linux.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "e2e/scenario.h"
#include "support/gbk.h"
#include "support/program.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// Input sent `times` times over, so that a long one is never held here:
// the child's peak memory starts with what it inherits at fork.
struct Piece {
  Piece(std::string t, std::size_t n = 1) : text(std::move(t)), times(n) {}
  Piece(const char* t) : text(t) {}
  std::string text;
  std::size_t times = 1;
};

struct PipedRun {
  std::string out;
  int status = -1;
  long max_rss_kib = 0;
};

struct Pipes {
  bool nonblocking = false;                        // both ends the program gets
  std::chrono::milliseconds before_reading = 0ms;  // the test's wait before it reads output
  std::chrono::milliseconds between_pieces = 0ms;  // and between the input's pieces
};

// The Linux build in `dir` (through its runner, if it has one) with pipes
// for standard input and output, the input sent in `pieces`; what it
// wrote, its status and its peak memory.
PipedRun run_piped(const TempDir& dir, const std::vector<Piece>& pieces, const Pipes& how) {
  // A program that ends early must not kill the test as it sends.
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (how.nonblocking) {
    // The read end of one and the write end of the other: the program's.
    fcntl(in[0], F_SETFL, fcntl(in[0], F_GETFL) | O_NONBLOCK);
    fcntl(out[1], F_SETFL, fcntl(out[1], F_GETFL) | O_NONBLOCK);
  }
  std::vector<std::string> command = program_under_test().command();
  std::vector<char*> argv;
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::string cwd = dir.path().string();
  std::string locale = "LC_ALL=C";
  char* envp[] = {locale.data(), nullptr};
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0 || dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0) _exit(126);
    execve(argv[0], argv.data(), envp);
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  std::thread writer([&] {
    for (const Piece& piece : pieces) {
      std::this_thread::sleep_for(how.between_pieces);
      for (std::size_t i = 0; i < piece.times; ++i) {
        std::string_view rest = piece.text;
        while (!rest.empty()) {
          ssize_t n = write(in[1], rest.data(), rest.size());
          if (n <= 0) {
            close(in[1]);
            return;
          }
          rest.remove_prefix(static_cast<std::size_t>(n));
        }
      }
    }
    close(in[1]);
  });
  std::this_thread::sleep_for(how.before_reading);
  PipedRun r;
  char buf[1 << 16];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  writer.join();
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.max_rss_kib = usage.ru_maxrss;
  return r;
}

// A standard stream inherited non-blocking: a read or write that would
// block is waited out, and every byte arrives once.
TEST(NonBlockingStreams, InputNotReadyYetIsWaitedFor) {
  if (testing_windows_build()) GTEST_SKIP() << "descriptor flags of POSIX";
  TempDir dir;
  PipedRun r = run_piped(dir, {"1\n", "1001\n", gbk("张三\n"), "85\n", "20240101\n", "\n"},
                         {.nonblocking = true, .between_pieces = 100ms});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, written_screen(kPrompts));
  EXPECT_EQ(dir.read("out.txt"), gbk("1001  张三  85.0  20240101\n"));
}

TEST(NonBlockingStreams, OutputNotTakenYetIsWaitedFor) {
  if (testing_windows_build()) GTEST_SKIP() << "descriptor flags of POSIX";
  TempDir dir;
  // Far more than a pipe holds, so that writes would block.
  std::string book, listed = "\t\t\t全部的学生信息：\n";
  for (int i = 1; i <= 20000; ++i) {
    book += std::to_string(i) + "  张三  85.0  " + std::to_string(i) + "\n";
    listed += "\t\t\t" + std::to_string(i) + "\t张三\t85.0\t" + std::to_string(i) + "\n";
  }
  dir.write("out.txt", gbk(book));
  PipedRun r = run_piped(dir, {"2\n"}, {.nonblocking = true, .before_reading = 300ms});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.size(), written_screen(listed).size());
  EXPECT_TRUE(r.out == written_screen(listed)) << "the listing differs";
}

// Every answer is kept only up to its bound, however long the line: a
// number token of 128 MiB and a name of 128 MiB cost no memory.
TEST(LongLines, EndlessAnswersCostNoMemory) {
  if (testing_windows_build()) GTEST_SKIP() << "peak memory of a POSIX child";
  TempDir dir;
  constexpr std::size_t kMiB = 1 << 20;
  PipedRun r = run_piped(dir,
                         {{"1\n"},
                          {std::string(kMiB, '7'), 128},
                          {"\n1\n"},
                          {std::string(kMiB, 'x'), 128},
                          {"\na 1 1\n\n"}},
                         {});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            written_screen(kNum + kBadNum + kNum + kName +
                           "姓名太长，最多31个字节，请重新输入！\n" + kName + kScore + kTime));
  EXPECT_EQ(dir.read("out.txt"), "1  a     1.0  1\n");
  EXPECT_LT(r.max_rss_kib, 64 * 1024) << "peak memory in KiB";
}

// A locale that is not installed (a container, SSH from another machine)
// is taken at its name's word: a UTF-8 one makes a UTF-8 console.
TEST(LocaleNotInstalled, Utf8NameMakesAUtf8Console) {
  if (testing_windows_build()) GTEST_SKIP() << "the locale means nothing on Windows";
  const std::vector<std::vector<std::string>> envs = {
      {"LC_ALL=zz_ZZ.UTF-8"},
      {"LC_ALL=", "LC_CTYPE=zz_ZZ.utf8"},
      {"LC_ALL=", "LC_CTYPE=", "LANG=zz_ZZ.Utf-8@x"},
  };
  for (const std::vector<std::string>& env : envs) {
    TempDir dir;
    RunResult r = run_gradebook(dir.path(), "1\n1001\n张三\n85\n20240101\n\n", env);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, as_written(whole_screen(kPrompts))) << env.back();
    EXPECT_EQ(dir.read("out.txt"), gbk("1001  张三  85.0  20240101\n")) << env.back();
  }
  // A GBK one keeps the console GBK.
  TempDir dir;
  RunResult r =
      run_gradebook(dir.path(), gbk("1\n1001\n张三\n85\n20240101\n\n"), {"LC_ALL=zz_ZZ.GB18030"});
  EXPECT_EQ(r.out, written_screen(kPrompts));
  EXPECT_EQ(dir.read("out.txt"), gbk("1001  张三  85.0  20240101\n"));
}

// On Linux a typed Ctrl-Z is an ordinary byte (on Windows it ends input):
// in a name it cannot be saved, after a number it makes no number.
TEST(TypedCtrlZ, IsAnOrdinaryByteOnLinux) {
  if (testing_windows_build()) GTEST_SKIP() << "a typed Ctrl-Z ends input on Windows";
  check_scenario(
      Scenario{"InName", "", "1\n1\na\x1A\nok 1 1\n\n",
               kNum + kName + "姓名含有无法保存的字符，请重新输入！\n" + kName + kScore + kTime,
               "1  ok    1.0  1\n"});
  check_scenario(Scenario{"AfterNumber", "", "1\n12\x1A\n12 a 1 1\n\n", kNum + kBadNum + kPrompts,
                          "12  a     1.0  1\n"});
}

}  // namespace
