// The world around the files misbehaves: out.txt is no regular file, holds
// an endless token or fails to read, allows only writing; a file-size or
// memory limit; signals and kills during a modify; an append under way
// while another run reads. The user is told, nothing hangs, and no file
// changes but as a completed operation allows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "e2e/scenario.h"
#include "faults/fault_support.h"
#include "support/gbk.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string kListHeading = "\t\t\t全部的学生信息：\n";
const std::string kThree = "1  a     1.0  1\n2  b     2.0  2\n3  c     3.0  3\n";

bool is_temporary(const fs::path& p) { return p.filename().string().starts_with(".out.dat."); }

std::vector<std::string> temporaries(const fs::path& dir) {
  std::vector<std::string> found;
  for (const std::string& name : entries(dir)) {
    if (is_temporary(name)) found.push_back(name);
  }
  return found;
}

// out.txt as something other than a regular file: each choice meets it as
// a file that cannot be opened, at once.
TEST(OutTxtNotARegularFile, IsAFileThatCannotBeOpened) {
  const std::vector<std::string> kinds = {"fifo", "directory", "device", "socket"};
  for (const std::string& kind : kinds) {
    for (const std::string choice : {"1", "2", "3", "4", "5"}) {
      SCOPED_TRACE(kind + ", choice " + choice);
      TempDir dir;
      fs::path out_txt = dir / "out.txt";
      int sock = -1;
      if (kind == "fifo") {
        ASSERT_EQ(::mkfifo(out_txt.c_str(), 0644), 0);
      }
      if (kind == "directory") fs::create_directory(out_txt);
      if (kind == "device") fs::create_symlink("/dev/zero", out_txt);
      if (kind == "socket") {
        sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        ASSERT_LT(out_txt.string().size(), sizeof addr.sun_path);
        std::strcpy(addr.sun_path, out_txt.c_str());
        ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(::listen(sock, 1), 0);
      }
      const std::string input = choice == "1" ? "1\n5 b 2 2\n\n" : choice + "\n1\n1\n50\n5\n";
      RunResult r = run_gradebook(dir.path(), input);
      std::string expected;
      if (choice == "1") {
        expected = gbk(whole_screen("Cannot open the file!\n" + kAddPrompts + kAppendFailed));
      } else {
        // What a missing out.txt gets.
        TempDir missing;
        expected = run_gradebook(missing.path(), input).out;
        EXPECT_TRUE(expected.find("Cannot open the file!") != std::string::npos);
      }
      EXPECT_EQ(r.out, expected) << readable(r.out);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"out.txt"});
      if (sock >= 0) ::close(sock);
    }
  }
}

// Peak memory of the runs this test process has waited for.
long peak_child_kib() {
  struct rusage use {};
  ::getrusage(RUSAGE_CHILDREN, &use);
  return use.ru_maxrss;
}

#ifdef GRADEBOOK_SANITIZED
constexpr long kFewMiB = 512 << 10;  // the sanitizers' own memory
#else
constexpr long kFewMiB = 32 << 10;
#endif

// No token is kept beyond the longest its field may be: an endless one
// makes record 1 unreadable at once, in a few MiB.
TEST(EndlessToken, MakesItsRecordUnreadableInBoundedMemory) {
  struct Case {
    const char* name;
    std::size_t bytes;
    bool sparse;  // NUL bytes, taking no disk
  } cases[] = {{"two gigabytes of NUL", std::size_t{2} << 30, true},
               {"one enormous line", std::size_t{64} << 20, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string path = (dir / "out.txt").string();
    if (c.sparse) {
      int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(c.bytes)), 0);
      ::close(fd);
    } else {
      dir.write("out.txt", std::string(c.bytes, 'x'));
    }
    for (const char* input : {"2\n", "4\n1\n1\n"}) {
      RunResult r = run_gradebook(dir.path(), input);
      EXPECT_NE(r.out.find(gbk(unreadable_line(1) + kRecordForm)), std::string::npos)
          << readable(r.out);
      EXPECT_EQ(r.status, 0);
    }
  }
  EXPECT_LT(peak_child_kib(), kFewMiB);
}

