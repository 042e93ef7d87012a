// A grade book's names on a UTF-8 console: every line shows exactly what
// the same line made for a GBK console shows there once converted, however
// the names are made and whatever follows them.
#include "operations/console_names.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "records/record_format.h"
#include "support/fake_console.h"
#include "support/gbk.h"
#include "support/records.h"

namespace {

// A UTF-8 console as the terminal one behaves: what it is given in UTF-8
// goes out with each byte it must not get replaced.
class Utf8FakeConsole : public FakeConsole {
 public:
  Utf8FakeConsole() : FakeConsole("", 1 << 20, Charset::utf8) {}
  void put(std::string_view text) override { out += utf8_console_shows_utf8(text); }
};

// What a UTF-8 console shows for what a GBK console was given, converted
// by the tests' own GBK (iconv's, with code page 936's private use): a
// character that must not be shown came as the GBK console's replacement,
// '?', which no name here holds, and is the UTF-8 console's.
std::string utf8_of_gbk_console(std::string_view gbk_text) {
  std::string shown = utf8_console_shows(gbk_text);
  std::string out;
  for (char c : shown) {
    if (c == '?') {
      out += "\xEF\xBF\xBD";
    } else {
      out += c;
    }
  }
  return out;
}

struct Name {
  const char* what;
  std::string bytes;
  float score = 85;
};

std::string times(int n, std::string_view s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// The lines of `names` in `layout`, made by ConsoleNames for `con`, one write.
std::string shown(FileEncoding encoding, Console& con, const std::vector<Name>& names,
                  const LineLayout& layout) {
  ConsoleNames console_names(FileForm{encoding, false}, con);
  std::vector<student> records;
  for (const Name& n : names) {
    EXPECT_EQ(n.bytes.find('?'), std::string::npos) << n.what;
    records.push_back(make_student(7, n.bytes, n.score, 3));
  }
  std::string lines;
  for (const student& s : records) {
    char line[ConsoleNames::kLineRoom];
    lines.append(line, console_names.put_line(line, layout, s));
  }
  console_names.write(lines);
  return lines;
}

void check_shown_as_gbk_lines(FileEncoding encoding, const std::vector<Name>& names) {
  const struct {
    const char* what;
    LineLayout layout;
  } layouts[] = {{"listing", kListingLine}, {"look-up", kLookupLine}, {"band", kBandLine}};
  for (const auto& l : layouts) {
    for (const Name& n : names) {
      FakeConsole gbk_console("");
      shown(encoding, gbk_console, {n}, l.layout);
      Utf8FakeConsole utf8_console;
      shown(encoding, utf8_console, {n}, l.layout);
      EXPECT_EQ(utf8_console.out, utf8_of_gbk_console(gbk_console.out)) << n.what << ", " << l.what;
    }
    // All in one write, the lines that need the console's conversion among
    // the others.
    FakeConsole gbk_console("");
    shown(encoding, gbk_console, names, l.layout);
    Utf8FakeConsole utf8_console;
    shown(encoding, utf8_console, names, l.layout);
    EXPECT_EQ(utf8_console.out, utf8_of_gbk_console(gbk_console.out)) << "all, " << l.what;
  }
}

TEST(ConsoleNamesOnUtf8Console, GbkBookShowsWhatItsGbkLinesShow) {
  const std::string zhang = gbk("张");
  check_shown_as_gbk_lines(
      FileEncoding::gbk,
      {
          {"ASCII", "Tom"},
          {"Chinese", gbk("张三")},
          {"a control byte in ASCII", "a\x1B]0;b"},
          {"control bytes around a character", "\x1B" + zhang + "\x7F"},
          {"a lead byte before a control byte", "\x81\x1B"},
          {"a lead byte ending the name", zhang + "\x81"},
          {"a pair that is no character", "\x81\x30" + zhang},
          {"bytes that start none", "\xFF\xFF" + zhang},
          {"the euro sign",
           "a\x80"
           "b"},
          {"31 bytes in UTF-8", times(10, zhang) + "a"},
          {"32 bytes in UTF-8", times(10, zhang) + "ab"},
          {"33 bytes in UTF-8", times(10, zhang) + "abc"},
          {"62 bytes in UTF-8", times(20, "\x80") + "ab"},
          {"63 bytes in UTF-8", times(21, "\x80")},
          {"93 bytes in UTF-8", times(31, "\x80")},
          {"a byte that starts none among euro signs", times(30, "\x80") + "\xFF"},
          {"control bytes among euro signs",
           std::string("\x1B").append(times(29, "\x80")).append("\x7F")},
          {"a lead byte ending euro signs", times(30, "\x80") + "\x81"},
          {"an infinite score after a lead byte", zhang + "\x81", kInf},
          {"an infinite score after a lone lead byte", "\x81", kInf},
          {"a NaN score after a lead byte", zhang + "\x81", kNan},
          {"a negative infinite score after a lead byte", zhang + "\x81", -kInf},
          {"an infinite score after a character", zhang, kInf},
          {"an infinite score after ASCII", "Tom", kInf},
      });
}

TEST(ConsoleNamesOnUtf8Console, Utf8BookShowsWhatItsGbkLinesShow) {
  check_shown_as_gbk_lines(FileEncoding::utf8,
                           {
                               {"ASCII", "Tom"},
                               {"Chinese", "张三"},
                               {"the euro sign", "a€b"},
                               {"a character GBK holds, of two bytes", "\u00B7\u00E9"},
                               {"U+FFFD itself", "张\uFFFD"},
                               {"four bytes", "张\U0001F600"},
                               {"beyond U+10FFFF", "张\xF4\x90\x80\x80"},
                               {"overlong forms", "\xC0\xAF\xC1\xBF\xE0\x80\xAF"},
                               {"a surrogate", "张\xED\xA0\x80"},
                               {"C1 controls", "a\u0080\u009Fb"},
                               {"marks and overrides", "\u200E\u202A\u202E\u2066\u2069张"},
                               {"a cut character at the end", "张\xE4\xB8"},
                               {"a lone continuation byte", "\x80张"},
                               {"a control byte",
                                "a\x1B"
                                "b"},
                               {"a GBK name", gbk("张三")},
                               {"a private-use character", "\uE000"},
                               {"31 bytes that are no UTF-8", times(31, "\xFF")},
                               {"31 control bytes", times(31, "\x1B")},
                               {"an infinite score", "张", kInf},
                               {"a NaN score after a cut character", "\xE4\xB8", kNan},
                           });
}

TEST(ConsoleNamesOnUtf8Console, RecordsPassedByLeaveTheOthersLinesAsAlone) {
  // The band report makes no line for a NaN score: the records after one
  // whose line had to be made whole still get theirs as they would alone.
  const std::string zhang = gbk("张");
  const std::vector<Name> batch = {
      {"a NaN score after a lead byte, passed by", zhang + "\x81", kNan},
      {"ASCII", "Tom"},
      {"an infinite score after a lead byte", zhang + "\x81", kInf},
      {"a NaN score, passed by", zhang, kNan},
      {"93 bytes in UTF-8", times(31, "\x80")},
      {"Chinese", gbk("张三")},
  };
  for (const LineLayout& layout : {kListingLine, kLookupLine, kBandLine}) {
    Utf8FakeConsole alone;
    for (const Name& n : batch) {
      if (!std::isnan(n.score)) shown(FileEncoding::gbk, alone, {n}, layout);
    }
    Utf8FakeConsole together;
    ConsoleNames names(FileForm{FileEncoding::gbk, false}, together);
    std::vector<student> records;
    for (const Name& n : batch) records.push_back(make_student(7, n.bytes, n.score, 3));
    std::string lines;
    for (const student& s : records) {
      if (std::isnan(s.score())) continue;
      char line[ConsoleNames::kLineRoom];
      lines.append(line, names.put_line(line, layout, s));
    }
    names.write(lines);
    EXPECT_EQ(together.out, alone.out) << layout.lead.size() << layout.sep;
  }
}

}  // namespace
