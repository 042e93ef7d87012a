// out.dat is replaced as a whole: its new bytes reach the disk before the
// rename makes them the file, the rename reaches the disk too, a signal
// that interrupts a read or a write changes nothing, and the file keeps
// the permissions it had (a first one gets those of the user's umask). A
// book rewritten in place while it is read is never copied, nor shown in
// the band report, as a mix of two books.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/scenario.h"
#include "faults/fault_support.h"
#include "support/gbk.h"
#include "support/program.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string kBook = "1  a     1.0  1\n2  b     2.0  2\n";
const std::string kChange = "3\n1\n2\n60\n6\n";

// Whether strace can trace a program here (ptrace may be forbidden).
bool strace_works() { return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0; }

// A modify of kBook by kChange run under strace with `options` (what to
// trace or tamper with): how it ended, and the calls strace logged.
struct TracedRun {
  RunResult run;
  std::vector<std::string> calls;
  std::string all;  // the calls, a line each, for a failure's message
};

// How to start the program under strace with `options`, logging to `log`.
Launch under_strace(const fs::path& log, const std::vector<std::string>& options) {
  // strace starts the program; -y names the file behind each descriptor.
  static Program strace{"/usr/bin/strace", "", false};
  Launch how;
  how.program = &strace;
  // LeakSanitizer cannot run under ptrace; the sanitized build's other
  // checks still do.
  const char* asan = std::getenv("ASAN_OPTIONS");
  how.env = {std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":detect_leaks=0"};
  how.args = {"-f", "-y", "-qq"};
  how.args.insert(how.args.end(), options.begin(), options.end());
  for (const std::string& arg : {"-o"s, log.string(), "--"s, program_under_test().exe}) {
    how.args.push_back(arg);
  }
  return how;
}

TracedRun traced_modify(const TempDir& dir, std::vector<std::string> options) {
  const fs::path log = dir.path().string() + ".strace";
  TracedRun traced{RunningProgram(dir.path(), kChange, under_strace(log, options)).wait(), {}, {}};
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    traced.calls.push_back(line);
    traced.all += line + "\n";
  }
  fs::remove(log);
  return traced;
}

// The first of `calls` from `from` on for which `pred` holds; calls.size() if none.
template <typename Pred>
std::size_t find_call(const std::vector<std::string>& calls, Pred pred, std::size_t from = 0) {
  for (std::size_t i = from; i < calls.size(); ++i) {
    if (pred(calls[i])) return i;
  }
  return calls.size();
}

bool renames_onto_out_dat(const std::string& call) {
  return call.find("rename") != std::string::npos && call.find("\"out.dat\"") != std::string::npos;
}

#define SKIP_UNLESS_TRACEABLE()                                                 \
  if (testing_windows_build()) GTEST_SKIP() << "strace traces the Linux build"; \
  if (!strace_works()) GTEST_SKIP() << "strace is not installed or may not trace here"

const std::string kSynced = "trace=fsync,fdatasync,rename,renameat,renameat2";

TEST(ReplacedOutDat, SyncedBeforeItsRename) {
  SKIP_UNLESS_TRACEABLE();
  TempDir dir;
  dir.write("out.txt", kBook);
  TracedRun t = traced_modify(dir, {"-e", kSynced});
  ASSERT_EQ(t.run.status, 0) << t.run.err;
  ASSERT_EQ(dir.read("out.dat"), "1  a  1.0  1\n2  b  60.0  6\n");
  std::size_t rename = find_call(t.calls, renames_onto_out_dat);
  std::size_t sync = find_call(t.calls, [](const std::string& c) {
    // Each line starts with the process id (-f).
    return c.find("sync(") != std::string::npos && c.find("/.out.dat.") != std::string::npos &&
           c.ends_with("= 0");
  });
  ASSERT_LT(rename, t.calls.size()) << "no rename onto out.dat:\n" << t.all;
  EXPECT_LT(sync, rename) << "the temporary file is not synced before the rename:\n" << t.all;
}

// The rename is durable too: the folder that holds out.dat is synced after it.
TEST(ReplacedOutDat, FolderSyncedAfterItsRename) {
  SKIP_UNLESS_TRACEABLE();
  TempDir dir;
  dir.write("out.txt", kBook);
  TracedRun t = traced_modify(dir, {"-e", kSynced});
  ASSERT_EQ(t.run.status, 0) << t.run.err;
  ASSERT_EQ(dir.read("out.dat"), "1  a  1.0  1\n2  b  60.0  6\n");
  std::size_t rename = find_call(t.calls, renames_onto_out_dat);
  ASSERT_LT(rename, t.calls.size()) << "no rename onto out.dat:\n" << t.all;
  // The folder as -y names a descriptor of it. Appended: g++ 12 warns
  // falsely (-Wrestrict) on "<" + path.
  std::string folder = "<";
  folder += fs::canonical(dir.path()).string();
  folder += ">)";
  std::size_t sync = find_call(
      t.calls,
      [&](const std::string& c) {
        return c.find("fsync(") != std::string::npos && c.find(folder) != std::string::npos;
      },
      rename);
  EXPECT_LT(sync, t.calls.size()) << "the folder is not synced after the rename:\n" << t.all;
}