// A program run with the test's stand-ins for the C library preloaded, as
// `settings` set them.
std::vector<std::string> preloaded(std::vector<std::string> settings) {
  std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
  if (const char* opts = std::getenv("ASAN_OPTIONS")) asan += ":"s + opts;
  settings.push_back("LD_PRELOAD="s + FAILING_READ_LIB);
  settings.push_back(asan);
  return settings;
}

// A program run with the failing read(2) preloaded: out.txt fails with EIO
// from `offset` on.
std::vector<std::string> failing_reads_from(std::size_t offset) {
  return preloaded({"GRADEBOOK_FAIL_READ_AT=" + std::to_string(offset)});
}

// A read error in the middle of out.txt is an unreadable record: listing
// and look-up go on with the records before it, modify and add write
// nothing.
TEST(ReadErrorInOutTxt, IsAnUnreadableRecord) {
  TempDir dir;
  dir.write("out.txt", kThree);
  dir.write("out.dat", "earlier\n");
  auto env = failing_reads_from(kThree.find("3  c"));  // record 2 whole, record 3 not
  const std::string warning = unreadable_line(3);
  struct Case {
    std::string input;
    std::string shown;
  } cases[] = {
      {"2\n", kListHeading + "\t\t\t1\ta\t1.0\t1\n\t\t\t2\tb\t2.0\t2\n" + warning},
      {"4\n1\n2\n", warning +
                        "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n请输入查询的学号：" +
                        "2b2.02\n"},
      {"3\n1\n2\n50\n5\n", warning},
      {"5\n", warning + "\t\t\t1a1.01\n\n\n\t\t\t  60分以下学生的信息!\n" +
                  "\t\t\t2b2.02\n\n\n\t\t\t  60分以下学生的信息!\n"},
      {"1\n5 e 2 2\n\n", warning + kAppendFailed},
  };
  for (const Case& c : cases) {
    RunResult r = run_gradebook(dir.path(), c.input, env);
    EXPECT_EQ(r.out, gbk(whole_screen(c.shown))) << c.input << readable(r.out);
    EXPECT_EQ(r.status, 0);
  }
  EXPECT_EQ(dir.read("out.txt"), kThree);
  EXPECT_EQ(dir.read("out.dat"), "earlier\n");
}

// A read error that cuts a character of a UTF-8 grade book, or a code unit
// of a UTF-16 one, leaves the book in its encoding: the records read before
// the error are shown and found by name as without it, and modify and add
// write nothing.
TEST(ReadErrorInOutTxt, InsideACharacterKeepsTheBooksEncoding) {
  struct Book {
    const char* what;
    std::string bytes;
    std::size_t cut;  // where reads start to fail
  };
  const std::string utf8_book = "1001  张三  85.5  20240101\r\n1002  李四  92.0  20240102\r\n";
  const std::string utf16_book =
      "\xFF\xFE" + utf16("1001\t张三\t85.5\t20240101\r\n1002\t李四\t92\t20240102\r\n");
  const Book books[] = {
      {"UTF-8, a character cut", utf8_book, utf8_book.find("李") + 1},
      {"UTF-16, a code unit cut", utf16_book, utf16_book.find(utf16("李")) + 1},
  };
  const std::string warning = unreadable_line(2);
  struct Case {
    std::string input;
    std::string shown;
  } cases[] = {
      {"2\n", kListHeading + "\t\t\t1001\t张三\t85.5\t20240101\n" + warning},
      {"4\n2\n张三\n",
       warning + "输入1表示用学号查询，输入2表示用姓名查询！请选择：\n请输入查询的姓名：" +
           "1001张三85.520240101\n"},
      {"3\n1\n1001\n50\n5\n", warning},
      {"1\n5 e 2 2\n\n", warning + kAppendFailed},
  };
  for (const Book& book : books) {
    SCOPED_TRACE(book.what);
    TempDir dir;
    dir.write("out.txt", book.bytes);
    auto env = failing_reads_from(book.cut);
    for (const Case& c : cases) {
      RunResult r = run_gradebook(dir.path(), gbk(c.input), env);
      EXPECT_EQ(r.out, gbk(whole_screen(c.shown))) << c.input << readable(r.out);
    }
    EXPECT_EQ(dir.read("out.txt"), book.bytes);
    EXPECT_FALSE(dir.exists("out.dat"));
  }
}

