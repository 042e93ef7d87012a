#include "text/gbk_to_utf8.h"
#include "text/utf8_to_gbk.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "text/utf8.h"
#include "support/gbk.h"

namespace {

using namespace std::string_literals;

const std::string kFffd = "\uFFFD";

std::string shown(std::string_view gbk_bytes) {
  encoding::GbkToUtf8 c;
  std::string out;
  c.convert(gbk_bytes, out);
  return out;
}

// Feeds `pieces` one after another, then ends the input.
std::string typed(const std::vector<std::string>& pieces) {
  encoding::Utf8ToGbk c;
  std::string out;
  for (const std::string& p : pieces) c.feed(p, out);
  c.finish(out);
  return out;
}

std::string hex(std::string_view bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    static const char kHex[] = "0123456789abcdef";
    s += kHex[c >> 4];
    s += kHex[c & 15];
    s += ' ';
  }
  return s;
}

TEST(Utf8Prefix, SequencesAndWhereTheyStop) {
  struct Case {
    std::string bytes;
    std::size_t length;
    Utf8Kind kind;
  } cases[] = {
      {"a", 1, Utf8Kind::whole},
      {"\0"s, 1, Utf8Kind::whole},
      {"\u00e9x", 2, Utf8Kind::whole},
      {"\u5f20", 3, Utf8Kind::whole},
      {"\U0001F600", 4, Utf8Kind::whole},
      {"\U0010FFFF", 4, Utf8Kind::whole},
      {"\xE5", 1, Utf8Kind::cut},
      {"\xE5\xBC", 2, Utf8Kind::cut},
      {"\xF0\x9F\x98", 3, Utf8Kind::cut},
      {"\xE5\xBC ", 2, Utf8Kind::ill_formed},
      {"\x80", 1, Utf8Kind::ill_formed},
      {"\xBF", 1, Utf8Kind::ill_formed},
      {"\xC0\xAF", 1, Utf8Kind::ill_formed},          // overlong
      {"\xC1", 1, Utf8Kind::ill_formed},              // overlong, even cut
      {"\xE0\x80\x80", 1, Utf8Kind::ill_formed},      // overlong
      {"\xED\xA0\x80", 1, Utf8Kind::ill_formed},      // surrogate
      {"\xF4\x90\x80\x80", 1, Utf8Kind::ill_formed},  // past U+10FFFF
      {"\xF5", 1, Utf8Kind::ill_formed},
      {"\xFF", 1, Utf8Kind::ill_formed},
      {"\xF0\x9F\x98\x41", 3, Utf8Kind::ill_formed},
  };
  for (const Case& c : cases) {
    Utf8Prefix p = utf8_prefix(c.bytes);
    EXPECT_EQ(p.length, c.length) << hex(c.bytes);
    EXPECT_EQ(p.kind, c.kind) << hex(c.bytes);
  }
}

