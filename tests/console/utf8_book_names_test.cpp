// Names of a UTF-8 grade book as the console shows them (through GBK, with
// a mark for what it cannot or must not show), and typed names made UTF-8.
#include "console/utf8_book_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "text/gbk_to_utf8.h"
#include "text/utf8_to_gbk.h"
#include "text/utf8.h"
#include "support/gbk.h"

namespace {

TEST(Utf8BookNames, ShownThroughGbkWithAMarkForWhatCannotBeShown) {
  const struct {
    const char* what;
    std::string name;
    std::string shown;  // GBK, with # for the mark
  } cases[] = {
      {"ASCII", "Ab1", "Ab1"},
      {"Chinese", "张三", gbk("张三")},
      {"the euro sign", "a€", gbk("a€")},
      {"a character GBK cannot hold", "李四\U0001F600", gbk("李四") + "#"},
      {"a Thai letter", "\u0e01x", "#x"},
      {"each byte that is not UTF-8",
       "a\xFF\xFE"
       "b",
       "a##b"},
      {"a GBK name in a UTF-8 file", gbk("张三"), "####"},
      {"each byte of a cut character", "张\xE5\xBC", gbk("张") + "##"},
      {"each byte of an ill-formed one", "\xE5\xBCx", "##x"},
      {"an escape", "a\x1b]0;x\x07", "a#]0;x#"},
      {"a delete", "a\x7f", "a#"},
      {"C1 controls",
       "a\xC2\x80\xC2\x9B"
       "b\xC2\x9F",
       "a##b#"},
      {"right-to-left override", "ab\u202Ecd", "ab#cd"},
      {"every embedding and override", "\u202A\u202B\u202C\u202D\u202E", "#####"},
      {"every isolate", "\u2066\u2067\u2068\u2069", "####"},
      {"characters near them stay", "~\u00A4\u2025\u2026\u2030", gbk("~¤‥…‰")},
  };
  for (std::string mark : {"?", "\xFF"}) {
    Utf8BookNames names(mark);
    for (const auto& c : cases) {
      std::string want;
      for (char ch : c.shown) want += ch == '#' ? mark : std::string(1, ch);
      std::string out = "before|";
      names.show(c.name, out);
      EXPECT_EQ(out, "before|" + want) << c.what << " with mark " << readable(mark);
    }
  }
}

// What a name showed as when the whole of it went through the converter at
// once: each part not to be shown made a NUL first, as the converter makes
// one of what GBK cannot hold, and each NUL then the mark.
std::string shown_by_whole_conversion(std::string_view name, const std::string& mark) {
  std::string marked;
  while (!name.empty()) {
    Utf8Prefix p = utf8_prefix(name);
    std::u16string wide = utf8_to_utf16(name.substr(0, p.length));
    char32_t cp =
        wide.size() == 2 ? 0x10000 + ((wide[0] - 0xD800) << 10) + (wide[1] - 0xDC00) : wide[0];
    bool hidden = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) ||
                  (cp >= 0x2066 && cp <= 0x2069);
    if (p.kind != Utf8Kind::whole) {
      marked.append(p.length, '\0');
    } else if (hidden) {
      marked += '\0';
    } else {
      marked.append(name.substr(0, p.length));
    }
    name.remove_prefix(p.length);
  }
  encoding::Utf8ToGbk to_gbk;
  std::string converted;
  to_gbk.feed(marked, converted);
  std::string shown;
  for (char c : converted) shown += c == '\0' ? mark : std::string(1, c);
  return shown;
}

// Random names from pieces at every edge: ASCII runs longer than a word,
// controls, C1, bidirectional marks and their neighbours, GBK's and
// others' letters, emoji, bytes that are no UTF-8 and characters cut short.
class RandomNames {
 public:
  std::string next() {
    std::string name;
    ++round_;
    for (std::size_t n = count_(random_); n > 0; --n) {
      name += kPieces[pick_(random_)];
      // Some names get random bytes too, anywhere.
      if (round_ % 3 == 0 && n % 4 == 0) name += static_cast<char>(byte_(random_));
    }
    return name;
  }

