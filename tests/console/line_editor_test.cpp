// The line editor: the answer that keys make, and where what it draws
// stands on a terminal, wrapped lines and wide characters included.
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gbk.h"

namespace {

using Step = LineEditor::Step;

// As std::string these can be joined with + to the literals in the tables, which two char arrays
// cannot.
const std::string kLeft = "\x1b[D", kRight = "\x1b[C", kHome = "\x1b[H", kEnd = "\x1b[F";
const std::string kDelete = "\x1b[3~", kBackspace = "\x7f";

// The answers that `pieces` of keys give, fed one at a time; "<end>" for
// Ctrl-D on an empty answer.
std::vector<std::string> answers(bool utf8, const std::vector<std::string>& pieces) {
  LineEditor e(utf8);
  std::string screen, keys;
  std::vector<std::string> given;
  e.start("", 80, screen);
  for (const std::string& p : pieces) {
    // Nothing here empties `keys`: take() removes what it has used, and the next piece goes after
    // whatever is left.
    keys += p;
    // One piece may hold several answers, as a paste's rows do, so take() is called until it asks
    // for more.
    while (true) {
      Step s = e.take(keys, screen);
      if (s == Step::more) break;
      given.push_back(s == Step::answer ? e.answer() : "<end>");
      // start() runs between a CR and the LF after it, yet the two must count as one Enter, even
      // when the LF comes in a later piece. So a CR just seen has to outlive start().
      e.start("", 80, screen);
    }
  }
  return given;
}

TEST(LineEditor, KeysMakeTheAnswer) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::vector<std::string> answers;
  };
  // A hex escape takes in every hex digit that follows, so a literal is closed after a control
  // byte and a new one opened: "\x01" and "1" in one literal would be a single escape, \x011.
  const Case cases[] = {
      {"typed", {"1001\r"}, {"1001\n"}},
      {"left inside a number", {"58" + kLeft + "9\r"}, {"598\n"}},
      {"left inside a name", {"张三" + kLeft + "四\r"}, {"张四三\n"}},
      {"left and right", {"张三" + kLeft + kLeft + kRight + "李\r"}, {"张李三\n"}},
      {"right at the end", {"ab" + kRight + "c\r"}, {"abc\n"}},
      {"left at the start", {kLeft + "ab\r"}, {"ab\n"}},
      {"home and end", {"23" + kHome + "1" + kEnd + "4\r"}, {"1234\n"}},
      {"ctrl-a and ctrl-e",
       {"23\x01"
        "1\x05"
        "4\r"},
       {"1234\n"}},
      {"ctrl-b and ctrl-f",
       {"13\x02"
        "2\x06"
        "4\r"},
       {"1234\n"}},
      {"home and end as ESC O",
       {"2\x1bOH"
        "1\x1bOF"
        "3\r"},
       {"123\n"}},
      {"home and end as ESC [ 1 ~, 4 ~",
       {"2\x1b[1~"
        "1\x1b[4~"
        "3\r"},
       {"123\n"}},
      {"ctrl-left is left",
       {"12\x1b[1;5D"
        "0\r"},
       {"102\n"}},
      {"backspace over a Chinese character", {"张三" + kBackspace + "\r"}, {"张\n"}},
      {"backspace as ctrl-h", {"ab\x08\r"}, {"a\n"}},
      {"backspace at the start", {kBackspace + "a\r"}, {"a\n"}},
      {"backspace inside", {"张李三" + kLeft + kBackspace + "\r"}, {"张三\n"}},
      {"delete inside a name", {"张李三" + kHome + kRight + kDelete + "\r"}, {"张三\n"}},
      {"delete at the end", {"ab" + kDelete + "\r"}, {"ab\n"}},
      {"ctrl-u clears",
       {"abc" + kLeft +
        "\x15"
        "x\r"},
       {"x\n"}},
      {"ctrl-d on an empty answer", {"\x04"}, {"<end>"}},
      {"ctrl-d on an answer does nothing",
       {"ab\x04"
        "c\r"},
       {"abc\n"}},
      {"empty answer", {"\r"}, {"\n"}},
      {"a paste's rows", {"1\n2 a\n"}, {"1\n", "2 a\n"}},
      {"CR LF is one Enter", {"1\r\n2\r\n"}, {"1\n", "2\n"}},
      {"CR LF cut between reads", {"1\r", "\n2\r"}, {"1\n", "2\n"}},
      {"an escape sequence cut between reads", {"1\x1b", "[", "D2\r"}, {"21\n"}},
      {"a character cut between reads", {"\xE5", "\xBC\xA0\r"}, {"张\n"}},
      {"a tab is kept", {"1\t2\r"}, {"1\t2\n"}},
      {"other control keys mean nothing",
       {"a\x07\x1b"
        "xb\r"},
       {"axb\n"}},
      {"a paste's brackets mean nothing", {"\x1b[200~ab\x1b[201~\r"}, {"ab\n"}},
      {"a byte that is no UTF-8 is kept", {"a\xFF\r"}, {"a\xFF\n"}},
  };
  for (const Case& c : cases) EXPECT_EQ(answers(true, c.keys), c.answers) << c.name;
}

