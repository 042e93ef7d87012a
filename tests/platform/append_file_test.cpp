// The seam's file for appending: which file a name leads to, the bytes at
// its end, a write at its end and a cut back, and a close that storage
// fails late told. (How a record's line becomes those bytes is
// tests/records/book_bytes_test.cpp's.)
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "support/gbk.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kOld = "1  a     1.0  1\n";
const std::string kLine = "2  b     2.0  2\n";

// `setting` is set while it lives, for the preloaded stand-ins of the C
// library (tests/support/failing_read.cpp).
class Failing {
 public:
  explicit Failing(const char* setting) : setting_(setting) { ::setenv(setting, "1", 1); }
  ~Failing() { ::unsetenv(setting_); }

 private:
  const char* setting_;
};

std::optional<AppendFile> open_out_txt(const TempDir& dir) {
  return AppendFile::open((dir / "out.txt").c_str());
}

TEST(AppendFile, KnowsWhetherItMadeTheFile) {
  TempDir dir;
  auto made = open_out_txt(dir);
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->created());
  auto again = open_out_txt(dir);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->created());
  EXPECT_EQ(again->id(), made->id());
}

TEST(AppendFile, AFileSavedOverOrMadeAnewIsAnotherFile) {
  TempDir dir;
  dir.write("out.txt", kOld);
  auto checked = open_out_txt(dir);
  ASSERT_TRUE(checked);
  // As an editor saves: a new file renamed over the old name.
  dir.write("saved", kOld);
  fs::rename(dir / "saved", dir / "out.txt");
  auto saved = open_out_txt(dir);
  ASSERT_TRUE(saved);
  EXPECT_NE(saved->id(), checked->id());
  fs::remove(dir / "out.txt");
  auto anew = open_out_txt(dir);
  ASSERT_TRUE(anew);
  EXPECT_TRUE(anew->created());
  EXPECT_NE(anew->id(), checked->id());
}

TEST(AppendFile, AppendsAtTheEndAndReadsTheLastBytes) {
  TempDir dir;
  dir.write("out.txt", kOld);
  auto file = open_out_txt(dir);
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->lock(true));
  EXPECT_EQ(file->size(), kOld.size());
  EXPECT_EQ(file->last_bytes(2), "1\n");
  // More than the file holds cannot be read.
  EXPECT_EQ(file->last_bytes(kOld.size() + 1), std::nullopt);
  ASSERT_TRUE(file->append(kLine));
  EXPECT_EQ(file->last_bytes(kLine.size()), kLine);
  file->truncate_to(kOld.size());
  EXPECT_EQ(file->size(), kOld.size());
  EXPECT_TRUE(file->close());
  EXPECT_EQ(dir.read("out.txt"), kOld);
}

TEST(AppendFile, ReadsBackFromItsStart) {
  TempDir dir;
  dir.write("out.txt", kOld);
  auto file = open_out_txt(dir);
  ASSERT_TRUE(file);
  auto in = file->read_back();
  ASSERT_TRUE(in);
  std::string got(64, '\0');
  got.resize(in->read(got.data(), got.size()));
  EXPECT_EQ(got, kOld);
}

// out.txt holding `bytes`, opened for an append.
std::optional<AppendFile> open_holding(const TempDir& dir, std::string_view bytes) {
  dir.write("out.txt", bytes);
  return open_out_txt(dir);
}

// out.txt holding one line, opened and locked for an append.
class AppendFileLateErrors : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(file_);
    ASSERT_TRUE(file_->lock(true));
  }
  TempDir dir_;
  std::optional<AppendFile> file_ = open_holding(dir_, kOld);
};

// A failed sync is told: the bytes may not be on the disk.
TEST_F(AppendFileLateErrors, FailedSyncIsTold) {
  Failing sync("GRADEBOOK_FAIL_SYNC");
  EXPECT_FALSE(file_->append(kLine));
}

// A failed close is told; the lock is gone by then, so nothing is cut.
TEST_F(AppendFileLateErrors, FailedCloseIsTold) {
  EXPECT_TRUE(file_->append(kLine));
  {
    Failing close("GRADEBOOK_FAIL_CLOSE");
    EXPECT_FALSE(file_->close());
  }
  EXPECT_EQ(dir_.read("out.txt"), kOld + kLine);
}

}  // namespace