// A read or a write that a signal interrupts (EINTR) before it moved a byte
// is made again: every other read of out.txt and every other write (the
// temporary file's and the screen's) interrupted, the modify still succeeds.
TEST(ReplacedOutDat, InterruptedReadsAndWritesAreMadeAgain) {
  SKIP_UNLESS_TRACEABLE();
  struct Case {
    const char* what;
    std::vector<std::string> options;
  } cases[] = {
      {"writes", {"-e", "trace=write", "-e", "inject=write:error=EINTR:when=1+2"}},
      // -P: the reads of out.txt alone; the loader's reads are not made again.
      {"reads of out.txt",
       {"-P", "", "-e", "trace=read", "-e", "inject=read:error=EINTR:when=1+2"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("out.txt", kBook);
    dir.write("out.dat", "earlier\n");
    if (c.options[0] == "-P") c.options[1] = (fs::canonical(dir.path()) / "out.txt").string();
    TracedRun t = traced_modify(dir, c.options);
    EXPECT_EQ(t.run.out, gbk(whole_screen(kModifyByNumber + "修改成功\n"))) << readable(t.run.out);
    EXPECT_EQ(t.run.status, 0) << t.run.err;
    EXPECT_EQ(dir.read("out.dat"), "1  a  1.0  1\n2  b  60.0  6\n");
    EXPECT_EQ(dir.read("out.txt"), kBook);
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"out.dat", "out.txt"}));
    EXPECT_NE(t.all.find("EINTR"), std::string::npos) << "nothing was interrupted:\n" << t.all;
  }
}

// Once the modify `first` (of kBook by kChange, traced to `log`) has made
// its temporary file and `settle` has passed, a second modify by `input`
// runs to its end; then both say the change is saved, and out.dat is the
// first's, renamed last.
void modify_beside(const TempDir& dir, RunningProgram& first, const fs::path& log,
                   std::chrono::milliseconds settle, const std::string& input) {
  auto temp_exists = [&] {
    for (const std::string& name : entries(dir.path())) {
      if (name.starts_with(".out.dat.")) return true;
    }
    return false;
  };
  for (int i = 0; i < 1000 && !temp_exists() && !first.finished(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(temp_exists()) << "the first modify made no temporary file";
  std::this_thread::sleep_for(settle);
  RunResult second = run_gradebook(dir.path(), input);
  RunResult one = first.wait();
  fs::remove(log);
  const std::string saved = gbk(whole_screen(kModifyByNumber + "修改成功\n"));
  EXPECT_EQ(second.out, saved) << readable(second.out);
  EXPECT_EQ(one.out, saved) << readable(one.out);
  EXPECT_EQ(dir.read("out.dat"), "1  a  1.0  1\n2  b  60.0  6\n");
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"out.dat", "out.txt"}));
}

// Between the close of its temporary file and the rename, a modify still
// holds the file's lock: another modify starting then, which removes the
// leftovers of killed runs, leaves it alone, and both changes are saved.
TEST(ReplacedOutDat, SecondModifyDuringTheRenameLeavesTheFirstsFile) {
  SKIP_UNLESS_TRACEABLE();
  TempDir dir;
  dir.write("out.txt", kBook);
  const fs::path log = dir.path().string() + ".strace";
  // The first modify stops for two seconds before its rename, its
  // temporary file complete and closed.
  RunningProgram first(dir.path(), kChange,
                       under_strace(log, {"-e", "trace=rename,renameat,renameat2", "-e",
                                          "inject=rename,renameat,renameat2:delay_enter=2000000"}));
  // Well past its write, sync and close, well before the rename goes on.
  modify_beside(dir, first, log, std::chrono::milliseconds(500), kChange);
}