TEST(LineEditor, GbkCharactersAreTwoBytes) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::string answer;  // UTF-8, compared as GBK
  };
  // The keys are GBK bytes already, while the expected answer is converted in the loop. In the
  // last case the trail byte is below 0x80: two steps left have to pass `a` and then both bytes of
  // the character, where an editor stepping by bytes would put `b` between them.
  const Case cases[] = {
      {"left inside a name", {gbk("张三") + kLeft + gbk("四") + "\r"}, "张四三\n"},
      {"backspace takes both bytes", {gbk("张三") + kBackspace + "\r"}, "张\n"},
      {"delete takes both bytes", {gbk("张三") + kHome + kDelete + "\r"}, "三\n"},
      {"a pair cut between reads", {"\xD5", "\xC5\r"}, "张\n"},
      {"a trail byte that is ASCII", {gbk("丂a") + kLeft + kLeft + "b\r"}, "b丂a\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(answers(false, c.keys), std::vector<std::string>{gbk(c.answer)}) << c.name;
  }
}

TEST(LineEditor, AnswerHoldsNoMoreThanItsBound) {
  // Ten characters past the bound are dropped, and the Enter after them still ends the answer. The
  // newline comes on top of the bound.
  std::string keys(LineEditor::kMaxAnswer + 10, '7');
  std::vector<std::string> given = answers(true, {keys + "\r"});
  ASSERT_EQ(given.size(), 1u);
  EXPECT_EQ(given[0], std::string(LineEditor::kMaxAnswer, '7') + "\n");
}

// A terminal as the editor's bytes leave it: CR, LF, cursor up and right,
// erase to the end of the screen, and lines that wrap as xterm's do (the
// cursor waits in the last column, and a wide character that does not fit
// there goes to the next line).
class Screen {
 public:
  explicit Screen(int columns) : columns_(columns) {}

