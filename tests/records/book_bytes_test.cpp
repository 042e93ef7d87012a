// How the program's text and a record's line become a grade book's bytes,
// on both systems' line breaks, and a record added to a file on the disk:
// the mark of a file made anew, and a write that storage loses late taken
// back under the lock.
#include "records/book_bytes.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "support/gbk.h"
#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;

const FileForm kGbk{};
const FileForm kUtf8{FileEncoding::utf8, true};
const FileForm kLittle{FileEncoding::utf16, true, false};
const FileForm kBig{FileEncoding::utf16, true, true};

const std::string kOld = "1  a     1.0  1\n";
const std::string kLine = "2  b     2.0  2\n";

// `lines` with CR LF for each LF.
std::string replaced_breaks(std::string_view lines) {
  std::string out;
  for (char c : lines) out += c == '\n' ? "\r\n" : std::string(1, c);
  return out;
}

// A book on the disk, `before`, and what adding kLine to it in `form`
// makes of it.
struct OnDisk {
  const char* name;
  FileForm form;
  std::string before;
  std::string after;
};

void check_on_disk(const OnDisk& c) {
  TempDir dir;
  dir.write("out.txt", c.before);
  auto file = AppendFile::open((dir / "out.txt").c_str());
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->lock(true));
  EXPECT_TRUE(append_record(*file, kLine, c.form, file_mark(c.form))) << c.name;
  EXPECT_TRUE(file->close()) << c.name;
  EXPECT_EQ(dir.read("out.txt"), c.after) << c.name;
}

TEST(BookBytes, TextIsStoredAsTheFileStoresIt) {
  std::string room;
  EXPECT_EQ(stored_text("1  a  1.0  1\n", kGbk, room), "1  a  1.0  1\n");
  EXPECT_EQ(stored_text("1  张  1.0  1\r\n", kLittle, room), utf16("1  张  1.0  1\r\n"));
  EXPECT_EQ(stored_text("\uFEFF1\n", kBig, room), "\xFE\xFF" + utf16("1\n", true));
  EXPECT_EQ(stored_line_break(kGbk), "\n");
  EXPECT_EQ(stored_line_break(kLittle), "\n\0"s);
  EXPECT_EQ(stored_line_break(kBig), "\0\n"s);
  // A byte the program never writes, not part of any character.
  EXPECT_EQ(stored_text("a\xFF", kLittle, room), utf16("a\uFFFD"));
  // Windows' line break is made before the text is encoded: two characters.
  EXPECT_EQ(stored_text("1\n2\n", kGbk, room, "\r\n"), "1\r\n2\r\n");
  EXPECT_EQ(stored_text("1\n", kLittle, room, "\r\n"), utf16("1\r\n"));
  EXPECT_EQ(stored_text("1\n", kBig, room, "\r\n"), utf16("1\r\n", true));
}