// Storage that tells a lost write only at the sync or at the close (a
// network share, a thin disk image): the add says the record is not saved.
// A failed sync comes while the lock is held, and the file is cut back; a
// failed close comes after, and nothing is cut.
TEST(LateWriteError, AddSaysTheRecordIsNotSaved) {
  const std::string line = "5  e     2.0  2\n";
  struct Case {
    const char* setting;
    std::optional<std::string> before;  // nullopt: no out.txt
    std::string after;
  } cases[] = {
      {"GRADEBOOK_FAIL_SYNC", kThree, kThree},
      {"GRADEBOOK_FAIL_SYNC", std::nullopt, ""},
      {"GRADEBOOK_FAIL_CLOSE", kThree, kThree + line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + (c.before ? "" : ", no out.txt"));
    TempDir dir;
    if (c.before) dir.write("out.txt", *c.before);
    RunResult r =
        run_gradebook(dir.path(), "1\n5 e 2 2\n\n", preloaded({std::string(c.setting) + "=1"}));
    EXPECT_EQ(r.out, gbk(whole_screen(kAddPrompts + kAppendFailed))) << readable(r.out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(dir.read("out.txt"), c.after);
  }
  // The same run without the failures saves the record.
  TempDir dir;
  dir.write("out.txt", kThree);
  RunResult r = run_gradebook(dir.path(), "1\n5 e 2 2\n\n", preloaded({}));
  EXPECT_EQ(r.out, gbk(whole_screen(kAddPrompts))) << readable(r.out);
  EXPECT_EQ(dir.read("out.txt"), kThree + line);
}

// On a file system that refuses locks nothing shows which bytes are a
// run's own: an add whose write or sync fails says so and cuts nothing,
// since another run may have appended and synced a record meanwhile.
TEST(LocksRefused, AFailedAddNeverCutsAnotherRunsRecord) {
  using namespace std::chrono_literals;
  TempDir dir;
  dir.write("out.txt", kThree);
  Launch how;
  how.env = preloaded(
      {"GRADEBOOK_REFUSE_LOCK=1", "GRADEBOOK_FAIL_SYNC=1", "GRADEBOOK_DELAY_WRITE_MS=3000"});
  RunningProgram failing(dir.path(), "1\n5 e 2 2\n\n", how);
  // Its check takes a moment, then its write waits; another run adds
  // meanwhile, without a lock too.
  std::this_thread::sleep_for(1s);
  RunResult other =
      run_gradebook(dir.path(), "1\n6 f 3 3\n\n", preloaded({"GRADEBOOK_REFUSE_LOCK=1"}));
  EXPECT_EQ(other.out, gbk(whole_screen(kAddPrompts))) << readable(other.out);
  RunResult r = failing.wait();
  EXPECT_EQ(r.out, gbk(whole_screen(kAddPrompts + kAppendFailed))) << readable(r.out);
  EXPECT_EQ(dir.read("out.txt"), kThree + "6  f     3.0  3\n" + "5  e     2.0  2\n");
}

// A strict power cut loses every name whose folder was not synced: the
// add that made out.txt may have been broken off before its record, or an
// editor saved out.txt by rename. So every add syncs the folder once its
// record is synced; one broken off writes nothing and syncs nothing.
TEST(PowerCut, EveryAddSyncsTheFolderAfterItsRecord) {
  const std::string added = "fdatasync out.txt\nfsync folder\n";
  struct Case {
    const char* name;
    std::optional<std::string> before;  // nullopt: no out.txt
    const char* input;
    std::string syncs;
  } cases[] = {
      {"a book there before", kThree, "1\n5 e 2 2\n\n", added},
      {"no book", std::nullopt, "1\n5 e 2 2\n\n", added},
      {"broken off at the first question", std::nullopt, "1\n", ""},
      {"a book made by an add broken off", "", "1\n5 e 2 2\n\n", added},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, logs;
    if (c.before) dir.write("out.txt", *c.before);
    const std::string log = (logs / "syncs").string();
    run_gradebook(dir.path(), c.input, preloaded({"GRADEBOOK_LOG_SYNCS=" + log}));
    EXPECT_EQ(logs.exists("syncs") ? logs.read("syncs") : "", c.syncs);
  }
}

// Whether every user may run `exe`: it and each directory above it are
// open to others.
bool others_may_run(const fs::path& exe) {
  for (fs::path p = fs::absolute(exe); p != p.root_path(); p = p.parent_path()) {
    std::error_code ec;
    fs::perms perms = fs::status(p, ec).permissions();
    if (ec || (perms & fs::perms::others_exec) == fs::perms::none) return false;
  }
  return true;
}

// A drop box: out.txt that its user may write but not read. Its last byte
// cannot be checked, so a line break goes first.
TEST(WriteOnlyOutTxt, WithoutFinalBreakGetsOneBeforeTheRecord) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as another user (as CI does)";
  if (!others_may_run(gradebook_path())) {
    GTEST_SKIP() << "another user may not run " << gradebook_path() << " from where it lies";
  }
  TempDir dir;
  const std::string last_without_break = "9  old   1.0  9";
  dir.write("out.txt", last_without_break);
  fs::permissions(dir.path(), fs::perms::all);
  fs::permissions(dir / "out.txt",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write);
  Launch how;
  how.user = 65534;  // nobody
  RunResult r = RunningProgram(dir.path(), "1\n1 a 1 1\n\n", how).wait();
  EXPECT_EQ(r.out, gbk(whole_screen(kAddPrompts))) << readable(r.out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("out.txt"), last_without_break + "\n1  a     1.0  1\n");
}

