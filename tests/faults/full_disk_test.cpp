// A disk that fills up, or cannot be written at all, under out.txt and
// out.dat: the user is told, and not one earlier byte is lost.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "e2e/scenario.h"
#include "faults/fault_support.h"
#include "support/gbk.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// tmpfs hands out whole pages.
const std::size_t kPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
const std::size_t kDiskBytes = 32 * kPage;
const std::string kAddInput = "1\n42 new 1 1\n\n";
const std::string kModifyInput = "3\n1\n7\n99\n9\n";

// A grade book of exactly `size` bytes: records, then `pad` up to the size.
std::string book_of_size(std::size_t size, char pad) {
  std::string book;
  for (const student& s : numbered_records(1000)) {
    std::string line = out_txt_of({s});
    if (book.size() + line.size() > size) break;
    book += line;
  }
  book.append(size - book.size(), pad);
  return book;
}

struct FullAppend {
  const char* name;
  std::size_t size;  // of out.txt: where it ends in its last page
  char pad;          // what the file ends in
};

std::ostream& operator<<(std::ostream& os, const FullAppend& c) { return os << c.name; }

class AppendOnFullDisk : public testing::TestWithParam<FullAppend> {};

// On tmpfs a file's last page is its own: a write fails at once when the
// file ends on a page boundary and is cut short when it ends inside one.
TEST_P(AppendOnFullDisk, IsReportedAndKeepsEveryEarlierByte) {
  Tmpfs disk(kDiskBytes);
  SKIP_UNLESS_MOUNTED(disk);
  const std::string before = book_of_size(GetParam().size, GetParam().pad);
  disk.dir().write("out.txt", before);
  disk.fill("filler");
  ASSERT_EQ(disk.free_bytes(), 0u);

  RunResult r = run_gradebook(disk.dir().path(), kAddInput);
  EXPECT_EQ(r.out, gbk(whole_screen(kAddPrompts + kAppendFailed))) << readable(r.out);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(disk.dir().read("out.txt"), before) << "no fragment may stay";
  EXPECT_EQ(entries(disk.dir().path()), (std::vector<std::string>{"filler", "out.txt"}));

  // With room again the same add goes through: the failure was the disk's.
  fs::remove(disk.dir() / "filler");
  r = run_gradebook(disk.dir().path(), kAddInput);
  EXPECT_EQ(r.out, gbk(whole_screen(kAddPrompts)));
  std::string sep = before.back() == '\n' ? "" : "\n";
  EXPECT_EQ(disk.dir().read("out.txt"), before + sep + "42  new   1.0  1\n");
}

INSTANTIATE_TEST_SUITE_P(Faults, AppendOnFullDisk,
                         testing::Values(FullAppend{"EndsOnPageBoundary", 2 * kPage, '\n'},
                                         FullAppend{"ShortWriteInLastPage", 2 * kPage - 5, '\n'},
                                         FullAppend{"ShortWriteAfterLineWithoutBreak",
                                                    2 * kPage - 3, ' '}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Book {
  std::vector<student> records = numbered_records(1000);
  std::string out_txt = out_txt_of(records);
  std::string old_dat;  // out.dat of an earlier change
  std::string new_dat;  // out.dat of kModifyInput
  Book() {
    std::vector<student> changed = records;
    changed[2] = changed[2].changed_to(3, changed[2].time());
    old_dat = out_dat_of(changed);
    changed = records;
    changed[6] = changed[6].changed_to(99, 9);
    new_dat = out_dat_of(changed);
  }
  // out.txt and the earlier out.dat.
  void put(const TempDir& dir) const {
    dir.write("out.txt", out_txt);
    dir.write("out.dat", old_dat);
  }
};

// The failed change leaves out.txt and out.dat as they were and no
// temporary file: the directory holds just `names`.
void expect_modify_refused(const TempDir& dir, const Book& book,
                           const std::vector<std::string>& names) {
  RunResult r = run_gradebook(dir.path(), kModifyInput);
  EXPECT_EQ(r.out, gbk(whole_screen(kModifyByNumber + kSaveFailed))) << readable(r.out);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("out.dat"), book.old_dat);
  EXPECT_EQ(dir.read("out.txt"), book.out_txt);
  EXPECT_EQ(entries(dir.path()), names) << "no temporary file may stay";
}

class ModifyOnFullDisk : public testing::TestWithParam<std::size_t> {};

TEST_P(ModifyOnFullDisk, IsReportedAndLeavesOutDatAsItWas) {
  Tmpfs disk(kDiskBytes);
  SKIP_UNLESS_MOUNTED(disk);
  Book book;
  book.put(disk.dir());
  disk.fill("filler", GetParam());
  ASSERT_EQ(disk.free_bytes(), GetParam());
  ASSERT_GT(book.new_dat.size(), GetParam()) << "the new out.dat must not fit";

  expect_modify_refused(disk.dir(), book, {"filler", "out.dat", "out.txt"});

  fs::remove(disk.dir() / "filler");
  RunResult r = run_gradebook(disk.dir().path(), kModifyInput);
  EXPECT_EQ(r.out, gbk(whole_screen(kModifyByNumber + "修改成功\n")));
  EXPECT_EQ(disk.dir().read("out.dat"), book.new_dat);
}

// Bytes left free: none, or room for part of the new file.
INSTANTIATE_TEST_SUITE_P(Faults, ModifyOnFullDisk, testing::Values(0, 2 * kPage),
                         [](const auto& info) {
                           return info.param == 0 ? std::string("NoRoomAtAll")
                                                  : "RoomFor" + std::to_string(info.param);
                         });

TEST(ModifyOnReadOnlyDisk, TemporaryFileCannotBeMade) {
  Tmpfs disk(kDiskBytes);
  SKIP_UNLESS_MOUNTED(disk);
  Book book;
  book.put(disk.dir());
  disk.remount_read_only();

  expect_modify_refused(disk.dir(), book, {"out.dat", "out.txt"});
}

TEST(ModifyInUnwritableDirectory, TemporaryFileCannotBeMade) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "root writes any directory; the read-only disk test covers this";
  TempDir dir;
  Book book;
  book.put(dir);
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);

  expect_modify_refused(dir, book, {"out.dat", "out.txt"});
}

}  // namespace
