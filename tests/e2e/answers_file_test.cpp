// Answers from a file or a pipe, read in the encoding that an editor saved
// them in, whatever the console speaks: the name is stored as GBK, the
// screen speaks the console's own.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "e2e/scenario.h"
#include "support/gbk.h"
#include "support/program.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

const std::string kAnswers = "1\n1001\n张三\n85\n20240101\n\n";
const std::string kStored = "1001  张三  85.0  20240101\n";

struct SavedAnswers {
  std::string name;
  std::string bytes;             // the answers file
  std::string stored = kStored;  // UTF-8: the line out.txt gets, as GBK
  std::string shown = kPrompts;  // UTF-8: after the choice prompt
};

std::ostream& operator<<(std::ostream& os, const SavedAnswers& a) { return os << a.name; }

class AnswersFile : public testing::TestWithParam<std::tuple<SavedAnswers, ConsoleKind>> {};

TEST_P(AnswersFile, ReadInItsOwnEncoding) {
  const auto& [a, console] = GetParam();
  const bool utf8 = console == ConsoleKind::utf8;
  if (utf8) {
    ASSERT_TRUE(utf8_locale_installed()) << kNoUtf8Locale;
  }
  TempDir dir;
  RunResult r =
      run_gradebook(dir.path(), a.bytes, utf8 ? kUtf8Console : std::vector<std::string>{});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, utf8 ? as_written(whole_screen(a.shown)) : written_screen(a.shown))
      << readable(r.out);
  EXPECT_EQ(dir.read("out.txt"), as_written(gbk(a.stored))) << readable(dir.read("out.txt"));
}

const std::string kUtf8Mark = "\xEF\xBB\xBF";

INSTANTIATE_TEST_SUITE_P(
    Encodings, AnswersFile,
    testing::Combine(
        testing::Values(
            SavedAnswers{"Gbk", gbk(kAnswers)}, SavedAnswers{"Utf8", kAnswers},
            // Notepad's UTF-8: the mark is no part of the menu choice.
            SavedAnswers{"Utf8WithMark", kUtf8Mark + kAnswers},
            SavedAnswers{"Utf8WithMarkAndCrLf", kUtf8Mark + replaced(kAnswers, "\n", "\r\n")},
            SavedAnswers{"Utf16LittleEndian", "\xFF\xFE" + utf16(kAnswers)},
            SavedAnswers{"Utf16BigEndian", "\xFE\xFF" + utf16(kAnswers, true)},
            // Its GBK bytes are well-formed UTF-8 of other scripts.
            SavedAnswers{"GbkThatLooksLikeUtf8", gbk("1\n1001\n岑光春\n85\n20240101\n\n"),
                         "1001  岑光春  85.0  20240101\n"},
            // The first answer beyond ASCII decides for the rest of the run:
            // é alone (C3 A9) would be GBK's 茅.
            SavedAnswers{
                "FirstAnswerDecidesForTheRest", "1\n1\n一二三四五六七八九十一二三四五六\né 1 1\n\n",
                "1  é    1.0  1\n",
                kNum + kName + "姓名太长，最多31个字节，请重新输入！\n" + kName + kScore + kTime},
            SavedAnswers{"Utf8NamesAfterAsciiAnswers", "1 1001 张三\t85\r\n20240101\n\n"},
            // A character of two code units, which GBK has not: refused.
            SavedAnswers{"Utf16Emoji", "\xFF\xFE" + utf16("1\n1\n\U0001F600\n张三 1 1\n\n"),
                         "1  张三  1.0  1\n", kNum + kName + kUnsaveable + kName + kScore + kTime},
            // An overlong form of '/' in UTF-8, but GBK's 蜡.
            SavedAnswers{"GbkThatIsOverlongUtf8", "1\n1\n\xC0\xAF\n1 1\n\n", "1  蜡    1.0  1\n"},
            // 业 is U+4E1A: a byte 0x1A that is no Ctrl-Z.
            SavedAnswers{"Utf16WithByteOfCtrlZ", "\xFF\xFE" + utf16("1\n1\n专业\n1 1\n\n"),
                         "1  专业  1.0  1\n"}),
        testing::Values(ConsoleKind::gbk, ConsoleKind::utf8)),
    [](const auto& info) {
      return std::get<0>(info.param).name +
             (std::get<1>(info.param) == ConsoleKind::utf8 ? "AtUtf8Console" : "AtGbkConsole");
    });

// A pipe that gets each answer only once the program asks for it: the
// answer that decides is taken as soon as it is whole, and the answers
// after it are read in its encoding.
TEST(AnswersByPipe, OneAtATimeWithAChineseName) {
  for (ConsoleKind console : {ConsoleKind::gbk, ConsoleKind::utf8}) {
    const bool utf8_console = console == ConsoleKind::utf8;
    if (utf8_console && !utf8_locale_installed()) continue;
    // The other encoding than the console's own, in turn.
    for (bool utf8_answers : {false, true}) {
      SCOPED_TRACE(std::string(utf8_console ? "UTF-8" : "GBK") + " console, " +
                   (utf8_answers ? "UTF-8" : "GBK") + " answers");
      auto saved = [&](std::string_view text) {
        return utf8_answers ? std::string(text) : gbk(text);
      };
      auto screen = [&](std::string_view text) {
        return utf8_console ? as_written(text) : as_written(gbk(text));
      };
      TempDir dir;
      Launch how;
      how.input_by_pipe = true;
      if (utf8_console) how.env = kUtf8Console;
      RunningProgram run(dir.path(), "", how);
      ASSERT_TRUE(run.shows(screen(start_screen()), 20s));
      run.send("1\n");
      ASSERT_TRUE(run.shows(screen(kNum), 20s));
      run.send("1001\n");
      ASSERT_TRUE(run.shows(screen(kName), 20s));
      run.send(saved("张三\n"));
      ASSERT_TRUE(run.shows(screen(kScore), 20s)) << "the name's encoding waited for more";
      run.send("85\n");
      ASSERT_TRUE(run.shows(screen(kTime), 20s));
      run.send(saved("20240101\n\n"));
      RunResult r = run.wait();
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, screen(whole_screen(kPrompts)));
      EXPECT_EQ(dir.read("out.txt"), as_written(gbk(kStored)));
    }
  }
}

}  // namespace
