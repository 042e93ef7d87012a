// out.txt saved over (an editor or a sync client saves by rename) or
// removed while the add's questions are open: the record goes into the
// out.txt there is once the answers are in, never into the old file. For
// the Windows build the file is moved and removed by a Windows program
// (cmd under Wine), which Windows would refuse while the add held out.txt
// open without leave to delete it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "e2e/scenario.h"
#include "records/file_encoding.h"
#include "support/gbk.h"
#include "support/program.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kBom(kUtf8Bom);

struct Case {
  const char* name;
  std::string before;                // out.txt when the add starts (file bytes)
  std::optional<std::string> saved;  // what is saved over it; nullopt: it is removed
  std::string name_typed;            // UTF-8
  bool saves;
  std::string after;      // the file's bytes before the appended line, or all of them
  std::string line = "";  // the appended line, with '\n' line breaks
  bool in_place = false;  // `saved` is written into out.txt itself, not saved over it
  bool settled = false;   // out.txt was last written a while before the add
};

// Saves `saved` over out.txt by rename, or removes out.txt when nullopt, as
// a program of the build's own system does.
void save_over(const TempDir& dir, const std::optional<std::string>& saved) {
  if (saved) dir.write("out.txt.saving", *saved);
  if (!testing_windows_build()) {
    if (saved) {
      fs::rename(dir / "out.txt.saving", dir / "out.txt");
    } else {
      fs::remove(dir / "out.txt");
    }
    return;
  }
  const Program cmd{"cmd", program_under_test().runner, true};
  Launch how;
  how.program = &cmd;
  how.args = saved ? std::vector<std::string>{"/c", "move", "/y", "out.txt.saving", "out.txt"}
                   : std::vector<std::string>{"/c", "del", "out.txt"};
  RunningProgram(dir.path(), "", how).wait();
  EXPECT_EQ(dir.exists("out.txt.saving"), false) << "the save was refused";
  EXPECT_EQ(dir.exists("out.txt"), saved.has_value()) << "the removal was refused";
}

// Runs an add that stops before its last answer, changes out.txt as `c`
// says, then gives the answer.
void check(const Case& c) {
  SCOPED_TRACE(c.name);
  TempDir dir;
  dir.write("out.txt", c.before);
  // Longer than the few seconds after which a file's stamp shows any later write.
  if (c.settled) std::this_thread::sleep_for(3500ms);
  Launch how;
  how.input_by_pipe = true;
  RunningProgram run(dir.path(), "", how);
  run.send("1\n5 " + gbk(c.name_typed) + " 2 ");
  const std::string asked = written_screen(kPrompts);
  const std::string time_asked = asked.substr(0, asked.find(gbk(kTime)) + gbk(kTime).size());
  ASSERT_TRUE(run.shows(time_asked, 30s)) << readable(run.output_so_far());
  if (c.in_place) {
    // Opened for writing and cut, as an editor that saves in place does.
    std::ofstream(dir / "out.txt", std::ios::binary | std::ios::trunc) << *c.saved;
  } else {
    save_over(dir, c.saved);
  }
  run.send("2\n\n");
  RunResult r = run.wait();
  EXPECT_EQ(r.out, written_screen(kPrompts + (c.saves ? "" : kNotSaved))) << readable(r.out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("out.txt"), c.after + as_added(c.after, c.line))
      << readable(dir.read("out.txt"));
}

const std::string kGbkBook = gbk("1  张三    85.0  1\n");
const std::string kUtf8Book = "1  张三    85.0  1\n";
// The same book saved as "Unicode", in either byte order.
const std::string kUtf16Book = std::string(kUtf16LeBom) + utf16(kUtf8Book);
const std::string kUtf16BeBook = std::string(kUtf16BeBom) + utf16(kUtf8Book, true);
// The added line of a UTF-16 book whose text is `book`: its line breaks
// made before it is encoded.
std::string utf16_line(bool big_endian = false, std::string_view book = "") {
  return utf16(as_added(book, "5  李四  2.0  2\n"), big_endian);
}

