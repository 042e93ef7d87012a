// The out.txt reader at its public interface (RecordReader, the record
// list): what separates fields, how long a token may be, what a read error
// does, which files it opens and how much of a file it reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>

#include "platform/platform.h"
#include "records/record_reader.h"
#include "support/loaded_book.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// What the reader made of a file: the records' numbers and where it stopped.
struct Read {
  std::vector<std::int32_t> nums;
  std::size_t unreadable_at = 0;
  bool operator==(const Read&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Read& r) {
  os << "{" << r.nums.size() << " records";
  if (!r.nums.empty()) os << ", " << r.nums.front() << " to " << r.nums.back();
  return os << ", unreadable at " << r.unreadable_at << "}";
}

Read read_list(const TempDir& dir) {
  auto list = load_book((dir / "out.txt").c_str());
  EXPECT_TRUE(list);
  Read r;
  if (!list) return r;
  for (std::size_t i = 0; i < list->k(); ++i) r.nums.push_back(list->num(i));
  r.unreadable_at = list->unreadable_at;
  return r;
}

Read read_file(const std::string& file) {
  TempDir dir;
  dir.write("out.txt", file);
  return read_list(dir);
}

struct Case {
  const char* name;
  std::string file;
  Read expected;
};

// 0x1A (Ctrl-Z, left by Windows tools) is whitespace like any other.
TEST(RecordReaderSyntax, CtrlZSeparatesFieldsAndEndsNothing) {
  const Case cases[] = {
      {"between records",
       "1 a 1 1\n\x1a"
       "2 b 2 2\n",
       {{1, 2}, 0}},
      {"at the end", "1 a 1 1\r\n\x1a", {{1}, 0}},
      {"as the only separator",
       "1\x1a"
       "a\x1a"
       "1\x1a"
       "1\x1a\x1a"
       "2 b 2 2",
       {{1, 2}, 0}},
      {"a run of them", "1 a 1 1" + std::string(300, '\x1a') + "2 b 2 2\n", {{1, 2}, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_file(c.file), c.expected) << c.name;
}

TEST(RecordReaderSyntax, CtrlZEndsAName) {
  TempDir dir;
  dir.write("out.txt", "7 ab\x1a 1 1\n");
  auto list = load_book((dir / "out.txt").c_str());
  ASSERT_TRUE(list);
  ASSERT_EQ(list->k(), 1u);
  EXPECT_EQ(list->name(0), "ab");
}

// A number, a score or a time is a token of at most 64 bytes, a name one of
// at most 31; one byte more makes the record unreadable, however the token
// goes on.
TEST(RecordReaderSyntax, TokensAreBounded) {
  const std::string num64 = std::string(63, '0') + "5";
  const std::string score64 = std::string(60, '0') + "85.5";
  const std::string good = "1 a 1 1\n";
  const Case cases[] = {
      {"64-byte number", good + num64 + " b 2 2\n", {{1, 5}, 0}},
      {"65-byte number", good + "0" + num64 + " b 2 2\n", {{1}, 2}},
      {"64-byte score", good + "2 b " + score64 + " 2\n", {{1, 2}, 0}},
      {"65-byte score", good + "2 b 0" + score64 + " 2\n", {{1}, 2}},
      {"64-byte time", good + "2 b 2 " + num64 + "\n", {{1, 2}, 0}},
      {"65-byte time", good + "2 b 2 0" + num64 + "\n", {{1}, 2}},
      {"31-byte name", good + "2 " + std::string(31, 'n') + " 2 2\n", {{1, 2}, 0}},
      {"32-byte name", good + "2 " + std::string(32, 'n') + " 2 2\n", {{1}, 2}},
      {"number and name in one token", good + "2bob 2 2\n", {{1, 2}, 0}},
      {"a megabyte number", good + std::string(1 << 20, '7') + " b 2 2\n", {{1}, 2}},
      {"a megabyte of NUL", good + std::string(1 << 20, '\0'), {{1}, 2}},
      {"a file of one endless line", std::string(3 << 20, 'x'), {{}, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_file(c.file), c.expected) << c.name;
}

// Whitespace is not bounded: a record spread over megabytes of it reads.
TEST(RecordReaderSyntax, HugeWhitespaceInsideARecordReads) {
  const std::string gap(3 << 20, ' ');
  const std::string breaks(3 << 20, '\n');
  EXPECT_EQ(read_file("1" + gap + "a" + breaks + "1" + gap + "1" + gap + "2 b 2 2\n"),
            (Read{{1, 2}, 0}));
}

// A grade book of `n` records numbered from 1, and the offset where each
// record's line starts (one more: the file's size).
std::pair<std::string, std::vector<std::size_t>> numbered_book(int n) {
  std::string book;
  std::vector<std::size_t> starts;
  for (int i = 1; i <= n; ++i) {
    starts.push_back(book.size());
    book += std::to_string(i) + "  n" + std::to_string(i) + "  " + std::to_string(i % 100) +
            ".5  " + std::to_string(20240000 + i) + "\n";
  }
  starts.push_back(book.size());
  return {book, starts};
}

std::vector<std::int32_t> first(int n) {
  std::vector<std::int32_t> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

// Reads of out.txt fail with EIO from `offset` on while it lives.
class FailingReadsFrom {
 public:
  explicit FailingReadsFrom(std::size_t offset) {
    ::setenv("GRADEBOOK_FAIL_READ_AT", std::to_string(offset).c_str(), 1);
  }
  ~FailingReadsFrom() { ::unsetenv("GRADEBOOK_FAIL_READ_AT"); }
};

// A read error is an unreadable record: the one being read when it came,
// or the next one when it came right after a whole record.
TEST(RecordReaderErrors, ReadErrorMakesTheRecordBeingReadUnreadable) {
  const int n = 30000;  // several read blocks
  auto [book, starts] = numbered_book(n);
  TempDir dir;
  dir.write("out.txt", book);
  struct ErrorCase {
    const char* name;
    std::size_t offset;
    Read expected;
  } cases[] = {
      {"at the start", 0, {{}, 1}},
      {"inside record 2", starts[1] + 3, {first(1), 2}},
      {"right after record 2's time, before its break", starts[2] - 1, {first(1), 2}},
      {"right after record 2's break", starts[2], {first(2), 3}},
      {"inside a record of a later block", starts[20000] + 5, {first(20000), 20001}},
      {"after the last record's break", starts[n], {first(n), 0}},
  };
  for (const ErrorCase& c : cases) {
    FailingReadsFrom failing(c.offset);
    EXPECT_EQ(read_list(dir), c.expected) << c.name;
  }
  // The last case reads nothing past the size: the error is never met.
}

// Whether the file's text or a read error stopped the reading, as the
// warning tells the user only for the text what a record is.
TEST(RecordReaderErrors, ReadErrorToldFromUnreadableText) {
  const std::string good = "1  a  1.0  1\n2  b  2.0  2\n";
  TempDir dir;
  struct ErrorCase {
    const char* name;
    std::string file;
    std::optional<std::size_t> fail_at;  // reads fail from there on
    bool read_error;
  } cases[] = {
      {"a word where a number stands", good + "x c 3 3\n", std::nullopt, false},
      {"the file ends inside a record", good + "3 c", std::nullopt, false},
      {"a read error inside a record", good + "3  c  3.0  3\n", good.size() + 3, true},
      {"a read error after a whole record", good + "3  c  3.0  3\n", good.size(), true},
      {"a bad record before a read error", good + "x c 3 3\n4  d  4.0  4\n", good.size() + 10,
       false},
  };
  const std::string path = (dir / "out.txt").string();
  for (const ErrorCase& c : cases) {
    dir.write("out.txt", c.file);
    std::optional<FailingReadsFrom> failing;
    if (c.fail_at) failing.emplace(*c.fail_at);
    auto list = load_book(path.c_str());
    ASSERT_TRUE(list) << c.name;
    EXPECT_EQ(list->unreadable_at, 3u) << c.name;
    EXPECT_EQ(list->read_error, c.read_error) << c.name;
    auto reader = RecordReader::open(path.c_str());
    ASSERT_TRUE(reader) << c.name;
    student batch[4];
    while (reader->read(batch, 4) != 0) {
    }
    EXPECT_TRUE(reader->unreadable()) << c.name;
    EXPECT_EQ(reader->count(), 2u) << c.name;
    EXPECT_EQ(reader->read_error(), c.read_error) << c.name;
  }
}

// A read error is no end of the file: a character it cuts in a UTF-8 grade
// book is cut, as by the end of the first 64 KiB, not ill-formed, so the
// records before it keep their encoding.
TEST(RecordReaderErrors, ReadErrorInsideACharacterLeavesAUtf8BookUtf8) {
  const std::string book = "1001  张三  85.5  20240101\n1002  李四  92.0  20240102\n";
  TempDir dir;
  dir.write("out.txt", book);
  const std::string path = (dir / "out.txt").string();
  for (std::size_t cut : {std::size_t{1}, std::size_t{2}}) {
    FailingReadsFrom failing(book.find("李") + cut);
    auto reader = RecordReader::open(path.c_str());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->form().encoding, FileEncoding::utf8) << cut;
    auto list = load_book(path.c_str());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->form.encoding, FileEncoding::utf8) << cut;
    EXPECT_EQ(read_list(dir), (Read{{1001}, 2})) << cut;
  }
}

// The reader reads up to the size the file had when it was opened: what
// another run appends meanwhile is for the next reader.
TEST(RecordReaderFiles, ReadsUpToTheSizeAtOpening) {
  TempDir dir;
  dir.write("out.txt", "1 a 1 1\n");
  auto reader = RecordReader::open((dir / "out.txt").c_str());
  ASSERT_TRUE(reader);
  {
    auto more = AppendFile::open((dir / "out.txt").c_str());
    ASSERT_TRUE(more);
    ASSERT_TRUE(more->append("2 b 2 \n"));
  }
  student s[4];
  EXPECT_EQ(reader->read(s, 4), 1u);
  EXPECT_EQ(reader->read(s, 4), 0u);
  EXPECT_FALSE(reader->unreadable());
}

// The size is taken under a shared lock, so a reader that starts while an
// appender holds the exclusive lock waits for the appender's whole line.
TEST(RecordReaderFiles, SizeIsTakenUnderASharedLock) {
  TempDir dir;
  std::string path = (dir / "out.txt").string();
  dir.write("out.txt", "1 a 1 1\n");
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  ASSERT_EQ(::write(fd, "2 b", 3), 3);
  auto reading = std::async(std::launch::async, [&] { return read_list(dir); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(::write(fd, " 2 2\n", 5), 5);
  ::flock(fd, LOCK_UN);
  ::close(fd);
  EXPECT_EQ(reading.get(), (Read{{1, 2}, 0}));
}

// Only a regular file is opened, and opening never blocks.
TEST(RecordReaderFiles, OnlyARegularFileIsOpened) {
  TempDir dir;
  auto out_txt = dir / "out.txt";
  auto expect_refused = [&](const char* what) {
    EXPECT_FALSE(RecordReader::open(out_txt.c_str())) << what;
    EXPECT_FALSE(InputFile::open(out_txt.c_str())) << what;
    EXPECT_FALSE(AppendFile::open(out_txt.c_str())) << what;
    fs::remove(out_txt);
  };
  ASSERT_EQ(::mkfifo(out_txt.c_str(), 0644), 0);
  expect_refused("a FIFO");
  fs::create_directory(out_txt);
  expect_refused("a directory");
  fs::create_symlink("/dev/zero", out_txt);
  expect_refused("a device");
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string sock_path = out_txt.string();
  if (sock >= 0 && sock_path.size() < sizeof addr.sun_path) {
    std::memcpy(addr.sun_path, sock_path.c_str(), sock_path.size() + 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    expect_refused("a socket");
  }
  if (sock >= 0) ::close(sock);

  // A link to a regular file is the file.
  dir.write("book", "1 a 1 1\n");
  fs::create_symlink(dir / "book", out_txt);
  EXPECT_EQ(read_list(dir), (Read{{1}, 0}));
}

}  // namespace
