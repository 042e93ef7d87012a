// A grade book saved as UTF-8, read through the reader and its values:
// the encoding is decided once from the file's start, a byte-order mark is
// no part of the first record, a name may take up to 62 bytes when it is
// at most 31 once in GBK, and names keep their bytes, out.dat included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/record_reader.h"
#include "support/gbk.h"
#include "support/loaded_book.h"
#include "support/temp_dir.h"

namespace {

struct Loaded {
  FileForm form;
  std::vector<std::string> names;
  std::size_t unreadable_at = 0;
};

// The grade book `bytes` as the look-ups load it, and, as a check of
// the reader that streams it, the same names in the same order.
Loaded load(const std::string& bytes) {
  TempDir dir;
  dir.write("out.txt", bytes);
  const std::string path = (dir / "out.txt").string();
  auto list = load_book(path.c_str());
  EXPECT_TRUE(list);
  if (!list) return {};
  Loaded l{list->form, {}, list->unreadable_at};
  for (std::size_t i = 0; i < list->k(); ++i) l.names.emplace_back(list->name(i));

  auto reader = RecordReader::open(path.c_str());
  EXPECT_TRUE(reader);
  EXPECT_EQ(reader->form().encoding, l.form.encoding);
  EXPECT_EQ(reader->form().bom, l.form.bom);
  std::vector<std::string> streamed;
  student batch[3];
  while (std::size_t n = reader->read(batch, 3)) {
    for (std::size_t i = 0; i < n; ++i) streamed.emplace_back(batch[i].name());
  }
  EXPECT_EQ(streamed, l.names);
  EXPECT_EQ(reader->unreadable(), l.unreadable_at != 0);
  return l;
}

const std::string kBom = "\xEF\xBB\xBF";
const std::string kNotepadBook = "1001  张三  85.5  20240101\r\n1002  李四  92.0  20240102\r\n";

std::string repeat(std::string_view s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

TEST(Utf8GradeBook, ByteOrderMarkIsSkippedBeforeTheFirstRecord) {
  for (const std::string& book : {kBom + kNotepadBook, kBom + "7  a  60.0  3\n"}) {
    Loaded l = load(book);
    EXPECT_EQ(l.form.encoding, FileEncoding::utf8);
    EXPECT_TRUE(l.form.bom);
    EXPECT_EQ(l.unreadable_at, 0u);
    ASSERT_FALSE(l.names.empty());
    EXPECT_TRUE(l.names[0] == "张三" || l.names[0] == "a") << l.names[0];
  }
}

TEST(Utf8GradeBook, ByteOrderMarkAloneHoldsNoRecord) {
  Loaded l = load(kBom);
  EXPECT_TRUE(l.form.bom);
  EXPECT_TRUE(l.names.empty());
  EXPECT_EQ(l.unreadable_at, 0u);
}

TEST(Utf8GradeBook, WithoutTheMarkNamesReadAsTheyStand) {
  Loaded l = load(kNotepadBook);
  EXPECT_EQ(l.form.encoding, FileEncoding::utf8);
  EXPECT_FALSE(l.form.bom);
  EXPECT_EQ(l.names, (std::vector<std::string>{"张三", "李四"}));
}

// 15 Chinese characters and a letter: 31 bytes in GBK, 46 in UTF-8.
TEST(Utf8GradeBook, NameLimitCountsGbkBytes) {
  const std::string longest = repeat("张", 15) + "a";
  Loaded fits = load(kNotepadBook + "3  " + longest + "  1.0  1\n");
  EXPECT_EQ(fits.unreadable_at, 0u);
  ASSERT_EQ(fits.names.size(), 3u);
  EXPECT_EQ(fits.names[2], longest);

  // Record 3 is 32 bytes once in GBK.
  Loaded over = load(kNotepadBook + "3  " + longest + "b  1.0  1\n4  d  1.0  1\n");
  EXPECT_EQ(over.unreadable_at, 3u);
  EXPECT_EQ(over.names.size(), 2u);

  // A long name token is refused without reading on: 63 bytes are past
  // the limit whatever follows.
  Loaded endless = load(kNotepadBook + "3  " + std::string(200000, 'x'));
  EXPECT_EQ(endless.unreadable_at, 3u);
}

// Names longer than a record's own field, in a file of many reader blocks:
// each stays right after the reader has moved on, in the list and in the
// stream.
TEST(Utf8GradeBook, LongNamesStayRightThroughALargeFile) {
  const std::string han[] = {"张", "李", "王", "赵", "欧"};
  std::string book;
  std::vector<std::string> want;
  for (int i = 0; book.size() < (3u << 20); ++i) {
    std::string name = repeat(han[i % 5], 14) + std::to_string(10 + i % 90);
    book += std::to_string(i) + "  " + name + "  1.0  1\r\n";
    want.push_back(std::move(name));
  }
  Loaded l = load(book);
  EXPECT_EQ(l.form.encoding, FileEncoding::utf8);
  EXPECT_EQ(l.unreadable_at, 0u);
  EXPECT_TRUE(l.names == want);
}

// Bytes after the first 64 KiB that are not UTF-8 leave the decision as
// it was; the name keeps them.
TEST(Utf8GradeBook, DecisionHoldsForTheWholeFile) {
  std::string book = kNotepadBook;
  while (book.size() < kEncodingProbeBytes) book += "7  a     60.0  3\r\n";
  const std::string gbk_name = gbk("王五");
  Loaded l = load(book + "9  " + gbk_name + "  1.0  1\r\n");
  EXPECT_EQ(l.form.encoding, FileEncoding::utf8);
  EXPECT_EQ(l.unreadable_at, 0u);
  EXPECT_EQ(l.names.back(), gbk_name);
}

TEST(Utf8GradeBook, ModifiedCopyHasTheMarkAndTheNamesAsTheyStand) {
  TempDir dir;
  const std::string book = kBom + kNotepadBook + "3  \U0001F600\xFF  1.0  1\n";
  dir.write("out.txt", book);
  auto list = load_book((dir / "out.txt").c_str());
  ASSERT_TRUE(list);
  ASSERT_EQ(list->k(), 3u);
  ASSERT_TRUE(write_modified_copy((dir / "out.dat").c_str(), *list, list->k(), {}, kUtf8Bom));
  EXPECT_EQ(
      dir.read("out.dat"),
      kBom + "1001  张三  85.5  20240101\n1002  李四  92.0  20240102\n3  \U0001F600\xFF  1.0  1\n");
}

}  // namespace