TEST(SavedMeanwhile, RecordGoesIntoTheFileThereIsAfterTheAnswers) {
  const Case cases[] = {
      {"saved over in the same encoding", kGbkBook, kGbkBook + gbk("3  王五    70.0  3\n"), "李四",
       true, kGbkBook + gbk("3  王五    70.0  3\n"), gbk("5  李四  2.0  2\n")},
      {"saved over with a mark, as UTF-8 was", kUtf8Book + kUtf8Book, kBom + kUtf8Book, "李四",
       true, kBom + kUtf8Book, "5  李四  2.0  2\n"},
      {"removed: made anew, GBK", kGbkBook, std::nullopt, "李四", true, "",
       gbk("5  李四  2.0  2\n")},
      {"removed: made anew in UTF-8 with its mark", kBom + kUtf8Book, std::nullopt, "李四", true,
       kBom, "5  李四  2.0  2\n"},
      {"saved over in UTF-16 of the other byte order", kUtf16Book, kUtf16BeBook, "李四", true,
       kUtf16BeBook + utf16_line(true, kUtf8Book)},
      {"removed: made anew in UTF-16 with its mark", kUtf16Book, std::nullopt, "李四", true,
       std::string(kUtf16LeBom) + utf16_line()},
  };
  for (const Case& c : cases) check(c);
}

// A file saved over that does not read in full, or is in another
// encoding, is not added to: the record would be lost in it or mangled.
TEST(SavedMeanwhile, FileThatTheRecordDoesNotSuitIsLeftAsItIs) {
  const std::string unreadable = kGbkBook + "2  b  x  2\n";
  const std::string utf8 = "1  张三  85.0  1\n2  李四  70.0  2\n";
  const Case cases[] = {
      {"saved over with an unreadable record", kGbkBook, unreadable, "李四", false, unreadable},
      {"saved over in UTF-8", kGbkBook, utf8, "a", false, utf8},
      {"saved over in GBK", kBom + kUtf8Book, kGbkBook, "a", false, kGbkBook},
      {"UTF-16 saved over in UTF-8", kUtf16Book, kBom + kUtf8Book, "a", false, kBom + kUtf8Book},
      {"UTF-8 saved over in UTF-16", kBom + kUtf8Book, kUtf16Book, "a", false, kUtf16Book},
  };
  for (const Case& c : cases) check(c);
}

// An editor that rewrites out.txt in place (the same file) while the
// questions are open: the book as it stands is checked as a file saved over
// it is, whenever it was last written before.
TEST(SavedMeanwhile, RewrittenInPlaceIsCheckedAsItStands) {
  const std::string kTwoRecords = kGbkBook + gbk("3  王五    70.0  3\n");
  // The same size as the book, one record changed.
  const std::string kChanged = gbk("1  张三    86.0  1\n");
  const std::string kLine = gbk("5  李四  2.0  2\n");
  const Case cases[] = {
      {"as UTF-16", kGbkBook, kUtf16Book, "李四", false, kUtf16Book, "", true},
      {"as UTF-16, a book written a while before", kGbkBook, kUtf16Book, "李四", false, kUtf16Book,
       "", true, true},
      {"with an unreadable record", kGbkBook, kGbkBook + "2  b  x  2\n", "李四", false,
       kGbkBook + "2  b  x  2\n", "", true},
      {"as UTF-8", kGbkBook, "1  张三  85.0  1\n", "a", false, "1  张三  85.0  1\n", "", true},
      {"a record more, in GBK", kGbkBook, kTwoRecords, "李四", true, kTwoRecords, kLine, true},
      {"the same size, a book written a while before", kGbkBook, kChanged, "李四", true, kChanged,
       kLine, true, true},
  };
  for (const Case& c : cases) check(c);
}

// An editor that locks out.txt saves a new one by rename while the add
// waits for the lock, then lets go: the record goes into the new out.txt,
// which the old one's lock no longer guards. The editor is a Linux program
// for both builds: Wine refuses a Windows program's rename over a file that
// any Windows program holds open, however it shares it (as Windows did
// before 10).
TEST(SavedMeanwhile, WhileTheAddWaitsForTheLockOfTheOldFile) {
  TempDir dir;
  dir.write("out.txt", kGbkBook);
  Launch how;
  how.input_by_pipe = true;
  RunningProgram run(dir.path(), "", how);
  run.send("1\n5 " + gbk("李四") + " 2 ");
  const std::string asked = written_screen(kPrompts);
  ASSERT_TRUE(run.shows(asked.substr(0, asked.find(gbk(kTime)) + gbk(kTime).size()), 30s))
      << readable(run.output_so_far());
  const std::string saved = kGbkBook + gbk("3  王五    70.0  3\n");
  {
    HeldLock editor(dir);
    run.send("2\n\n");
    // The add is waiting for the lock by then.
    std::this_thread::sleep_for(500ms);
    dir.write("out.txt.saving", saved);
    fs::rename(dir / "out.txt.saving", dir / "out.txt");
  }
  RunResult r = run.wait();
  EXPECT_EQ(r.out, written_screen(kPrompts)) << readable(r.out);
  EXPECT_EQ(dir.read("out.txt"), saved + as_added(saved, gbk("5  李四  2.0  2\n")))
      << readable(dir.read("out.txt"));
}