// A close of out.dat's temporary file that fails (a network disk may tell
// of a failed write only then) is a failed write: out.dat stays as it was
// and the temporary file goes.
TEST(FailingClose, OfTheTemporaryFileLeavesOutDatAsItWas) {
  TempDir dir;
  dir.write("out.txt", kThree);
  dir.write("out.dat", "earlier\n");
  RunResult r =
      run_gradebook(dir.path(), "3\n1\n2\n50\n5\n", preloaded({"GRADEBOOK_FAIL_CLOSE=1"}));
  EXPECT_EQ(r.out, gbk(whole_screen(kModifyByNumber + kSaveFailed))) << readable(r.out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("out.dat"), "earlier\n");
  EXPECT_EQ(dir.read("out.txt"), kThree);
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"out.dat", "out.txt"}));
}

// Under a file-size limit the write fails as on a full disk; the limit's
// signal does not end the run.
TEST(FileSizeLimit, IsAFullDisk) {
  std::vector<student> records = numbered_records(1000);
  const std::string book = out_txt_of(records);
  const rlim_t limit = 8192;
  ASSERT_GT(book.size(), limit);
  {
    TempDir dir;
    dir.write("out.txt", book);
    dir.write("out.dat", "earlier\n");
    Launch how;
    how.limits = {{RLIMIT_FSIZE, limit}};
    RunResult r = RunningProgram(dir.path(), "3\n1\n7\n99\n9\n", how).wait();
    EXPECT_EQ(r.out, gbk(whole_screen(kModifyByNumber + kSaveFailed))) << readable(r.out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(dir.read("out.dat"), "earlier\n");
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"out.dat", "out.txt"}));
  }
  for (std::size_t size : {std::size_t{limit}, std::size_t{limit - 3}}) {
    TempDir dir;
    const std::string small = std::string(size - 1, ' ') + "\n";
    dir.write("out.txt", small);
    Launch how;
    how.limits = {{RLIMIT_FSIZE, limit}};
    RunResult r = RunningProgram(dir.path(), "1\n42 new 1 1\n\n", how).wait();
    EXPECT_EQ(r.out, gbk(whole_screen(kAddPrompts + kAppendFailed))) << readable(r.out);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(dir.read("out.txt"), small) << "no fragment may stay";
  }
}