TEST(BookBytes, AnAddedLineIsSeparatedFromTheLastOne) {
  const std::string le_mark(kUtf16LeBom);
  struct Case {
    const char* name;
    FileForm form;
    std::uint64_t size;
    std::optional<std::string> last;  // nullopt: cannot be read
    std::string_view line_break;
    std::string bytes;
    std::optional<std::string> first_line = std::nullopt;  // up to its break
  } cases[] = {
      {"no bytes", kGbk, 0, std::nullopt, "\n", kLine},
      {"a last line with its break", kGbk, 16, "\n", "\n", kLine},
      {"a last line without one", kGbk, 15, "1", "\n", "\n" + kLine},
      {"a last byte that cannot be read", kGbk, 16, std::nullopt, "\n", "\n" + kLine},
      {"the mark alone holds no line", kUtf8, 3, "\xBB\xBF", "\n", kLine},
      {"no bytes get the mark", kUtf8, 0, std::nullopt, "\n", std::string(kUtf8Bom) + kLine},
      {"Windows", kGbk, 15, "1", "\r\n", "\r\n2  b     2.0  2\r\n"},
      {"Windows, after CR LF", kGbk, 17, "\r\n", "\r\n", "2  b     2.0  2\r\n"},
      {"UTF-16 without a last break", kLittle, 4, "1\0"s, "\n", utf16("\n" + kLine)},
      {"UTF-16 on Windows, no bytes", kLittle, 0, std::nullopt, "\r\n",
       le_mark + utf16("2  b     2.0  2\r\n")},
      {"UTF-16 big-endian after a break", kBig, 6, "\0\n"s, "\n", utf16(kLine, true)},
      // The book's own break, whatever the system's.
      {"a book saved on Windows, on Linux", kGbk, 17, "1\r\n", "\n", "2  b     2.0  2\r\n"},
      {"a book saved on Linux, on Windows", kGbk, 16, "1\n", "\r\n", kLine},
      {"a last line of one byte and CR LF", kGbk, 3, "\r\n", "\n", "2  b     2.0  2\r\n"},
      {"UTF-16 saved on Windows, on Linux", kLittle, 8, utf16("1\r\n"), "\n",
       utf16("2  b     2.0  2\r\n")},
      {"UTF-16 big-endian saved on Linux, on Windows", kBig, 6, utf16("1\n", true), "\r\n",
       utf16(kLine, true)},
      // No break at the end: the first line's.
      {"no last break, the first line's CR LF", kGbk, 20, "1", "\n", "\r\n2  b     2.0  2\r\n",
       "1  a     1.0  1\r\n"},
      {"no last break, the first line's LF, on Windows", kGbk, 20, "1", "\r\n", "\n" + kLine,
       "1  a     1.0  1\n"},
      {"no break at all, on Windows", kGbk, 15, "1", "\r\n", "\r\n2  b     2.0  2\r\n"},
      {"UTF-16 big-endian, no last break, the first line's CR LF", kBig, 10,
       "\0"
       "1"s,
       "\n", utf16("\r\n2  b     2.0  2\r\n", true), "\xFE\xFF" + utf16("1\r\n", true)},
      // A book that holds no line, or whose end cannot be read, gets the system's.
      {"the mark alone, on Windows", kUtf8, 3, "\xBB\xBF", "\r\n", "2  b     2.0  2\r\n"},
      {"a last byte that cannot be read, on Windows", kGbk, 16, std::nullopt, "\r\n",
       "\r\n2  b     2.0  2\r\n", "1  a     1.0  1\n"},
  };
  for (const Case& c : cases) {
    std::optional<std::string_view> last, first;
    if (c.last) last = *c.last;
    if (c.first_line) first = *c.first_line;
    EXPECT_EQ(appended_bytes(kLine, c.form, file_mark(c.form), c.size, last, first, c.line_break),
              c.bytes)
        << c.name;
  }
}

// The first line's break is read from the book itself when its last line
// has none, in either encoding's units.
TEST(BookBytes, ABookWithoutALastBreakGetsItsFirstLinesBreak) {
  const OnDisk cases[] = {
      {"CR LF", kGbk, "1  a     1.0  1\r\n3 c 3 3",
       "1  a     1.0  1\r\n3 c 3 3\r\n" + replaced_breaks(kLine)},
      {"LF", kGbk, "1  a     1.0  1\n3 c 3 3", "1  a     1.0  1\n3 c 3 3\n" + kLine},
      {"UTF-16, CR LF", kLittle, std::string(kUtf16LeBom) + utf16("1\r\n3 c 3 3"),
       std::string(kUtf16LeBom) + utf16("1\r\n3 c 3 3\r\n" + replaced_breaks(kLine))},
  };
  for (const OnDisk& c : cases) check_on_disk(c);
}

TEST(BookBytes, AFileOfNoBytesGetsTheMarkFirst) {
  const std::string le_mark(kUtf16LeBom), be_mark(kUtf16BeBom);
  const OnDisk cases[] = {
      {"no bytes", kUtf8, "", std::string(kUtf8Bom) + kLine},
      {"the mark alone", kUtf8, std::string(kUtf8Bom), std::string(kUtf8Bom) + kLine},
      {"a line", kUtf8, std::string(kUtf8Bom) + kOld, std::string(kUtf8Bom) + kOld + kLine},
      // A UTF-16 file's mark goes as it is, and the line in its UTF-16.
      {"no bytes, UTF-16", kLittle, "", le_mark + utf16(kLine)},
      {"the mark alone, UTF-16", kLittle, le_mark, le_mark + utf16(kLine)},
      {"a line, UTF-16 big-endian", kBig, be_mark + utf16(kOld, true),
       be_mark + utf16(kOld + kLine, true)},
  };
  for (const OnDisk& c : cases) check_on_disk(c);
}

// A failed sync: the line may not be on the disk, so it is taken back
// under the lock and the add is told it failed.
TEST(BookBytes, AFailedSyncCutsTheFileBack) {
  TempDir dir;
  dir.write("out.txt", kOld);
  auto file = AppendFile::open((dir / "out.txt").c_str());
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->lock(true));
  // Set for the preloaded stand-ins of the C library (tests/support/failing_read.cpp).
  ::setenv("GRADEBOOK_FAIL_SYNC", "1", 1);
  const bool appended = append_record(*file, kLine);
  ::unsetenv("GRADEBOOK_FAIL_SYNC");
  EXPECT_FALSE(appended);
  EXPECT_TRUE(file->close());
  EXPECT_EQ(dir.read("out.txt"), kOld);
}

}  // namespace