// A modify's temporary file taken by another run's removal of leftovers
// before the modify holds it: the modify makes another and its change is
// still saved. The first modify stops for two seconds as its temporary
// file is made; a second modify, of another record, starts then.
TEST(ReplacedOutDat, TemporaryFileRemovedByAnotherRunStillSavesTheChange) {
  SKIP_UNLESS_TRACEABLE();
  TempDir dir;
  dir.write("out.txt", kBook);
  // Which of the modify's openat calls makes its temporary file: a run
  // traced as the one below is, the same calls before it.
  TracedRun dry = traced_modify(dir, {"-e", "trace=openat"});
  ASSERT_EQ(dry.run.status, 0) << dry.run.err;
  std::size_t creation = find_call(dry.calls, [](const std::string& c) {
    return c.find("/.out.dat.") != std::string::npos && c.find("O_CREAT") != std::string::npos;
  });
  ASSERT_LT(creation, dry.calls.size()) << "no temporary file made:\n" << dry.all;
  fs::remove(dir / "out.dat");

  const fs::path log = dir.path().string() + ".strace";
  const std::string when = std::to_string(creation + 1);
  RunningProgram first(dir.path(), kChange,
                       under_strace(log, {"-e", "trace=openat", "-e",
                                          "inject=openat:delay_exit=2000000:when=" + when}));
  modify_beside(dir, first, log, std::chrono::milliseconds(0), "3\n1\n1\n70\n7\n");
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

// A first out.dat gets the mode a new file gets from the user's umask, as
// any program's would: private under 077.
TEST(ReplacedOutDat, FirstOneFollowsTheUmask) {
  for (mode_t mask : {mode_t{077}, mode_t{027}, mode_t{022}}) {
    TempDir dir;
    dir.write("out.txt", kBook);
    // The run inherits it.
    const mode_t before = ::umask(mask);
    RunResult r = run_gradebook(dir.path(), kChange);
    ::umask(before);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(dir.read("out.dat"), as_written("1  a  1.0  1\n2  b  60.0  6\n"));
    EXPECT_EQ(fs::status(dir / "out.dat").permissions() & fs::perms::all, fs::perms(0666 & ~mask))
        << "umask " << std::oct << mask;
  }
}

// Runs `input` under strace with every read and lseek of out.txt logged,
// the `nth` of `delayed` (read or lseek) held up for three seconds; calls
// `meanwhile` once `ready` holds for the log's lines so far.
RunResult held_up(const TempDir& dir, const std::string& input, const std::string& delayed,
                  int nth, const std::function<bool(const std::vector<std::string>&)>& ready,
                  const std::function<void()>& meanwhile) {
  const fs::path log = dir.path().string() + ".strace";
  const std::string out_txt = (fs::canonical(dir.path()) / "out.txt").string();
  RunningProgram run(dir.path(), input,
                     under_strace(log, {"-P", out_txt, "-e", "trace=openat,read,lseek", "-e",
                                        "inject=" + delayed + ":delay_enter=3000000:when=" +
                                            std::to_string(nth)}));
  bool done = false;
  for (int i = 0; i < 2000 && !done && !run.finished(); ++i) {
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (ready(lines)) {
      meanwhile();
      done = true;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  RunResult r = run.wait();
  fs::remove(log);
  EXPECT_TRUE(done) << "the program never came to the held-up call";
  return r;
}

std::size_t count_calls(const std::vector<std::string>& lines, std::string_view call) {
  std::size_t n = 0;
  for (const std::string& line : lines) n += line.find(std::string(call) + "(") != std::string::npos;
  return n;
}

// In a run of `input` on `book` that changes nothing, the reads of out.txt
// before the `nth` call of `marker` on it; 0 if it never comes.
std::size_t reads_until(const std::string& book, const std::string& input,
                        std::string_view marker, std::size_t nth) {
  TempDir dir;
  dir.write("out.txt", book);
  const fs::path log = dir.path().string() + ".strace";
  RunningProgram(dir.path(), input, under_strace(log, {"-e", "trace=openat,read,lseek"})).wait();
  std::ifstream in(log);
  std::size_t reads = 0;
  std::size_t seen = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find("out.txt") == std::string::npos) continue;
    if (line.find(marker) != std::string::npos && ++seen == nth) break;
    reads += line.find("read(") != std::string::npos;
  }
  fs::remove(log);
  return seen == nth ? reads : 0;
}

std::string numbered_book(std::size_t records, const char* score, const char* time) {
  std::string book;
  for (std::size_t i = 1; i <= records; ++i) {
    book += std::to_string(i) + "  a     " + score + "  " + time + "\n";
  }
  return book;
}

// out.txt rewritten in place between the modify's reads of it for out.dat
// (its first block read, the rest not yet): no out.dat is made of the two
// books, and the user is told that out.txt changed.
TEST(RewrittenWhileRead, ModifyMakesNoOutDatOfTwoBooks) {
  SKIP_UNLESS_TRACEABLE();
  TempDir dir;
  const std::string before = numbered_book(12000, "50.0", "1");
  const std::string after = numbered_book(12000, "50.0", "2");
  dir.write("out.txt", before);
  dir.write("out.dat", "earlier\n");
  // The reads before the modify opens out.txt anew for out.dat.
  const std::size_t reads_before = reads_until(before, "3\n1\n1\n60\n6\n", "openat(", 2);
  ASSERT_GT(reads_before, 0u);
  RunResult r = held_up(
      dir, "3\n1\n1\n60\n6\n", "read", static_cast<int>(reads_before + 2),
      [&](const std::vector<std::string>& lines) {
        return count_calls(lines, "read") >= reads_before + 1;
      },
      [&] { std::ofstream(dir / "out.txt", std::ios::binary | std::ios::trunc) << after; });
  EXPECT_EQ(r.out, gbk(whole_screen(kModifyByNumber + "out.txt 已被其他程序改动，修改未保存！\n")))
      << readable(r.out);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("out.dat"), "earlier\n");
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"out.dat", "out.txt"}));
}