  // Sequences and characters have to be whole within `bytes`, since nothing is carried from one
  // call to the next but the cursor, the cells and wrap_.
  void write(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == '\r') {
        col_ = 0;
        wrap_ = false;
        ++i;
      } else if (c == '\n') {
        // A line feed keeps the column, so a new line at the left edge needs a CR as well.
        ++row_;
        wrap_ = false;
        ++i;
      } else if (c == 0x1b) {
        // Skips ESC and the bracket, then reads one decimal number and the letter after it: for
        // ESC [ 1 2 C, n is 12 and the cursor goes 12 columns right. Without a number n stays 0,
        // and a letter not listed below moves nothing.
        std::size_t j = i + 2;
        int n = 0;
        while (bytes[j] >= '0' && bytes[j] <= '9') n = n * 10 + (bytes[j++] - '0');
        char op = bytes[j];
        if (op == 'A') row_ = std::max(0, row_ - n);
        if (op == 'C') col_ = std::min(columns_ - 1, col_ + n);
        if (op == 'J') {
          // cells() comes first because it may add the cursor's row; the second resize then only
          // drops the rows below it.
          cells(row_).resize(static_cast<std::size_t>(col_));
          rows_.resize(static_cast<std::size_t>(row_) + 1);
        }
        wrap_ = false;
        i = j + 1;
      } else {
        // The length is taken from the lead byte alone, so the text drawn has to be well-formed
        // UTF-8.
        std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        std::string ch(bytes.substr(i, len));
        int w = ch.size() == 3 ? 2 : 1;  // the tests' wide characters are CJK
        // On 19 columns after a prompt of 16, the first wide character takes columns 16 and 17.
        // The second would need 18 and 19, so it goes to the next row and column 18 stays without
        // a cell.
        if (wrap_ || col_ + w > columns_) {
          ++row_;
          col_ = 0;
          wrap_ = false;
        }
        auto& line = cells(row_);
        if (line.size() < static_cast<std::size_t>(col_ + w)) line.resize(col_ + w, " ");
        line[col_] = ch;
        // The right half of a wide character is an empty cell: indexes stay equal to columns, and
        // lines() joins the row without a stray space.
        if (w == 2) line[col_ + 1] = "";
        col_ += w;
        if (col_ == columns_) {
          col_ = columns_ - 1;
          wrap_ = true;
        }
        i += len;
      }
    }
  }
  // Trailing spaces are kept, so blanks left behind by a redraw make a comparison fail.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& r : rows_) {
      std::string s;
      for (const std::string& c : r) s += c;
      out.push_back(s);
    }
    return out;
  }
  // Where the next character goes: (row, column).
  std::pair<int, int> cursor() const {
    // While the wrap waits, the cursor is still in the last column, but the next character lands
    // at the start of the row below. "abcd" after 16 columns of prompt on a terminal of 20
    // therefore reports (1, 0).
    return wrap_ ? std::pair{row_ + 1, 0} : std::pair{row_, col_};
  }

 private:
  // Adds rows as they are first touched. The reference holds only until rows_ grows again.
  std::vector<std::string>& cells(int row) {
    if (rows_.size() <= static_cast<std::size_t>(row)) rows_.resize(row + 1);
    return rows_[static_cast<std::size_t>(row)];
  }
  int columns_;
  int row_ = 0, col_ = 0;
  // True only while col_ is the last column and that column has just been filled.
  bool wrap_ = false;
  std::vector<std::vector<std::string>> rows_;
};

