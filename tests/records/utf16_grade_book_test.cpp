// A grade book saved as UTF-16, read through the reader and its values:
// known by its byte-order mark, read as the same book in UTF-8 would
// be across every block, its names limited as in UTF-8 (31 bytes once in
// GBK, an unpaired surrogate counting as a character GBK cannot hold), and
// copied to out.dat in its own UTF-16.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/file_encoding.h"
#include "records/record_reader.h"
#include "support/gbk.h"
#include "support/loaded_book.h"
#include "support/temp_dir.h"

namespace {

struct Read {
  FileForm form;
  std::vector<std::string> lines;  // each record as "num name score time"
  std::size_t unreadable_at = 0;
};

std::string line_of(const student& s) {
  return std::to_string(s.num()) + " " + std::string(s.name()) + " " + std::to_string(s.score()) +
         " " + std::to_string(s.time());
}

// The grade book `bytes` as the look-ups load it, checked against the
// reader that streams it.
Read read_book(const TempDir& dir, const std::string& bytes) {
  dir.write("out.txt", bytes);
  const std::string path = (dir / "out.txt").string();
  auto list = load_book(path.c_str());
  EXPECT_TRUE(list);
  if (!list) return {};
  Read r{list->form, {}, list->unreadable_at};
  for (std::size_t i = 0; i < list->k(); ++i) r.lines.push_back(line_of(list->record(i)));
  auto reader = RecordReader::open(path.c_str());
  EXPECT_TRUE(reader);
  std::vector<std::string> streamed;
  student batch[5];
  while (std::size_t n = reader->read(batch, 5)) {
    for (std::size_t i = 0; i < n; ++i) streamed.push_back(line_of(batch[i]));
  }
  EXPECT_EQ(streamed, r.lines);
  EXPECT_EQ(reader->unreadable(), r.unreadable_at != 0);
  EXPECT_EQ(reader->form().big_endian, r.form.big_endian);
  return r;
}

TEST(Utf16GradeBook, KnownByEitherMarkBeforeAnyOtherRule) {
  struct Case {
    const char* what;
    std::string start;
    bool big_endian;
  };
  const Case cases[] = {
      {"little endian", "\xFF\xFE" + utf16("1\t张三\t1\t1\r\n"), false},
      {"big endian", "\xFE\xFF" + utf16("1\t张三\t1\t1\r\n", true), true},
      {"the mark alone", "\xFF\xFE", false},
      {"the mark and a lone byte",
       "\xFE\xFF"
       "1",
       true},
  };
  for (const Case& c : cases) {
    for (bool whole : {true, false}) {
      FileForm f = detect_file_form(c.start, whole);
      EXPECT_EQ(f.encoding, FileEncoding::utf16) << c.what;
      EXPECT_TRUE(f.bom) << c.what;
      EXPECT_EQ(f.big_endian, c.big_endian) << c.what;
      EXPECT_EQ(file_mark(f), c.start.substr(0, 2)) << c.what;
    }
  }
  // One byte of a mark is no mark.
  EXPECT_EQ(detect_file_form("\xFF", true).encoding, FileEncoding::gbk);
}

// Far more than the probe and a block of each reader, no final line
// break: read as the same book in UTF-8. Chinese names and emoji among
// ASCII; and names of fifteen Chinese characters each, whose UTF-8 is
// longer than their UTF-16, decoded where the reader read them.
TEST(Utf16GradeBook, ReadAsTheSameBookInUtf8) {
  std::string book;
  for (int i = 0; i < 40000; ++i) {
    book += std::to_string(i) + (i % 3 == 0   ? "\t张三\t"
                                 : i % 3 == 1 ? "  李四\U0001F600  "
                                              : " a ");
    book += std::to_string(i % 101) + ".5\t2024" + std::to_string(i) + "\r\n";
  }
  book += "7 欧阳 60 3";
  std::string chinese;
  for (int i = 0; i < 30000; ++i) {
    chinese += std::to_string(i % 10) + " ";
    for (int c = 0; c < 15; ++c) chinese += i % 2 == 0 ? "张" : "欧";
    chinese += " 6 " + std::to_string(i % 10) + "\n";
  }
  struct Book {
    const char* what;
    const std::string& text;
    std::size_t records;
  };
  for (const Book& b :
       {Book{"mostly ASCII", book, 40001}, Book{"mostly Chinese", chinese, 30000}}) {
    TempDir dir;
    const Read want = read_book(dir, "\xEF\xBB\xBF" + b.text);
    ASSERT_EQ(want.lines.size(), b.records) << b.what;
    for (bool big_endian : {false, true}) {
      const Read r =
          read_book(dir, (big_endian ? "\xFE\xFF" : "\xFF\xFE") + utf16(b.text, big_endian));
      EXPECT_EQ(r.form.encoding, FileEncoding::utf16) << b.what;
      EXPECT_EQ(r.lines, want.lines) << b.what;
      EXPECT_EQ(r.unreadable_at, 0u) << b.what;
    }
  }
}

TEST(Utf16GradeBook, AnUnpairedSurrogateCountsAsTwoBytesOfGbk) {
  const std::string lone = "\xED\xA0\xBD";  // D83D, as the reader carries it
  std::string fifteen;
  for (int i = 0; i < 15; ++i) fifteen += lone;
  EXPECT_EQ(gbk_length(fifteen + "a", true), 31u);
  EXPECT_TRUE(name_fits(FileEncoding::utf16, fifteen + "a"));
  EXPECT_FALSE(name_fits(FileEncoding::utf16, fifteen + lone));
  // In a UTF-8 file the same bytes are no character: one byte each.
  EXPECT_EQ(gbk_length(fifteen + "a"), 46u);
  EXPECT_FALSE(name_fits(FileEncoding::utf8, fifteen + "a"));
  EXPECT_EQ(name_padding(FileEncoding::utf16, lone), 2u);
}

// out.dat in the list's UTF-16, its mark from U+FEFF, every name as it was.
TEST(Utf16GradeBook, CopiedToOutDatInItsOwnUtf16) {
  TempDir dir;
  for (bool big_endian : {false, true}) {
    const std::string lone = big_endian ? std::string("\xDC\x00", 2) : std::string("\x00\xDC", 2);
    const std::string mark = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    dir.write("out.txt",
              mark + utf16("1\tx", big_endian) + lone + utf16("y\t2\t3\r\n4 张 5 6", big_endian));
    const std::string path = (dir / "out.txt").string();
    auto list = load_book(path.c_str());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->k(), 2u);
    ASSERT_TRUE(write_modified_copy((dir / "out.dat").c_str(), *list, list->k(), {}, kUtf8Bom));
    EXPECT_EQ(dir.read("out.dat"), mark + utf16("1  x", big_endian) + lone +
                                       utf16("y  2.0  3\n4  张  5.0  6\n", big_endian));
  }
}

}  // namespace
