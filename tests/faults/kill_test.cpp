// The program killed at any moment while it writes out.dat: afterwards
// out.dat is exactly the old file or exactly the new one, never a mix or a
// prefix. A kill before the rename may leave the temporary file behind
// (nothing runs after SIGKILL to remove it); only out.dat is asserted on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "e2e/scenario.h"
#include "faults/fault_support.h"
#include "support/gbk.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 300'000;
constexpr int kKills = 60;

bool is_temporary(const fs::path& p) { return p.filename().string().starts_with(".out.dat."); }

bool temporary_exists(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (is_temporary(e.path())) return true;
  }
  return false;
}

void remove_temporaries(const fs::path& dir) {
  std::vector<fs::path> stale;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (is_temporary(e.path())) stale.push_back(e.path());
  }
  for (const fs::path& p : stale) fs::remove(p);
}

TEST(KilledWhileWritingOutDat, OutDatIsOldOrNewNeverAMix) {
  TempDir dir;
  std::vector<student> records = numbered_records(kRecords);
  dir.write("out.txt", out_txt_of(records));
  std::vector<student> changed = records;
  changed.front() = changed.front().changed_to(11, 11);
  const std::string old_dat = out_dat_of(changed);
  changed = records;
  changed.back() = changed.back().changed_to(77, 8);
  const std::string new_dat = out_dat_of(changed);
  const std::string old_input = "3\n1\n1\n11\n11\n";
  const std::string new_input = "3\n1\n" + std::to_string(kRecords) + "\n77\n8\n";

  ASSERT_EQ(run_gradebook(dir.path(), old_input).status, 0);
  ASSERT_EQ(dir.read("out.dat"), old_dat);

  // One whole run, timed: from start to end, and from the moment the
  // temporary file shows to the end (the window of writing).
  auto start = Clock::now();
  Clock::time_point shown{};
  {
    RunningProgram run(dir.path(), new_input);
    while (!run.finished() && shown == Clock::time_point{}) {
      if (temporary_exists(dir.path())) shown = Clock::now();
    }
    RunResult r = run.wait();
    ASSERT_EQ(r.out, gbk(whole_screen(kModifyByNumber + "修改成功\n")));
  }
  auto whole = Clock::now() - start;
  auto writing = shown == Clock::time_point{} ? whole : Clock::now() - shown;
  ASSERT_EQ(dir.read("out.dat"), new_dat);

  // Under AddressSanitizer a kill may fall in the leak check at exit, which
  // then leaves half a report; a killed run has no leaks to speak of.
  Launch killed;
  if (const char* asan = std::getenv("ASAN_OPTIONS")) {
    killed.env.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
  }
  std::mt19937 random(20240601);
  int old_seen = 0, new_seen = 0, stale_left = 0;
  for (int i = 0; i < kKills; ++i) {
    dir.write("out.dat", old_dat);
    remove_temporaries(dir.path());
    // Half the kills fall anywhere in the run, half inside the writing.
    bool in_writing = i % 2 == 1;
    auto span = (in_writing ? writing : whole) * 3 / 2;
    auto delay = std::chrono::duration_cast<Clock::duration>(
        span * std::uniform_real_distribution<double>(0, 1)(random));
    RunningProgram run(dir.path(), new_input, killed);
    if (in_writing) {
      while (!temporary_exists(dir.path()) && !run.finished()) {
      }
    }
    std::this_thread::sleep_for(delay);
    run.kill();

    std::string dat = dir.read("out.dat");
    bool is_old = dat == old_dat, is_new = dat == new_dat;
    ASSERT_TRUE(is_old || is_new) << "kill " << i << " after " << delay.count()
                                  << " ns: out.dat is " << dat.size() << " bytes, neither file";
    old_seen += is_old;
    new_seen += is_new;
    stale_left += temporary_exists(dir.path());
  }
  using std::chrono::milliseconds;
  RecordProperty("run_ms", std::chrono::duration_cast<milliseconds>(whole).count());
  RecordProperty("writing_ms", std::chrono::duration_cast<milliseconds>(writing).count());
  RecordProperty("old_kept", old_seen);
  RecordProperty("new_complete", new_seen);
  RecordProperty("stale_temporary_files", stale_left);
  // The kills must have landed on both sides of the rename, and inside the
  // writing, or the test has shown nothing.
  EXPECT_GT(old_seen, 0);
  EXPECT_GT(new_seen, 0);
  EXPECT_GT(stale_left, 0) << "no kill fell while the temporary file was being written";
}

}  // namespace