TEST(LineEditor, CursorStandsWhereItLooksToBe) {
  const std::string prompt = "输入学生的姓名：";  // 16 columns
  struct Case {
    const char* name;
    int columns;
    std::string keys;
    std::vector<std::string> lines;
    std::pair<int, int> cursor;
  };
  // For the three lines, 30 letters after the prompt's 16 columns split into 4, 20 and 6; Home
  // goes back to column 16 and one step right to 17.
  const Case cases[] = {
      {"typed", 40, "张三", {prompt + "张三"}, {0, 20}},
      {"left over a wide character", 40, "张三" + kLeft, {prompt + "张三"}, {0, 18}},
      {"home", 40, "张三" + kHome, {prompt + "张三"}, {0, 16}},
      {"wrapped", 20, "张三李四", {prompt + "张三", "李四"}, {1, 4}},
      {"left to the wrapped line's start",
       20,
       "张三李四" + kLeft + kLeft,
       {prompt + "张三", "李四"},
       {1, 0}},
      {"left across the wrap",
       20,
       "张三李四" + kLeft + kLeft + kLeft,
       {prompt + "张三", "李四"},
       {0, 18}},
      {"home from the wrapped line", 20, "张三李四" + kHome, {prompt + "张三", "李四"}, {0, 16}},
      {"end after home", 20, "张三李四" + kHome + kEnd, {prompt + "张三", "李四"}, {1, 4}},
      {"a wide character that does not fit", 19, "张三", {prompt + "张", "三"}, {1, 2}},
      {"ends at the last column", 20, "abcd", {prompt + "abcd"}, {1, 0}},
      {"shorter again", 20, "abcde" + kBackspace + kBackspace, {prompt + "abc"}, {0, 19}},
      {"three lines",
       20,
       std::string(30, 'x') + kHome + kRight,
       {prompt + "xxxx", std::string(20, 'x'), "xxxxxx"},
       {0, 17}},
      {"inserted inside a wrapped answer",
       20,
       "abcdefg" + kHome + "张",
       {prompt + "张ab", "cdefg"},
       {0, 18}},
      {"cleared", 20, std::string(30, 'x') + "\x15", {prompt}, {0, 16}},
  };
  for (const Case& c : cases) {
    Screen term(c.columns);
    // The prompt is put on the terminal by the test: start() is given it to know where the answer
    // begins, and the expected lines hold it just once.
    term.write(prompt);
    LineEditor e(true);
    std::string screen, keys = c.keys;
    e.start(prompt, c.columns, screen);
    // Key by key, as a user types.
    std::string one;
    for (char k : keys) {
      one += k;
      // An escape sequence or a Chinese character arrives here in several calls, one byte more
      // each time. The step returned is ignored, as no case presses Enter.
      e.take(one, screen);
    }
    term.write(screen);
    EXPECT_EQ(term.lines(), c.lines) << c.name;
    EXPECT_EQ(term.cursor(), c.cursor) << c.name;
  }
}

// Tabs in the prompt move to the next stop of eight; the menu's prompt is
// six tabs and two spaces.
TEST(LineEditor, PromptWithTabs) {
  Screen term(80);
  LineEditor e(true);
  std::string screen, keys = "12" + kLeft;
  e.start("\t\t\t\t\t\t  ", 80, screen);
  e.take(keys, screen);
  // Screen knows no tab stops, so the prompt is written as the spaces it amounts to: six stops of
  // eight and two more make 50. One step left from the end of "12" is then column 51.
  term.write(std::string(50, ' ') + screen);
  EXPECT_EQ(term.lines(), std::vector<std::string>{std::string(50, ' ') + "12"});
  EXPECT_EQ(term.cursor(), (std::pair{0, 51}));
}

// After Ctrl-Z and fg, the prompt and the answer again, on the line the
// cursor stands on.
TEST(LineEditor, RedrawnAfterAStop) {
  Screen term(40);
  LineEditor e(true);
  std::string screen, keys = "张三" + kLeft;
  e.start("输入：", 40, screen);
  e.take(keys, screen);
  // Drops what start() and take() drew, so the new terminal gets only the bytes of redraw(), which
  // have to bring the prompt too. The cursor returns to column 8: six for the prompt and two for
  // the first character.
  screen.clear();
  e.redraw(screen);
  term.write(screen);
  EXPECT_EQ(term.lines(), std::vector<std::string>{"输入：张三"});
  EXPECT_EQ(term.cursor(), (std::pair{0, 8}));
}

// Enter leaves the cursor on the line after the answer, as a terminal's
// own echo does.
TEST(LineEditor, EnterEndsTheLine) {
  // Both answers fill the row exactly, 16 columns and 4, the case in which a wrap and a line feed
  // could add up to an empty line. The step left puts the cursor inside the answer, and Enter must
  // still end up below it.
  for (const std::string& typed : {std::string("张三"), std::string("abcd")}) {
    Screen term(20);
    term.write("输入学生的姓名：");
    LineEditor e(true);
    std::string screen, keys = typed + kLeft + "\r";
    e.start("输入学生的姓名：", 20, screen);
    e.take(keys, screen);
    term.write(screen);
    EXPECT_EQ(term.cursor(), (std::pair{1, 0})) << typed;
    EXPECT_EQ(term.lines()[0], "输入学生的姓名：" + typed);
  }
}

}  // namespace
