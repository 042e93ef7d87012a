// Each record's values as the look-ups and the modify take them from the
// reader: its number, as compared with a typed one, its name, its record
// and the out.dat written from it, the same as the general reader makes of
// the file, however far apart a record's tokens lie and whatever form its
// numbers take.
#include "support/loaded_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/number_text.h"
#include "records/record_format.h"
#include "records/record_parsers.h"
#include "support/gbk.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace {

// What the general reader makes of `text`, record after record.
std::vector<student> read_general(std::string_view text) {
  std::vector<student> out;
  while (true) {
    Parsed p = parse_general(text, true);
    if (p.status != ParseStatus::record) return out;
    out.push_back(p.rec);
    text.remove_prefix(p.used);
  }
}

const std::string kFar(300, ' ');

TEST(RecordValues, AreWhatTheGeneralReaderReads) {
  const std::string books[] = {
      "1  a     1.0  1\n2  bb    2.5  2\n",
      // Tokens far apart: the name or the tokens are found by reading again.
      "1" + kFar + "far  3.0  3\n4  b" + kFar + "4.5  4\n5  c  5.0" + kFar + "5\n6  d  6.0  6",
      // Forms only the general reader takes, among plain records.
      "+7 e 0x1p3 7\r\n8\tf\t8.25\t08\n9g 9e1 9\n10  h  10.0  10\n",
      gbk("11  张三  85.5  20240101\n12  李四光  -0.05  -3\n"),
      std::string(5000, '\n') + "13  i  13.0  13\n" + std::string(5000, ' '),
      // Enough common records for the fast reader, which leaves their
      // numbers as tokens: numbers that are and are not their own text.
      "5  a  1.0  1\n-5  b  2.0  2\n0  c  3.0  3\n2147483647  d  4.0  4\n"
      "-2147483648  e  5.0  5\n50  f  6.0  6\n05  g  7.0  7\n-0  h  8.0  8\n"
      "55  i  9.0  9\n500  j  1.0  1\n",
  };
  for (const std::string& book : books) {
    SCOPED_TRACE(readable(book.substr(0, 80)));
    TempDir dir;
    dir.write("out.txt", book);
    auto list = load_book((dir / "out.txt").c_str());
    ASSERT_TRUE(list);
    const std::vector<student> want = read_general(book);
    ASSERT_EQ(list->k(), want.size());
    EXPECT_EQ(list->unreadable_at, 0u);
    std::string dat;
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(list->num(i), want[i].num()) << i;
      for (std::int32_t n : {want[i].num(), want[i].num() / 10, 0, 5, -5, 50}) {
        char text[kMaxIntChars];
        std::string_view key(text, static_cast<std::size_t>(put_int(text, n) - text));
        EXPECT_EQ(list->num_is(i, n, key), want[i].num() == n) << i << " " << key;
      }
      EXPECT_EQ(list->name(i), want[i].name()) << i;
      student s = list->record(i);
      EXPECT_EQ(s.name(), want[i].name()) << i;
      EXPECT_EQ(s.num(), want[i].num()) << i;
      EXPECT_EQ(s.score(), want[i].score()) << i;
      EXPECT_EQ(s.time(), want[i].time()) << i;
      append_line(dat, kOutDatLine, i == 1 ? make_student(99, "x", 50, 9) : want[i]);
    }
    ASSERT_TRUE(
        write_modified_copy((dir / "out.dat").c_str(), *list, 1, make_student(99, "x", 50, 9)));
    EXPECT_EQ(dir.read("out.dat"), dat);
  }
}

TEST(RecordValues, StopAtTheFirstUnreadableRecord) {
  TempDir dir;
  std::string book = "1 a 1 1\n2 b 2 2\nx c 3 3\n";
  // Reading stops there, whatever follows.
  book += std::string(3 << 20, 'z');
  dir.write("out.txt", book);
  auto list = load_book((dir / "out.txt").c_str());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->k(), 2u);
  EXPECT_EQ(list->unreadable_at, 3u);
  EXPECT_EQ(list->name(1), "b");
}

}  // namespace