TEST(GbkToUtf8, ConvertsTextAndReplacesEachBadByte) {
  struct Case {
    std::string gbk;
    std::string utf8;
  } cases[] = {
      {"", ""},
      {"ab 1.0\t\n\r\0"s, "ab 1.0\t\n\r\0"s},
      {gbk("张三 菜单！■□"), "张三 菜单！■□"},
      {"a\xFF"
       "b",
       "a" + kFffd + "b"},
      {"\xFF\xFF" + gbk("张"), kFffd + kFffd + "张"},
      {"c\x81", "c" + kFffd},      // lead byte at the end
      {"\x81\t1", kFffd + "\t1"},  // lead byte before an ASCII byte
      {"\x81"
       "85.0",
       kFffd + "85.0"},              // digits are no trail bytes
      {"\x81\x7F", kFffd + "\x7F"},  // 0x7F is no trail byte
      {"\xFE\xFF", kFffd + kFffd},
      // Codes that code page 936 maps into the Private Use Area.
      {"\xAA\xA1\xA1\x40\xFE\xA0", "\uE000\uE4C6\uE864"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(c.gbk), c.utf8) << hex(c.gbk);
}

TEST(GbkToUtf8, AppendsAndGoesOnAfterEachCall) {
  encoding::GbkToUtf8 c;
  std::string out = "x";
  c.convert("\x81", out);
  c.convert(gbk("李"), out);
  EXPECT_EQ(out, "x" + kFffd + "李");
}

// What iconv makes of `gbk` on its own, converting as far as it can and,
// where it stops, taking a code of code page 936's private use as its
// character and any other byte as U+FFFD: the table must say the same.
std::string iconv_reference(std::string_view gbk) {
  iconv_t cd = iconv_open("UTF-8", "GBK");
  std::string out;
  while (!gbk.empty()) {
    char buf[4096];
    char* src = const_cast<char*>(gbk.data());
    std::size_t left = gbk.size();
    char* dst = buf;
    std::size_t room = sizeof buf;
    std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, dst);
    gbk.remove_prefix(gbk.size() - left);
    if (r == static_cast<std::size_t>(-1) && errno == E2BIG) continue;
    if (gbk.empty()) break;
    char16_t pua = gbk.size() >= 2 ? private_use_of(static_cast<unsigned char>(gbk[0]),
                                                    static_cast<unsigned char>(gbk[1]))
                                   : char16_t{0};
    if (pua != 0) {
      char bytes[kMaxUtf8Bytes];
      out.append(bytes, utf8_encode(pua, bytes));
      gbk.remove_prefix(2);
    } else {
      out += kFffd;
      gbk.remove_prefix(1);
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

// `text` converted by `c` into a string, in pieces, as the console converts
// its texts; at a plain buffer, as a name is converted into its line, it
// must come out the same.
std::string converted(encoding::GbkToUtf8& c, std::string_view text) {
  std::string got;
  c.convert(text, got);
  std::string flat(encoding::GbkToUtf8::kRoomPerByte * (text.size() + 1), '\0');
  flat.resize(static_cast<std::size_t>(c.convert(text, flat.data()) - flat.data()));
  EXPECT_EQ(flat, got) << "at a plain buffer";
  return got;
}

TEST(GbkToUtf8, SaysWhatIconvSaysOfAnyBytes) {
  std::mt19937 random(5);
  auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  encoding::GbkToUtf8 c;
  for (int round = 0; round < 300; ++round) {
    // Mostly ASCII and pairs, with lone high bytes, every trail byte and
    // runs long enough to cross the converter's pieces.
    std::string text;
    for (unsigned n = below(round % 10 == 0 ? 20000 : 200); n > 0; --n) {
      switch (below(5)) {
        case 0:
        case 1:
          text += static_cast<char>(below(128));
          break;
        case 2:
          text += static_cast<char>(0x81 + below(126));
          text += static_cast<char>(0x40 + below(191));
          break;
        case 3:
          text += static_cast<char>(0x80 + below(128));
          break;
        default:
          text += static_cast<char>(0x80 + below(128));
          text += static_cast<char>(below(256));
      }
    }
    const std::string got = converted(c, text);
    const std::string want = iconv_reference(text);
    if (got == want) continue;
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    FAIL() << "round " << round << ": output differs from byte " << at << " on, after "
           << hex(want.substr(at > 12 ? at - 12 : 0, 12));
  }
}

// ASCII runs of every length around the wide copy's 8 and 16 bytes, and
// around the converter's pieces of 4096, each followed by what stops it: the
// same as iconv in each of the three forms.
TEST(GbkToUtf8, AsciiRunsOfEveryLengthSayWhatIconvSays) {
  const std::string after[] = {"",
                               gbk("张"),
                               "\x81",
                               "\x80",
                               "\xFF",
                               "\x81"
                               "a",
                               gbk("李") + "tail"};
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 40; ++n) lengths.push_back(n);
  for (std::size_t n = 4080; n <= 4100; ++n) lengths.push_back(n);
  encoding::GbkToUtf8 c;
  for (const std::string& before : {std::string(), gbk("张")}) {
    for (std::size_t n : lengths) {
      for (const std::string& a : after) {
        std::string text = before;
        for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('!' + i % 90);
        text += a;
        EXPECT_EQ(converted(c, text), iconv_reference(text)) << n << " bytes before " << hex(a);
      }
    }
  }
}

// Runs of characters that come back again and again, as a heading after
// every record, whole or cut, followed by anything: the same as iconv.
TEST(GbkToUtf8, RepeatedRunsSayWhatIconvSays) {
  std::mt19937 random(8);
  auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  for (int round = 0; round < 300; ++round) {
    std::string run;
    for (unsigned n = 6 + below(14); n > 0; --n) {
      run += static_cast<char>(0x81 + below(126));
      if (below(8) != 0) run += static_cast<char>(0x40 + below(191));
    }
    std::string text;
    for (unsigned n = 2 + below(30); n > 0; --n) {
      text += below(4) == 0 ? run.substr(0, below(static_cast<unsigned>(run.size()) + 1)) : run;
      switch (below(4)) {
        case 0:
          text += "\n\t";
          break;
        case 1:
          text += static_cast<char>(0x40 + below(191));
          break;
        case 2:
          text += static_cast<char>(0x80 + below(128));
          break;
        default:
          break;
      }
    }
    encoding::GbkToUtf8 c;
    std::string got;
    c.convert(text, got);
    ASSERT_EQ(got, iconv_reference(text)) << "round " << round;
  }
}

TEST(Utf8ToGbk, ConvertsAndTurnsWhatCannotBeSavedIntoNul) {
  struct Case {
    std::string utf8;
    std::string gbk;
  } cases[] = {
      {"", ""},
      {"Bob 85.5\t\n\r\v\f", "Bob 85.5\t\n\r\v\f"},
      {"张三 李四光\n", gbk("张三 李四光\n")},
      {"\0"s, "\0"s},
      {"a\xFF"
       "b",
       "a\0b"s},
      {"\x80\x80", "\0\0"s},
      {"\xC0\xAF", "\0\0"s},
      {"\xED\xA0\x80", "\0\0\0"s},
      {"\xE5\xBC \xE5\xBC\n", "\0 \0\n"s},   // a cut character never takes the whitespace
      {"张\U0001F600", gbk("张") + "\0"s},   // an emoji: no GBK form
      {"\u0e01x", "\0x"s},                   // Thai: no GBK form
      {"\xE5\xBC", "\0"s},                   // cut by the end of input
      {"\uE000\uE864", "\xAA\xA1\xFE\xA0"},  // code page 936's private use
      {"\uE865", "\0"s},                     // beyond it
  };
  for (const Case& c : cases) EXPECT_EQ(typed({c.utf8}), c.gbk) << hex(c.utf8);
}

// However the input is cut into pieces, the result is that of one piece.
TEST(Utf8ToGbk, EverySplitGivesTheSameBytes) {
  const std::string text = "1 张三\U0001F600\xFFé\n\xE5\xBC 李";
  const std::string whole = typed({text});
  ASSERT_EQ(whole, "1 " + gbk("张三") + "\0\0"s + gbk("é") + "\n\0 "s + gbk("李"));
  for (std::size_t i = 0; i <= text.size(); ++i) {
    for (std::size_t j = i; j <= text.size(); ++j) {
      EXPECT_EQ(typed({text.substr(0, i), text.substr(i, j - i), text.substr(j)}), whole)
          << "split at " << i << " and " << j;
    }
  }
  std::vector<std::string> bytes;
  for (char c : text) bytes.emplace_back(1, c);
  EXPECT_EQ(typed(bytes), whole);
}

TEST(Utf8ToGbk, CutCharacterAddsNothingUntilComplete) {
  encoding::Utf8ToGbk c;
  std::string out;
  c.feed("a\xE5", out);
  EXPECT_EQ(out, "a");
  c.feed("\xBC", out);
  EXPECT_EQ(out, "a");
  c.feed("\xA0", out);
  // Built by append: g++ 12 at -O2 warns falsely on "a" + std::string.
  std::string want = "a";
  want += gbk("张");
  EXPECT_EQ(out, want);
  c.finish(out);
  EXPECT_EQ(out, want) << "nothing was kept back";
}

// The Windows console's side: GBK to UTF-16 for WriteConsoleW and UTF-16
// from ReadConsoleW to GBK, each through UTF-8, whatever the code page.
TEST(ConsoleUtf16, GbkTextShownAsUtf16) {
  struct Case {
    std::string gbk;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {gbk("\t全部的学生信息：\n1001\t张三\t85.0"), u"\t全部的学生信息：\n1001\t张三\t85.0"},
      {gbk("■□") + "\xFF" + gbk("€"), u"■□\uFFFD€"},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_to_utf16(shown(c.gbk)), c.utf16) << hex(c.gbk);
  EXPECT_EQ(utf8_to_utf16("\U0001F600\U0010FFFF"), u"\U0001F600\U0010FFFF");
  EXPECT_EQ(utf8_to_utf16("a\xE5\xBCx\x80\xF0\x9F"), u"a\uFFFDx\uFFFD\uFFFD");
}

TEST(ConsoleUtf16, TypedUtf16ToGbkRefusesWhatGbkCannotHold) {
  struct Case {
    std::u16string utf16;
    std::string gbk;
  } cases[] = {
      {u"", ""},
      {u"1001 张三\r\n", gbk("1001 张三\r\n")},
      {u"\u3000é", gbk("\u3000é")},
      {u"张\U0001F600", gbk("张") + "\0"s},       // a pair, and no GBK form
      {u"a\xD83D", "a\0"s},                       // a lone first half
      {std::u16string{u'\xDE00', u'b'}, "\0b"s},  // a lone second half
      {u"\u0e01x", "\0x"s},
  };
  for (const Case& c : cases) {
    std::string utf8 = utf16_to_utf8(c.utf16);
    EXPECT_EQ(typed({utf8}), c.gbk) << hex(utf8);
  }
  EXPECT_EQ(utf16_to_utf8(u"\U0001F600\u00e9\u5f20"), "\U0001F600\u00e9\u5f20");
}

}  // namespace