// Memory that runs out ends the operation with a word, not an abort: the
// program's first large block (the file's) is refused, as under a tight
// memory limit.
TEST(MemoryLimit, RunsOutWithAWordAndOutDatUntouched) {
#ifdef GRADEBOOK_SANITIZED
  GTEST_SKIP() << "a preloaded allocator would replace the sanitizers' own";
#endif
  TempDir dir;
  dir.write("out.txt", out_txt_of(numbered_records(1000)));
  dir.write("out.dat", "earlier\n");
  Launch how;
  how.env = {"LD_PRELOAD="s + FAILING_ALLOC_LIB, "GRADEBOOK_FAIL_ALLOC_ABOVE=131072"};
  for (const char* input : {"4\n1\n1000\n", "3\n1\n1000\n50\n5\n", "5\n"}) {
    RunResult r = RunningProgram(dir.path(), input, how).wait();
    EXPECT_EQ(r.out, gbk(whole_screen("内存不足，操作未完成！\n"))) << readable(r.out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.signal, 0);
  }
  EXPECT_EQ(dir.read("out.dat"), "earlier\n");
  EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
}

// A record spread over 256 MiB of spaces is read in a few blocks whatever
// the gap: under the same memory limit, it and the next record are listed.
TEST(MemoryLimit, RecordAcrossAHugeGapIsListed) {
#ifdef GRADEBOOK_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
  TempDir dir;
  {
    std::ofstream out(dir / "out.txt", std::ios::binary);
    out << "1  a";
    const std::string spaces(std::size_t{1} << 20, ' ');
    for (int i = 0; i < 256; ++i) out << spaces;
    out << "85.5  3\n2  b  60.0  2\n";
    ASSERT_TRUE(out.good());
  }
  Launch how;
  how.limits = {{RLIMIT_AS, rlim_t{150000} * 1024}};
  RunResult r = RunningProgram(dir.path(), "2\n", how).wait();
  EXPECT_EQ(r.out, gbk(whole_screen(kListHeading + "\t\t\t1\ta\t85.5\t3\n\t\t\t2\tb\t60.0\t2\n")))
      << readable(r.out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.signal, 0);
}

// A grade book large enough that writing out.dat takes a while.
constexpr int kBigBook = 300'000;

// Interrupted, hung up or terminated while it writes out.dat, the program
// removes its temporary file and ends by that signal.
TEST(SignalDuringModify, RemovesTheTemporaryFile) {
  TempDir dir;
  dir.write("out.txt", out_txt_of(numbered_records(kBigBook)));
  const std::string input = "3\n1\n" + std::to_string(kBigBook) + "\n77\n8\n";
  int caught = 0;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      RunningProgram run(dir.path(), input);
      while (!run.finished() && temporaries(dir.path()).empty()) {
      }
      run.signal(sig);
      RunResult r = run.wait();
      EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{}) << strsignal(sig);
      if (r.signal == 0) continue;  // done before the signal came
      EXPECT_EQ(r.signal, sig);
      ++caught;
      break;
    }
  }
  EXPECT_GT(caught, 0) << "no signal came while out.dat was written";
}

