// out.dat is replaced as a whole: its new bytes reach the disk before the
// rename makes them the file, and the file keeps the permissions it had.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "faults/fault_support.h"
#include "support/program.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kBook = "1  a     1.0  1\n2  b     2.0  2\n";
const std::string kChange = "3\n1\n2\n60\n6\n";

// Whether strace can trace a program here (ptrace may be forbidden).
bool strace_works() { return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0; }

TEST(ReplacedOutDat, SyncedBeforeItsRename) {
  if (testing_windows_build()) GTEST_SKIP() << "strace traces the Linux build";
  if (!strace_works()) GTEST_SKIP() << "strace is not installed or may not trace here";
  TempDir dir;
  dir.write("out.txt", kBook);
  const fs::path log = dir.path().string() + ".strace";
  // strace starts the program; -y names the file behind each descriptor.
  Program strace{"/usr/bin/strace", "", false};
  Launch how;
  how.program = &strace;
  // LeakSanitizer cannot run under ptrace; the sanitized build's other
  // checks still do.
  const char* asan = std::getenv("ASAN_OPTIONS");
  how.env = {std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":detect_leaks=0"};
  how.args = {"-f",
              "-y",
              "-qq",
              "-e",
              "trace=fsync,fdatasync,rename,renameat,renameat2",
              "-o",
              log.string(),
              "--",
              program_under_test().exe};
  RunResult r = RunningProgram(dir.path(), kChange, how).wait();
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(dir.read("out.dat"), "1  a  1.0  1\n2  b  60.0  6\n");

  std::ifstream in(log);
  std::vector<std::string> calls;
  for (std::string line; std::getline(in, line);) calls.push_back(line);
  fs::remove(log);
  auto find = [&](auto pred) {
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (pred(calls[i])) return i;
    }
    return calls.size();
  };
  std::size_t rename = find([](const std::string& c) {
    return c.find("rename") != std::string::npos && c.find("\"out.dat\"") != std::string::npos;
  });
  std::size_t sync = find([](const std::string& c) {
    // Each line starts with the process id (-f).
    return c.find("sync(") != std::string::npos && c.find("/.out.dat.") != std::string::npos &&
           c.ends_with("= 0");
  });
  std::string all;
  for (const std::string& c : calls) all += c + "\n";
  ASSERT_LT(rename, calls.size()) << "no rename onto out.dat:\n" << all;
  EXPECT_LT(sync, rename) << "the temporary file is not synced before the rename:\n" << all;
}

TEST(ReplacedOutDat, KeepsThePermissionsOfTheOldOne) {
  for (fs::perms mode : {fs::perms(0640), fs::perms(0604), fs::perms(0600)}) {
    TempDir dir;
    dir.write("out.txt", kBook);
    dir.write("out.dat", "old\n");
    fs::permissions(dir / "out.dat", mode);
    RunResult r = run_gradebook(dir.path(), kChange);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(dir.read("out.dat"), as_written("1  a  1.0  1\n2  b  60.0  6\n"));
    EXPECT_EQ(fs::status(dir / "out.dat").permissions() & fs::perms::all, mode)
        << std::oct << static_cast<unsigned>(mode);
  }
}

}  // namespace
