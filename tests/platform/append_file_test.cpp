// Appending to out.txt as the add does: which file a name leads to, the
// mark of a file made anew, and a write that storage loses late (its sync
// or its close fails) told and, under the lock, taken back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "records/file_encoding.h"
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

TEST(AppendFile, AFileOfNoBytesGetsTheMarkFirst) {
  const FileForm utf8{FileEncoding::utf8, true};
  const FileForm utf16_le{FileEncoding::utf16, true, false};
  const FileForm utf16_be{FileEncoding::utf16, true, true};
  const std::string le_mark(kUtf16LeBom), be_mark(kUtf16BeBom);
  struct Case {
    const char* name;
    FileForm form;
    std::string before;
    std::string after;
  } cases[] = {
      {"no bytes", utf8, "", std::string(kUtf8Bom) + kLine},
      {"the mark alone", utf8, std::string(kUtf8Bom), std::string(kUtf8Bom) + kLine},
      {"a line", utf8, std::string(kUtf8Bom) + kOld, std::string(kUtf8Bom) + kOld + kLine},
      // A UTF-16 file's mark goes as it is, and the line in its UTF-16.
      {"no bytes, UTF-16", utf16_le, "", le_mark + utf16(kLine)},
      {"the mark alone, UTF-16", utf16_le, le_mark, le_mark + utf16(kLine)},
      {"a line, UTF-16 big-endian", utf16_be, be_mark + utf16(kOld, true),
       be_mark + utf16(kOld + kLine, true)},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("out.txt", c.before);
    auto file = open_out_txt(dir);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->lock(true));
    EXPECT_TRUE(file->append_line(kLine, c.form, file_mark(c.form))) << c.name;
    EXPECT_TRUE(file->close()) << c.name;
    EXPECT_EQ(dir.read("out.txt"), c.after) << c.name;
  }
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

// A failed sync: the line may not be on the disk, so it is taken back
// under the lock and the add is told it failed.
TEST_F(AppendFileLateErrors, FailedSyncCutsTheFileBack) {
  {
    Failing sync("GRADEBOOK_FAIL_SYNC");
    EXPECT_FALSE(file_->append_line(kLine));
  }
  EXPECT_TRUE(file_->close());
  EXPECT_EQ(dir_.read("out.txt"), kOld);
}

// A failed close is told; the lock is gone by then, so nothing is cut.
TEST_F(AppendFileLateErrors, FailedCloseIsTold) {
  EXPECT_TRUE(file_->append_line(kLine));
  {
    Failing close("GRADEBOOK_FAIL_CLOSE");
    EXPECT_FALSE(file_->close());
  }
  EXPECT_EQ(dir_.read("out.txt"), kOld + kLine);
}

}  // namespace