// A hang-up that the user ignores (nohup, trap '' HUP) stays ignored while
// out.dat is written: the run goes on to the end and the change is saved.
TEST(SignalDuringModify, IgnoredHangUpLetsTheChangeBeSaved) {
  TempDir dir;
  std::vector<student> records = numbered_records(kBigBook);
  dir.write("out.txt", out_txt_of(records));
  const std::string input = "3\n1\n" + std::to_string(kBigBook) + "\n77\n8\n";
  records.back() = records.back().changed_to(77, 8);
  const std::string changed = out_dat_of(records);
  Launch how;
  how.ignored_signals = {SIGHUP};
  bool during = false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    RunningProgram run(dir.path(), input, how);
    while (!run.finished() && temporaries(dir.path()).empty()) {
    }
    during |= !run.finished();
    run.signal(SIGHUP);
    RunResult r = run.wait();
    EXPECT_EQ(r.signal, 0) << strsignal(r.signal);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, gbk(whole_screen(kModifyByNumber + "修改成功\n"))) << readable(r.out);
    EXPECT_EQ(dir.read("out.dat"), changed);
    EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
    fs::remove(dir / "out.dat");
  }
  EXPECT_TRUE(during) << "no hang-up came while out.dat was written";
}

// A temporary file that no live run holds (its run was killed) is removed
// by the next modify; one that a live run holds stays, and so do a user's
// files whose names begin alike.
TEST(StaleTemporaryFile, NextModifyRemovesItButNotALiveOne) {
  TempDir dir;
  dir.write("out.txt", kThree);
  dir.write(".out.dat.gradebook-Stale1", "left by a killed run");
  dir.write(".out.dat.gradebook-Live12", "being written");
  dir.write(".out.dat.keep", "not a name of ours");
  dir.write(".out.dat.backup", "not a name of ours");
  dir.write(".out.dat.gradebook-bak", "not a name of ours");
  int live = ::open((dir / ".out.dat.gradebook-Live12").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  RunResult r = run_gradebook(dir.path(), "3\n1\n2\n50\n5\n");
  ::close(live);
  EXPECT_EQ(r.out, gbk(whole_screen(kModifyByNumber + "修改成功\n"))) << readable(r.out);
  EXPECT_EQ(
      entries(dir.path()),
      (std::vector<std::string>{".out.dat.backup", ".out.dat.gradebook-Live12",
                                ".out.dat.gradebook-bak", ".out.dat.keep", "out.dat", "out.txt"}));
}

// In a folder that several users share, a leftover of another user's run
// is theirs: a modify leaves it.
TEST(StaleTemporaryFile, AnotherUsersStays) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user (as CI does)";
  TempDir dir;
  dir.write("out.txt", kThree);
  dir.write(".out.dat.gradebook-Theirs", "left by a killed run of nobody's");
  ASSERT_EQ(::chown((dir / ".out.dat.gradebook-Theirs").c_str(), 65534, 65534), 0);  // nobody
  RunResult r = run_gradebook(dir.path(), "3\n1\n2\n50\n5\n");
  EXPECT_EQ(r.out, gbk(whole_screen(kModifyByNumber + "修改成功\n"))) << readable(r.out);
  EXPECT_EQ(entries(dir.path()),
            (std::vector<std::string>{".out.dat.gradebook-Theirs", "out.dat", "out.txt"}));
}

// A listing that starts while another run appends waits for the whole line:
// the size it reads up to is taken under a shared lock.
TEST(ReadDuringAppend, SeesTheWholeLine) {
  TempDir dir;
  dir.write("out.txt", "1  a     1.0  1\n");
  int fd = ::open((dir / "out.txt").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  ASSERT_EQ(::write(fd, "2  b  ", 6), 6);
  RunningProgram run(dir.path(), "2\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(::write(fd, "   2.0  2\n", 10), 10);
  ::flock(fd, LOCK_UN);
  ::close(fd);
  RunResult r = run.wait();
  EXPECT_EQ(r.out, gbk(whole_screen(kListHeading + "\t\t\t1\ta\t1.0\t1\n\t\t\t2\tb\t2.0\t2\n")))
      << readable(r.out);
}

}  // namespace
