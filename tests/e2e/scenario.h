// One run of the real program in a fresh directory: the out.txt it starts
// with, what the user types, and every byte the user must see and find in
// the files afterwards. Texts are written in UTF-8 and compared as GBK.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "support/program.h"

class TempDir;

// The add's four prompts, and the refusals of a typed answer.
inline const std::string kNum = "输入学生的学号：";
inline const std::string kName = "输入学生的姓名：";
inline const std::string kScore = "输入学生的C语言成绩：";
inline const std::string kTime = "输入添加成绩的时间：";
inline const std::string kPrompts = kNum + kName + kScore + kTime;
inline const std::string kBad = "输入有误，请重新输入！\n";
// kBad and the line after it that names what is wanted.
inline const std::string kBadNum =
    kBad + "（学号是 -2147483648 到 2147483647 之间的整数，例如 1001）\n";
inline const std::string kBadScore = kBad + "（成绩是数字，例如 85 或 85.5）\n";
inline const std::string kBadTime =
    kBad + "（时间是 -2147483648 到 2147483647 之间的整数，例如 20240101）\n";
inline const std::string kBadWay = kBad + "（输入 1 或 2）\n";
inline const std::string kUnsaveable = "姓名含有无法保存的字符，请重新输入！\n";
// The add's record is not saved.
inline const std::string kNotSaved = "无法写入 out.txt，记录未保存！\n";
// The line after the warning of a record whose text cannot be read.
inline const std::string kRecordForm =
    "（每条记录一行：学号 姓名 成绩 时间，用空格或制表符隔开）\n";

// The screen up to and including the choice prompt.
std::string start_screen();
// The five lines that end every run.
extern const std::string_view kBanner;
// Everything the program writes when the user's answers, after the menu,
// make it show `shown`.
std::string whole_screen(std::string_view shown);
// whole_screen(shown) as a build writes it: GBK bytes, and its own line breaks.
std::string written_screen(std::string_view shown, const Program& p = program_under_test());

// `lf_text`, lines that the program adds to the book `book` (file bytes),
// with the line break they get there: the one the book's last line ends
// with, else the one its first line ends with, else the build's own.
std::string as_added(std::string_view book, std::string_view lf_text,
                     const Program& p = program_under_test());

// `s` with every `what` replaced by `with`.
std::string replaced(std::string_view s, std::string_view what, std::string_view with);

struct Scenario {
  std::string name;
  std::optional<std::string> out_txt;  // UTF-8; nullopt: the directory has none
  std::string input;                   // UTF-8
  std::string shown;                   // UTF-8: after the choice prompt, up to the banner
  std::optional<std::string> out_txt_after = std::nullopt;  // nullopt: as it was
  std::optional<std::string> out_dat_after = std::nullopt;  // nullopt: no out.dat
};

inline std::ostream& operator<<(std::ostream& os, const Scenario& s) { return os << s.name; }

enum class ConsoleKind {
  gbk,   // LC_ALL=C: the user types GBK and sees GBK
  utf8,  // LC_ALL=C.UTF-8: the user types UTF-8 (as is) and sees UTF-8
};

// Runs the scenario on one kind of console and checks standard output, exit
// status, out.txt and out.dat; the files are GBK whatever the console.
void check_scenario_on(const Scenario& s, ConsoleKind console);
// The same on both kinds: a GBK console and a UTF-8 one make the same files.
void check_scenario(const Scenario& s);

// For INSTANTIATE_TEST_SUITE_P: the scenario's name as the test's name.
struct ScenarioName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return info.param.name;
  }
};

// out.txt of `dir` locked exclusively, as another run's append locks it (or
// an editor that locks the file it shows), until release() or the end of
// the object. The Windows build under Wine meets the same: Wine keeps its
// locks as POSIX locks, so a lock on the appenders' byte here is one there.
class HeldLock {
 public:
  explicit HeldLock(const TempDir& dir);
  ~HeldLock() { release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  void release();

 private:
  int fd_;
};