 private:
  static inline const std::vector<std::string> kPieces = {"a",
                                                          "Zhang",
                                                          "abcdefghijklmnopq",
                                                          " ",
                                                          "~",
                                                          "\x7f",
                                                          "\x01",
                                                          "\x1b",
                                                          "\t",
                                                          "\xC2\x80",
                                                          "\xC2\x9F",
                                                          "\xC2\xA0",
                                                          "\u00A4",
                                                          "\u00B7",
                                                          "\u2014",
                                                          "\u2015",
                                                          "\u2025",
                                                          "\u2029",
                                                          "\u202A",
                                                          "\u202E",
                                                          "\u202F",
                                                          "\u2065",
                                                          "\u2066",
                                                          "\u2069",
                                                          "\u206A",
                                                          "€",
                                                          "张",
                                                          "三",
                                                          "郑伟",
                                                          "\u0e01",
                                                          "\u30FB",
                                                          "\uFF5E",
                                                          "\uE000",
                                                          "\uFFFD",
                                                          "\U0001F600",
                                                          "\U00020000",
                                                          "\xFF",
                                                          "\xFE",
                                                          "\x80",
                                                          "\xC0\xAF",
                                                          "\xED\xA0\x80",
                                                          "\xE0\x82\xB7",
                                                          "\xE5\xBC",
                                                          "\xF0\x9F\x98",
                                                          "\xF4\x90\x80\x80",
                                                          "\xC3"};
  std::mt19937 random_{12345};
  std::uniform_int_distribution<std::size_t> pick_{0, kPieces.size() - 1}, count_{0, 12};
  std::uniform_int_distribution<int> byte_{0, 255};
  int round_ = 0;
};

TEST(Utf8BookNames, ShownAsAWholeConversionShowsIt) {
  RandomNames random;
  for (std::string mark : {"?", "\xFF"}) {
    Utf8BookNames names(mark);
    for (int round = 0; round < 3000; ++round) {
      std::string name = random.next();
      std::string out = "before|";
      names.show(name, out);
      std::string want = "before|";
      want += shown_by_whole_conversion(name, mark);
      ASSERT_EQ(out, want) << "name " << ::testing::PrintToString(name) << " with mark "
                           << readable(mark);
    }
  }
}

// On a UTF-8 console a name is shown as the console showed its GBK text:
// the same bytes, the mark (a control byte there) where the GBK text has
// it; and what is shown as it is, is the name's own start.
TEST(Utf8BookNames, ShownInUtf8AsItsGbkTextWouldBe) {
  RandomNames random;
  const std::string mark = "\x1A";
  Utf8BookNames names(mark);
  Utf8BookNames fresh(mark);
  encoding::GbkToUtf8 to_utf8;
  for (int round = 0; round < 3000; ++round) {
    std::string name = random.next();
    std::string gbk_text;
    names.show(name, gbk_text);
    std::string want = "before|";
    to_utf8.convert(gbk_text, want);
    std::string out = "before|";
    names.show_utf8(name, out);
    ASSERT_EQ(out, want) << "name " << ::testing::PrintToString(name);
    std::size_t as_is = names.shown_as_is(name);
    ASSERT_EQ(out.substr(7, as_is), name.substr(0, as_is))
        << "name " << ::testing::PrintToString(name);
    if (out.find(mark) == std::string::npos && out.substr(7) == name) {
      ASSERT_EQ(as_is, name.size()) << "name " << ::testing::PrintToString(name);
    }
    // The check of a whole short name at once, its characters met before
    // or not, agrees.
    if (name.size() <= 16) {
      std::string padded = name + std::string(16, '\xBF');
      ASSERT_EQ(names.shown_whole(padded.data(), name.size()), as_is == name.size())
          << "name " << ::testing::PrintToString(name);
      ASSERT_EQ(fresh.shown_whole(padded.data(), name.size()), as_is == name.size())
          << "name " << ::testing::PrintToString(name);
    }
  }
}

// A UTF-16 file's unpaired surrogate, carried as the UTF-8 form of its code
// point, is one character that GBK cannot hold; in a UTF-8 file the same
// bytes are three that are not UTF-8.
TEST(Utf8BookNames, UnpairedSurrogateOfAUtf16FileShownAsOneCharacter) {
  const std::string name = "x\xED\xA0\xBDy\xED\xBF\xBF";
  Utf8BookNames utf16_names("#", true);
  Utf8BookNames utf8_names("#");
  std::string out;
  utf16_names.show(name, out);
  EXPECT_EQ(out, "x#y#");
  out.clear();
  utf16_names.show_utf8(name, out);
  EXPECT_EQ(out, "x#y#");
  EXPECT_EQ(utf16_names.shown_as_is(name), 1u);
  out.clear();
  utf8_names.show(name, out);
  EXPECT_EQ(out, "x###y###");
}

TEST(Utf8BookNames, TypedNameMadeUtf8) {
  Utf8BookNames names("?");
  const struct {
    const char* what;
    std::string typed;  // GBK
    std::string utf8;
    bool whole;
  } cases[] = {
      {"ASCII", "abc", "abc", true},
      {"Chinese", gbk("张三"), "张三", true},
      {"GBK names that look like UTF-8", gbk("郑伟"), "郑伟", true},
      {"a byte that starts no GBK character is kept",
       "a\xFF"
       "b",
       "a\xFF"
       "b",
       false},
      {"a lead byte without its trail is kept", gbk("张") + "\xD5", "张\xD5", false},
      {"a lead byte before a digit",
       "\xD5"
       "0",
       "\xD5"
       "0",
       false},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(names.from_console(c.typed, out), c.whole) << c.what;
    EXPECT_EQ(out, c.utf8) << c.what;
  }
}

}  // namespace