// A band report that reads a large book twice, the book rewritten in place
// between its passes: the second pass shows nothing of the new book, and
// the report ends with a line that says why.
TEST(RewrittenWhileRead, BandReportShowsNoMixOfTwoBooks) {
  SKIP_UNLESS_TRACEABLE();
  TempDir dir;
  // Too many lines of one band to keep: the first pass shows none, the
  // second shows them as it reads them.
  const std::string before = numbered_book(1000000, "95.0", "1");
  const std::string after = numbered_book(1000000, "95.0", "2");
  dir.write("out.txt", before);
  const std::size_t reads_before = reads_until(before, "5\n", "lseek(", 1);
  ASSERT_GT(reads_before, 0u);
  RunResult r = held_up(
      dir, "5\n", "lseek", 1,
      [&](const std::vector<std::string>& lines) {
        return count_calls(lines, "read") >= reads_before;
      },
      [&] { std::ofstream(dir / "out.txt", std::ios::binary | std::ios::trunc) << after; });
  EXPECT_EQ(r.out, gbk(whole_screen("out.txt 在显示时被其他程序改动，后面的分段未显示！\n")))
      << readable(r.out.substr(0, 2000));
  EXPECT_EQ(r.status, 0) << r.err;
}

// out.dat a symbolic link (to a shared or USB folder): the file it names
// is replaced, its temporary file and the removal of a killed run's
// leftover in that file's folder, and the link stays; a link to nothing is
// written as a new file where it points; where that cannot be, nothing is.
TEST(ReplacedOutDat, ALinkStaysALink) {
  if (testing_windows_build()) GTEST_SKIP() << "Wine sees through the links of Linux";
  const std::string changed = as_written("1  a  1.0  1\n2  b  60.0  6\n");
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // name, where it points
    std::optional<std::string> usb_before;                   // nullopt: no usb/grades.dat
    bool saved;
  } cases[] = {
      {"to a file", {{"out.dat", "usb/grades.dat"}}, "old\n", true},
      {"to a file, by its full path", {{"out.dat", "FULL/usb/grades.dat"}}, "old\n", true},
      {"to a link to a file",
       {{"out.dat", "link.dat"}, {"link.dat", "usb/grades.dat"}},
       "old\n",
       true},
      {"to nothing yet", {{"out.dat", "usb/grades.dat"}}, std::nullopt, true},
      {"into a folder that is not there", {{"out.dat", "gone/grades.dat"}}, "old\n", false},
      {"in a loop", {{"out.dat", "link.dat"}, {"link.dat", "out.dat"}}, "old\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("out.txt", kBook);
    fs::create_directory(dir / "usb");
    if (c.usb_before) dir.write("usb/grades.dat", *c.usb_before);
    dir.write("usb/.grades.dat.gradebook-Kil1ed", "1  a  1.0");
    for (const auto& [name, to] : c.links) {
      std::string target = to.starts_with("FULL/") ? (dir / to.substr(5)).string() : to;
      fs::create_symlink(target, dir / name);
    }
    RunResult r = run_gradebook(dir.path(), kChange);
    EXPECT_EQ(r.out, written_screen(kModifyByNumber + (c.saved ? "修改成功\n" : kSaveFailed)))
        << readable(r.out);
    for (const auto& [name, to] : c.links) EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
    EXPECT_EQ(dir.exists("usb/grades.dat") ? dir.read("usb/grades.dat") : "(none)",
              c.saved ? changed : c.usb_before.value_or("(none)"));
    std::vector<std::string> here{"out.txt", "usb"};
    for (const auto& link : c.links) here.push_back(link.first);
    std::sort(here.begin(), here.end());
    EXPECT_EQ(entries(dir.path()), here);
    // The leftover goes only with a file replaced in its folder.
    std::vector<std::string> in_usb{".grades.dat.gradebook-Kil1ed"};
    if (c.saved) {
      in_usb = {"grades.dat"};
    } else if (c.usb_before) {
      in_usb.push_back("grades.dat");
    }
    EXPECT_EQ(entries(dir / "usb"), in_usb);
  }
}

}  // namespace
