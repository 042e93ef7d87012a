// How the encoding of out.txt is decided from its start, and what a name
// may be in each encoding.
#include "records/file_encoding.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "support/gbk.h"

namespace {

// A row pairs the bytes a file begins with and the form that detect_file_form must give for them.
struct DetectCase {
  const char* what;
  // Owned, not a view: many rows are joined from temporaries, and the bytes are read only later,
  // in expect_forms.
  std::string start;
  // True when the file has nothing beyond `start`. A character cut at the end is then damage and
  // gives gbk, as with E5 BC after two_chinese. When false, the same cut may be just the edge of
  // the probe and does not rule out utf8.
  bool whole;
  FileEncoding encoding;
  // Expected only when EF BB BF stands at offset 0. The same three bytes after a first record do
  // not count as a mark.
  bool bom;
};

// 64 KiB of one ASCII record after another, for the cases at the probe's end.
std::string ascii_filler(std::size_t size) {
  std::string s;
  while (s.size() + 16 <= size) s += "7  a     60.0  3\n";
  s.append(size - s.size(), ' ');
  return s;
}

// Takes a span so that tables of different lengths can share it. The checks are EXPECT, so one
// wrong row does not hide the rows after it, and `what` tells which row failed.
void expect_forms(std::span<const DetectCase> cases) {
  for (const DetectCase& c : cases) {
    FileForm f = detect_file_form(c.start, c.whole);
    EXPECT_EQ(f.encoding, c.encoding) << c.what;
    EXPECT_EQ(f.bom, c.bom) << c.what;
  }
}

// A mark decides for utf8 at once, even before GBK bytes. Without one, utf8 needs well-formed
// bytes within the probe and more Chinese characters than other characters of three or four bytes.
// One against one emoji is a tie and stays gbk, as plain ASCII does.
TEST(FileEncoding, DecidedFromTheStartOfTheFile) {
  const std::string two_chinese = "1001  张三  85.5  20240101\r\n";  // UTF-8
  // Fills the probe exactly, so whatever is appended lies past it. For the cut character,
  // two_chinese.size() + 2 bytes are dropped from the front: the Chinese line and E5 BC then end
  // right at the probe's edge, and A0 falls outside.
  const std::string probe = ascii_filler(kEncodingProbeBytes);
  // A literal ending in a hex escape is closed before a following digit, because \xBF1 would be
  // read as one longer escape.
  const DetectCase cases[] = {
      {"empty", "", true, FileEncoding::gbk, false},
      {"ASCII only", "1  a  60.0  3\n7  b  1.0  1\n", true, FileEncoding::gbk, false},
      {"byte-order mark alone", "\xEF\xBB\xBF", true, FileEncoding::utf8, true},
      {"byte-order mark before ASCII",
       "\xEF\xBB\xBF"
       "1  a  60.0  3\r\n",
       true, FileEncoding::utf8, true},
      {"byte-order mark wins over GBK bytes", "\xEF\xBB\xBF" + gbk("1  张三  60.0  3\n"), true,
       FileEncoding::utf8, true},
      {"two Chinese characters", two_chinese, true, FileEncoding::utf8, false},
      {"one Chinese character", "1  张  85.5  1\n", true, FileEncoding::utf8, false},
      {"an emoji as many as the Chinese characters", "1  张\U0001F600  85.5  1\n", true,
       FileEncoding::gbk, false},
      {"two-byte sequences do not count", "1  éèêë  85.5  1\n", true, FileEncoding::gbk, false},
      {"two-byte sequences do not outweigh a Chinese character", "1  éèêë张  85.5  1\n", true,
       FileEncoding::utf8, false},
      {"GBK names", gbk("1  张三  85.5  1\n2  李四  60.0  2\n"), true, FileEncoding::gbk, false},
      // 郑伟 and 谢霞 in GBK are D6 A3 CE B0 and D0 BB CF BC: valid two-byte UTF-8.
      {"GBK names that form two-byte UTF-8", gbk("1  郑伟  90.0  1\n2  谢霞  80.0  2\n"), true,
       FileEncoding::gbk, false},
      {"a byte that is not UTF-8 among Chinese characters", two_chinese + "\xFF", true,
       FileEncoding::gbk, false},
      {"a character cut by the end of the file", two_chinese + "\xE5\xBC", true, FileEncoding::gbk,
       false},
      {"a character cut by the end of the probe",
       two_chinese + probe.substr(two_chinese.size() + 2) + "\xE5\xBC\xA0", false,
       FileEncoding::utf8, false},
      {"bytes after the probe are not looked at", two_chinese + probe + "\xFF\xFF", true,
       FileEncoding::utf8, false},
      {"Chinese characters only after the probe", probe + two_chinese, true, FileEncoding::gbk,
       false},
      {"the mark only at the start", "1  a  60.0  3\n\xEF\xBB\xBF", true, FileEncoding::gbk, false},
  };
  expect_forms(cases);
}

// Small books of each kind: UTF-8 ones that a teacher saves from an editor,
// and GBK ones whose bytes happen to be well-formed UTF-8.
TEST(FileEncoding, ChineseTextOutweighsOtherScripts) {
  // Kana, CJK punctuation and full-width forms add to the Chinese side, but only if at least one
  // ideograph is present: 张、Ａ—— is three against two and gives utf8, while さくら alone gives gbk.
  // The counted ideographs are 3400 to 4DBF and 4E00 to 9FFF, both ends included, so the rows sit
  // on these ends and just past them.
  const DetectCase cases[] = {
      // E1 AF B9 E2 B4 BA: a Batak and a Tifinagh letter, then B4 BA.
      {"GBK 岑光春", gbk("1  岑光春  85.5  1\n"), true, FileEncoding::gbk, false},
      {"GBK 岑光春 then a name of two-byte UTF-8", gbk("1  岑光春  85.5  1\n2  郑伟  60.0  2\n"),
       true, FileEncoding::gbk, false},
      {"UTF-8 names with an emoji and a dash",
       "1  张三\U0001F600  85.5  1\n2  李四\u2014王  60.0  2\n", true, FileEncoding::utf8, false},
      {"UTF-8 names with circled numbers", "1  张三\u2460  85.5  1\n2  张三\u2461  60.0  2\n", true,
       FileEncoding::utf8, false},
      {"CJK punctuation and full-width forms count with the characters",
       "1  张\u3001\uFF21\u2014\u2014  85.5  1\n", true, FileEncoding::utf8, false},
      {"a Japanese name: kana and one kanji", "1  さくら子  85.5  1\n", true, FileEncoding::utf8,
       false},
      {"kana without a kanji", "1  さくら  85.5  1\n", true, FileEncoding::gbk, false},
      {"full-width letters without a Chinese character", "1  \uFF21\uFF22  85.5  1\n", true,
       FileEncoding::gbk, false},
      {"Thai names", "1  \u0E2A\u0E21\u0E0A\u0E32\u0E22  85.5  1\n", true, FileEncoding::gbk,
       false},
      {"one Chinese character among more letters of other scripts", "1  张\u0E2A\u0E21  85.5  1\n",
       true, FileEncoding::gbk, false},
      {"the first of extension A", "1  \u3400  85.5  1\n", true, FileEncoding::utf8, false},
      {"the last of extension A", "1  \u4DBF  85.5  1\n", true, FileEncoding::utf8, false},
      {"after extension A: a hexagram", "1  \u4DC0  85.5  1\n", true, FileEncoding::gbk, false},
      {"the first unified ideograph", "1  \u4E00  85.5  1\n", true, FileEncoding::utf8, false},
      {"the last unified ideograph", "1  \u9FFF  85.5  1\n", true, FileEncoding::utf8, false},
      {"after them: a Yi syllable", "1  \uA000  85.5  1\n", true, FileEncoding::gbk, false},
      {"an ideograph of extension B is another character", "1  \U00020000  85.5  1\n", true,
       FileEncoding::gbk, false},
      {"an ideograph cut by the end of the probe is not counted",
       std::string(kEncodingProbeBytes - 2, ' ') + "\xE5\xBC\xA0", true, FileEncoding::gbk, false},
  };
  expect_forms(cases);
}

// The names here are UTF-8, and gbk_length gives the bytes they would take in GBK. It has an
// answer for malformed names too: 张 with a cut E5 BC is 2 + 1 + 1 = 4.
TEST(FileEncoding, NameLengthOnceInGbk) {
  const struct {
    std::string name;
    std::size_t gbk;
  } cases[] = {
      {"abc", 3},
      {"张三", 4},
      {"a€", 2},          // the euro sign is one byte in GBK
      {"\U0001F600", 2},  // one GBK cannot hold counts as two
      {"\u0e01", 2},      // so does a Thai letter
      {"a\xFF"
       "b",
       3},                    // a byte that is not UTF-8 counts as one
      {"张\xE5\xBC", 4},      // and so does each byte of a cut character
      {"\xC2\x85\u202E", 4},  // C1 controls and overrides are characters too
  };
  for (const auto& c : cases) EXPECT_EQ(gbk_length(c.name), c.gbk) << c.name;
}

// A name in a UTF-8 file must pass two limits: 31 bytes once in GBK, and 62 bytes as it stands.
// The rows cross one limit at a time, so that neither can be dropped unnoticed.
TEST(FileEncoding, NameLimitIs31BytesOnceInGbk) {
  // 45 bytes of UTF-8 but 30 of GBK: one letter more reaches 31 exactly, one more character makes
  // 32.
  std::string han15;
  for (int i = 0; i < 15; ++i) han15 += "张";
  // Counts as 30 in GBK at two per emoji, and already takes 60 bytes of UTF-8.
  std::string emoji15;
  for (int i = 0; i < 15; ++i) emoji15 += "\U0001F600";
  // Only 20 bytes of GBK but 60 of UTF-8, so the last two rows test the 62-byte limit alone.
  std::string euro20;
  for (int i = 0; i < 20; ++i) euro20 += "€";
  const struct {
    const char* what;
    std::string name;
    // For a GBK file the bytes of `name` are counted as they stand, without conversion. That is
    // why 15 Chinese characters and a letter, 46 bytes here, do not fit there.
    bool in_gbk_file, in_utf8_file;
  } cases[] = {
      {"31 ASCII bytes", std::string(31, 'a'), true, true},
      {"32 ASCII bytes", std::string(32, 'a'), false, false},
      {"15 Chinese characters and a letter: 46 bytes of UTF-8", han15 + "a", false, true},
      {"16 Chinese characters", han15 + "张", false, false},
      {"15 characters GBK cannot hold and a letter: 61 bytes", emoji15 + "a", false, true},
      {"15 of them and two letters", emoji15 + "ab", false, false},
      {"62 bytes that are 22 bytes of GBK", euro20 + "ab", false, true},
      {"63 bytes that are 21 bytes of GBK", euro20 + "€", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(name_fits(FileEncoding::gbk, c.name), c.in_gbk_file) << c.what;
    EXPECT_EQ(name_fits(FileEncoding::utf8, c.name), c.in_utf8_file) << c.what;
  }
}

// The padding fills a name up to four bytes of GBK, the width of two Chinese characters, and is
// zero once that is reached.
TEST(FileEncoding, NamePaddedAsInGbk) {
  EXPECT_EQ(name_padding(FileEncoding::gbk, "a"), 3u);
  EXPECT_EQ(name_padding(FileEncoding::gbk, gbk("张")), 2u);
  EXPECT_EQ(name_padding(FileEncoding::gbk, gbk("张三")), 0u);
  EXPECT_EQ(name_padding(FileEncoding::utf8, "a"), 3u);
  // Counted in GBK, not in the three bytes held: 4 - 2 = 2, where the UTF-8 length would leave 1.
  // Both encodings thus pad the same name alike.
  EXPECT_EQ(name_padding(FileEncoding::utf8, "张"), 2u);
  EXPECT_EQ(name_padding(FileEncoding::utf8, "张a"), 1u);
  EXPECT_EQ(name_padding(FileEncoding::utf8, "张三"), 0u);
  // Four bytes of UTF-8, yet it counts as two, like any character GBK cannot hold.
  EXPECT_EQ(name_padding(FileEncoding::utf8, "\U0001F600"), 2u);
}

}  // namespace
