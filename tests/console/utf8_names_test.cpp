// Names of a UTF-8 grade book as the console shows them (through GBK, with
// a mark for what it cannot or must not show), and typed names made UTF-8.
#include "console/utf8_names.h"

#include <gtest/gtest.h>

#include <string>

#include "support/gbk.h"

namespace {

// The number of marks matters as much as their place: a well-formed character that is not shown
// costs one mark whatever its length (C2 80 gives one), while bytes that are not UTF-8 cost one
// each (FF FE gives two).
TEST(Utf8Names, ShownThroughGbkWithAMarkForWhatCannotBeShown) {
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
    // One object shows every case, so a name cut inside a character must leave nothing behind for
    // the next.
    Utf8Names names(mark);
    for (const auto& c : cases) {
      std::string want;
      for (char ch : c.shown) want += ch == '#' ? mark : std::string(1, ch);
      // Text already in the output must survive, since show appends.
      std::string out = "before|";
      names.show(c.name, out);
      EXPECT_EQ(out, "before|" + want) << c.what << " with mark " << readable(mark);
    }
  }
}

TEST(Utf8Names, TypedNameMadeUtf8) {
  Utf8Names names("?");
  const struct {
    const char* what;
    // The GBK bytes of 郑伟, D6 A3 CE B0, are also well-formed UTF-8, yet must still be converted.
    std::string typed;  // GBK
    std::string utf8;
    // False once any byte was kept as typed, though the rest is still converted.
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