// A modify makes out.dat from out.txt as it is once the last answer is in:
// records added meanwhile are in it, and a file saved over out.txt, by
// rename or in place, is read in its place, so that replacing out.txt by
// out.dat loses nothing. When that book no longer holds the student, or a
// record of it cannot be read, nothing is saved, and no temporary file
// stays.
TEST(ChangedWhileModifyAsks, OutDatIsTheBookAsItIsAfterTheLastAnswer) {
  const std::string kBook = gbk("1  张三    85.0  1\n2  李四    70.5  2\n");
  const std::string kAsked =
      "输入1表示用学号修改,输入2表示用姓名修改！请选择:\n"
      "请输入修改成绩人的学号：请输入修改的成绩：\n";
  const std::string kTimeAsked = "请输入修改成绩的时间：\n";
  const std::string kChanged = "1  张三  85.0  1\n2  李四  99.0  7\n";
  struct Change {
    const char* name;
    std::optional<std::string> written;  // the new bytes of out.txt; nullopt: removed
    bool by_rename;
    std::optional<std::string> out_dat;  // nullopt: none made
  };
  const Change changes[] = {
      {"SameSizeInPlace", gbk("1  张三    85.0  1\n2  李四    70.5  3\n"), false,
       as_written(gbk(kChanged))},
      {"LongerInPlace", gbk("1  张三    85.0  1\n2  李四    70.5  22\n"), false,
       as_written(gbk(kChanged))},
      {"AddedToMeanwhile", kBook + gbk("3  王五    60.0  3\n"), false,
       as_written(gbk(kChanged + "3  王五  60.0  3\n"))},
      {"ShorterInPlace", gbk("1  张三    85.0  1\n"), false, std::nullopt},
      {"UnreadableInPlace", kBook + gbk("3  王五  x  3\n"), false, std::nullopt},
      {"SavedOverByRename", gbk("9  赵六    10.0  9\n"), true, std::nullopt},
      {"SavedOverByRenameWithTheStudent", gbk("9  赵六    10.0  9\n2  李四    1.0  1\n"), true,
       as_written(gbk("9  赵六  10.0  9\n2  李四  99.0  7\n"))},
      {"SavedOverByRenameInUtf8", "2  李四    1.0  1\n", true, as_written("2  李四  99.0  7\n")},
      {"Removed", std::nullopt, true, std::nullopt},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    // Wine keeps the name of a removed file that is still open until it is
    // closed, as Windows did before 10: a save over it by rename is refused
    // there, however the file was opened.
    if (c.by_rename && testing_windows_build()) continue;
    TempDir dir;
    dir.write("out.txt", kBook);
    Launch how;
    how.input_by_pipe = true;
    RunningProgram run(dir.path(), "", how);
    run.send("3\n1\n2\n");
    const std::string screen = written_screen(kAsked + kTimeAsked);
    ASSERT_TRUE(run.shows(screen.substr(0, screen.find(gbk("请输入修改成绩的时间："))), 30s))
        << readable(run.output_so_far());
    if (c.by_rename) {
      save_over(dir, c.written);
    } else {
      // Opened for writing and cut, as an editor that saves in place does.
      std::ofstream(dir / "out.txt", std::ios::binary | std::ios::trunc) << *c.written;
    }
    run.send("99\n7\n");
    RunResult r = run.wait();
    EXPECT_EQ(r.out,
              written_screen(kAsked + kTimeAsked +
                             (c.out_dat ? "修改成功\n" : "out.txt 已被其他程序改动，修改未保存！\n")))
        << readable(r.out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(dir.exists("out.dat"), c.out_dat.has_value());
    if (c.out_dat) {
      EXPECT_EQ(dir.read("out.dat"), *c.out_dat);
    }
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "out.txt" || name == "out.dat") << name << " stayed";
    }
  }
}

}  // namespace
