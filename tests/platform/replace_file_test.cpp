// Replacing out.dat beside other runs: another run's removal of the
// temporary files that killed runs left takes none that a run is writing,
// and one it takes before the run holds it is made again; the change is
// saved either way.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> entries(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReplaceFile, AnotherRunLeavesTheFileBeingWritten) {
  TempDir dir;
  const std::string out_dat = (dir / "out.dat").string();
  auto first = ReplaceFile::create(out_dat.c_str());
  ASSERT_TRUE(first);
  first->write("first\n");
  // Another run's replace starts meanwhile, and ends first: a process of
  // its own, as a run is (one run replaces one file at a time).
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    auto second = ReplaceFile::create(out_dat.c_str());
    bool done = false;
    if (second) {
      second->write("second\n");
      done = second->commit().done;
    }
    ::_exit(done ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other run's replace failed";
  first->write("and more\n");
  EXPECT_TRUE(first->commit().done);
  EXPECT_EQ(dir.read("out.dat"), "first\nand more\n");
  EXPECT_EQ(entries(dir), std::vector<std::string>{"out.dat"});
}

// The stand-in for flock (tests/support/failing_read.cpp) plays the other
// run, removing the temporary file just before it is locked.
TEST(ReplaceFile, TemporaryFileTakenBeforeItIsHeldIsMadeAgain) {
  TempDir dir;
  const std::string out_dat = (dir / "out.dat").string();
  ::setenv("GRADEBOOK_TAKE_TEMP", "1", 1);
  auto file = ReplaceFile::create(out_dat.c_str());
  const bool taken = std::getenv("GRADEBOOK_TAKE_TEMP") == nullptr;
  ::unsetenv("GRADEBOOK_TAKE_TEMP");
  ASSERT_TRUE(taken) << "no temporary file was locked";
  ASSERT_TRUE(file);
  file->write("changed\n");
  EXPECT_TRUE(file->commit().done);
  EXPECT_EQ(dir.read("out.dat"), "changed\n");
  EXPECT_EQ(entries(dir), std::vector<std::string>{"out.dat"});
}

}  // namespace
