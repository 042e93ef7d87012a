// Many runs adding to one out.txt at the same moment: every record lands,
// whole, on a line of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "faults/fault_support.h"
#include "support/gbk.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

constexpr int kWriters = 8;
constexpr int kRecordsEach = 250;

std::string answers_before_time(int w, int i) {
  return "1\n" + std::to_string(w * 1000 + i) + " w" + std::to_string(w) + "r" + std::to_string(i) +
         " " + std::to_string(i % 100) + ".5 ";
}

// Each round starts one run per writer and holds every run at the time
// prompt; then all get their last answer at once, so that their appends
// meet in the same instant rather than by chance.
TEST(ConcurrentAdds, EveryRecordOnALineOfItsOwn) {
  TempDir dir;
  // A hand-edited last line without a break: exactly one writer, the
  // first, may add the break, and only under the lock can it know.
  const std::string before = "9  old   1.0  9";
  dir.write("out.txt", before);
  const std::string time_prompt = gbk("输入添加成绩的时间：");

  Launch how;
  how.input_by_pipe = true;
  int failures = 0;
  for (int i = 0; i < kRecordsEach; ++i) {
    std::vector<std::unique_ptr<RunningProgram>> runs;
    for (int w = 0; w < kWriters; ++w) {
      runs.push_back(std::make_unique<RunningProgram>(dir.path(), "", how));
      runs.back()->send(answers_before_time(w, i));
    }
    for (auto& run : runs) {
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!run->output_so_far().ends_with(time_prompt) && !run->finished() &&
             std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }
    for (int w = 0; w < kWriters; ++w) runs[w]->send(std::to_string(w) + "\n\n");
    for (auto& run : runs) failures += run->wait().status != 0;
  }
  EXPECT_EQ(failures, 0);

  std::string after = dir.read("out.txt");
  ASSERT_TRUE(after.starts_with(before + "\n")) << "the old line is kept and ended once";
  std::istringstream lines(after.substr(before.size() + 1));
  std::map<int, int> next_of_writer;  // each writer's records stay in its own order
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    auto rec = well_formed_out_txt_line(line + "\n");
    ASSERT_TRUE(rec) << "line " << count + 2 << " is not one record: " << line;
    int w = rec->time(), i = rec->num() - w * 1000;
    // Appended, not "w" + std::to_string(w): g++ 12 warns falsely (-Wrestrict) on that.
    std::string name = "w";
    name += std::to_string(w) + "r" + std::to_string(i);
    ASSERT_EQ(rec->name(), name) << line;
    ASSERT_EQ(i, next_of_writer[w]++) << "record lost or repeated: " << line;
    ++count;
  }
  EXPECT_TRUE(after.ends_with("\n"));
  EXPECT_EQ(count, kWriters * kRecordsEach);
  for (int w = 0; w < kWriters; ++w) EXPECT_EQ(next_of_writer[w], kRecordsEach) << "writer " << w;
}

}  // namespace
