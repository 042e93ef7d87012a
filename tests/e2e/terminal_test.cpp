// The program in a real terminal (tmux) that speaks UTF-8, typed at as a
// user types: the screen is cleared, each prompt shows before the program
// waits, the menu reads and lines up, a record added in one run is listed
// by the next, rows pasted beyond the one operation never reach the shell,
// and an answer is edited with the arrow keys as in a shell, the terminal
// given back as it was however the run ends or stops. On a bare terminal
// (a pty), what a terminal that cannot clear is sent, and editing in GBK.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "e2e/scenario.h"
#include "support/gbk.h"
#include "support/program.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 50;
constexpr auto kPatience = std::chrono::seconds(20);

bool tmux_installed() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (!dir.empty() && access((dir + "/tmux").c_str(), X_OK) == 0) return true;
  }
  return false;
}

// The command line that a user types to start the build under test,
// through its runner if it has one (qemu).
std::string typed_command() {
  std::string line;
  for (const std::string& word : program_under_test().command()) {
    line += (line.empty() ? "" : " ") + word;
  }
  return line;
}

// Columns a character takes on the terminal: every character of the
// program's texts beyond ASCII is a wide one (Chinese, full-width marks).
int columns(unsigned char lead) { return lead < 0x80 ? 1 : 2; }

// Screen lines of `text` as the terminal shows them: tabs every 8 columns
// turned into spaces, as capture-pane gives them.
std::vector<std::string> as_shown(std::string_view text) {
  std::vector<std::string> lines(1);
  int col = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      lines.emplace_back();
      col = 0;
    } else if (c == '\t') {
      int next = (col / 8 + 1) * 8;
      lines.back().append(static_cast<std::size_t>(next - col), ' ');
      col = next;
    } else {
      lines.back() += text[i];
      if ((c & 0xC0) != 0x80) col += columns(c);
    }
  }
  return lines;
}

// Column (from 1) of the last character of a shown line.
int last_column(std::string_view line) {
  int col = 0;
  for (unsigned char c : line) {
    if ((c & 0xC0) != 0x80) col += columns(c);
  }
  return col;
}

// One tmux server of its own, with one window, ended with the test.
class Tmux {
 public:
  Tmux(const std::filesystem::path& dir) : socket_("gradebook-test-" + std::to_string(getpid())) {
    run({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(kWidth), "-y",
         std::to_string(kHeight), "-c", dir.string(), "sh"});
  }
  ~Tmux() { run({"kill-server"}); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // Types `text` as it is, then Enter.
  void type_line(const std::string& text) {
    if (!text.empty()) run({"send-keys", "-l", text});
    run({"send-keys", "Enter"});
  }
  // Types `text` as it is.
  void type(const std::string& text) { run({"send-keys", "-l", text}); }
  // Presses keys by their tmux names: Left, Home, BSpace, DC (Delete), C-c, ...
  void press(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"send-keys"};
    args.insert(args.end(), keys.begin(), keys.end());
    run(args);
  }
  // Pastes `text` at once, as a terminal's paste does: each line break as
  // the Enter key.
  void paste(const std::string& text) {
    run({"set-buffer", "--", text});
    run({"paste-buffer", "-d"});
  }

  std::vector<std::string> screen() {
    std::vector<std::string> lines;
    std::stringstream all(run({"capture-pane", "-p"}));
    std::string line;
    while (std::getline(all, line)) lines.push_back(line);
    return lines;
  }
  std::string screen_text() {
    std::string s;
    for (const std::string& l : screen()) s += l + "\n";
    return s;
  }
  std::string foreground_command() {
    std::string s = run({"display-message", "-p", "#{pane_current_command}"});
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  std::string cursor() {
    std::string s = run({"display-message", "-p", "#{cursor_x},#{cursor_y}"});
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }

  // Waits until `ready` holds; false after kPatience.
  bool wait_for(const std::function<bool()>& ready) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!ready()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  bool wait_for_text(const std::string& text) {
    return wait_for([&] { return screen_text().find(text) != std::string::npos; });
  }

 private:
  // Runs tmux with `args` against this server; returns its standard output.
  // The server is started in a UTF-8 locale, and so is the shell in it.
  std::string run(const std::vector<std::string>& args) {
    std::vector<std::string> words = {"tmux", "-L", socket_};
    words.insert(words.end(), args.begin(), args.end());
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      unsetenv("TMUX");
      setenv("LC_ALL", "C.UTF-8", 1);
      std::vector<char*> argv;
      for (std::string& w : words) argv.push_back(w.data());
      argv.push_back(nullptr);
      execvp("tmux", argv.data());
      _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status;
    waitpid(pid, &status, 0);
    return out;
  }

  std::string socket_;
};

// The menu as it must stand at the top of the screen, then whatever the
// program wrote after it.
void expect_menu_at_top(const std::vector<std::string>& screen) {
  std::vector<std::string> menu = as_shown(start_screen());
  ASSERT_GE(screen.size(), menu.size());
  for (std::size_t i = 0; i < menu.size(); ++i) {
    // capture-pane drops trailing spaces; the last line is the prompt's.
    std::string want = menu[i];
    while (!want.empty() && want.back() == ' ') want.pop_back();
    EXPECT_EQ(screen[i], want) << "screen line " << i + 1;
  }
}

TEST(RealTerminal, MenuAlignedAndRecordAddedThenListed) {
  if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed: no real terminal to run in";
  if (testing_windows_build()) {
    GTEST_SKIP() << "Wine's console lays wide characters out unlike a Windows console";
  }
  ASSERT_TRUE(utf8_locale_installed()) << kNoUtf8Locale;
  TempDir dir;
  Tmux tmux(dir.path());
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.foreground_command() == "sh"; }));
  const std::string exe = typed_command();

  // First run: add a record.
  tmux.type_line(exe);
  ASSERT_TRUE(tmux.wait_for_text("请输入您接下来想进行的操作")) << tmux.screen_text();
  std::vector<std::string> screen = tmux.screen();
  // Cleared: the command line typed to the shell is gone.
  expect_menu_at_top(screen);
  EXPECT_EQ(tmux.cursor(), "50,14") << "the cursor waits after the prompt's indentation";
  // The closing asterisks of the option rows under the last one of the star rows.
  EXPECT_EQ(last_column(screen[4]), 57);
  for (int row = 6; row <= 10; ++row) EXPECT_EQ(last_column(screen[row]), 57) << screen[row];
  EXPECT_EQ(last_column(screen[11]), 57);
  EXPECT_EQ(last_column(screen[5]), 55) << "the heading row";

  tmux.type_line("1");
  ASSERT_TRUE(tmux.wait_for_text("输入学生的学号：")) << tmux.screen_text();
  tmux.type_line("1001");
  ASSERT_TRUE(tmux.wait_for_text("输入学生的姓名：")) << tmux.screen_text();
  tmux.type_line("张三");
  ASSERT_TRUE(tmux.wait_for_text("输入学生的C语言成绩：")) << tmux.screen_text();
  tmux.type_line("85");
  ASSERT_TRUE(tmux.wait_for_text("输入添加成绩的时间：")) << tmux.screen_text();
  tmux.type_line("20240101");
  tmux.type_line("");  // the pause
  ASSERT_TRUE(tmux.wait_for_text("程序已结束")) << tmux.screen_text();
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.foreground_command() == "sh"; }));
  EXPECT_EQ(dir.read("out.txt"), "1001  \xD5\xC5\xC8\xFD  85.0  20240101\n");

  // Second run: list it, on a screen cleared of the first run. The first
  // run's menu is still on the screen until the clear, so wait for that.
  tmux.type_line(exe);
  ASSERT_TRUE(tmux.wait_for([&] {
    std::string text = tmux.screen_text();
    return text.find("输入学生的学号") == std::string::npos &&
           text.find("请输入您接下来想进行的操作") != std::string::npos;
  })) << "the screen was not cleared:\n"
      << tmux.screen_text();
  expect_menu_at_top(tmux.screen());
  tmux.type_line("2");
  ASSERT_TRUE(tmux.wait_for_text("程序已结束")) << tmux.screen_text();
  screen = tmux.screen();
  ASSERT_GE(screen.size(), 17u);
  EXPECT_EQ(screen[15], as_shown("\t\t\t全部的学生信息：")[0]);
  EXPECT_EQ(screen[16], as_shown("\t\t\t1001\t张三\t85.0\t20240101")[0]);
}

// The Windows build at a console (Wine's, in the terminal) whose code page
// is `code_page`: the screen cleared by cls, the dialogue shown in Chinese,
// the typed name stored as GBK, then listed by a second run. Wine lays wide
// characters out unlike a Windows console, so columns are not checked.
void add_then_list_at_windows_console(const std::string& code_page) {
  if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed: no real terminal to run in";
  if (!testing_windows_build()) GTEST_SKIP() << "a console of the Windows build";
  ASSERT_TRUE(utf8_locale_installed()) << kNoUtf8Locale;
  TempDir dir;
  Tmux tmux(dir.path());
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.foreground_command() == "sh"; }));
  std::string exe = "Z:" + program_under_test().exe;
  std::replace(exe.begin(), exe.end(), '/', '\\');
  const std::string command =
      program_under_test().runner + " cmd /c chcp " + code_page + " '>nul' '&' '" + exe + "'";
  const std::vector<std::string> menu = as_shown(start_screen());

  tmux.type_line(command);
  ASSERT_TRUE(tmux.wait_for_text("请输入您接下来想进行的操作")) << tmux.screen_text();
  std::vector<std::string> screen = tmux.screen();
  ASSERT_GE(screen.size(), 3u);
  EXPECT_EQ(screen[2], menu[2]) << "cleared: the title on the third line";
  EXPECT_EQ(tmux.screen_text().find("chcp"), std::string::npos) << tmux.screen_text();
  EXPECT_NE(tmux.screen_text().find("创建学生的信息"), std::string::npos) << tmux.screen_text();
  // Each answer once its prompt shows, as a user types: typed ahead, the
  // terminal's echo would land before the prompts.
  const std::pair<const char*, const char*> dialogue[] = {
      {"1", "输入学生的学号："},
      {"1001", "输入学生的姓名："},
      {"张三", "输入学生的C语言成绩："},
      {"85", "输入添加成绩的时间："},
      {"20240101", nullptr},
      {"", "程序已结束"},
  };
  for (const auto& [answer, next] : dialogue) {
    tmux.type_line(answer);
    if (next != nullptr) {
      ASSERT_TRUE(tmux.wait_for_text(next)) << tmux.screen_text();
    }
  }
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.foreground_command() == "sh"; }));
  EXPECT_NE(tmux.screen_text().find("输入学生的学号：1001"), std::string::npos)
      << tmux.screen_text();
  EXPECT_EQ(dir.read("out.txt"), "1001  \xD5\xC5\xC8\xFD  85.0  20240101\r\n");

  // Second run: list it, on a screen cleared of the first run.
  tmux.type_line(command);
  ASSERT_TRUE(tmux.wait_for([&] {
    std::string shown = tmux.screen_text();
    return shown.find("输入学生的学号") == std::string::npos &&
           shown.find("请输入您接下来想进行的操作") != std::string::npos;
  })) << "cleared again:\n"
      << tmux.screen_text();
  tmux.type_line("2");
  ASSERT_TRUE(tmux.wait_for_text("程序已结束")) << tmux.screen_text();
  EXPECT_NE(tmux.screen_text().find("全部的学生信息："), std::string::npos) << tmux.screen_text();
  EXPECT_NE(tmux.screen_text().find("张三"), std::string::npos) << tmux.screen_text();
}

// One operation per run: rows pasted for more are thrown away at the end
// of the run, counted in a line before the banner, and never run by the
// shell, a last row without a line break included. What the shell gets is
// seen from a command typed after the run: it runs as typed, alone.
TEST(RealTerminal, PastedRowsBeyondTheOperationNeverReachTheShell) {
  if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed: no real terminal to run in";
  ASSERT_TRUE(utf8_locale_installed()) << kNoUtf8Locale;
  // The Windows build through cmd, so that it is not alone on its console
  // and does not wait for Enter at the end.
  std::string command = typed_command();
  if (testing_windows_build()) {
    std::string exe = "Z:" + program_under_test().exe;
    std::replace(exe.begin(), exe.end(), '/', '\\');
    command = program_under_test().runner + " cmd /c '" + exe + "'";
  }
  struct Case {
    std::string pasted;
    int unused;          // the count told before the banner; 0: no line
    int unused_windows;  // a Windows console's row without a line break is keys already there
  };
  const Case cases[] = {
      {"2\n1 a 60 1\ntouch reached-the-shell\n", 2, 2},
      {"2\n1 a 60 1\ntouch reached-the-shell", 1, 2},
      {"2  \n \t\n\n", 0, 0},
  };
  TempDir dir;
  Tmux tmux(dir.path());
  const auto shell = [&] { return tmux.foreground_command() == "sh"; };
  ASSERT_TRUE(tmux.wait_for(shell));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pasted);
    tmux.type_line("clear");
    ASSERT_TRUE(
        tmux.wait_for([&] { return tmux.screen_text().find("程序已结束") == std::string::npos; }));
    tmux.type_line(command);
    ASSERT_TRUE(tmux.wait_for_text("请输入您接下来想进行的操作")) << tmux.screen_text();
    tmux.paste(c.pasted);
    ASSERT_TRUE(tmux.wait_for_text("程序已结束")) << tmux.screen_text();
    ASSERT_TRUE(tmux.wait_for(shell)) << tmux.screen_text();
    tmux.type_line("echo shell-got-$((6*7))");
    ASSERT_TRUE(tmux.wait_for_text("\nshell-got-42\n")) << "the shell got more:\n"
                                                        << tmux.screen_text();

    std::vector<std::string> screen = tmux.screen();
    auto banner = std::find(screen.begin(), screen.end(), as_shown("\t■□■□■□■□■□")[0]);
    ASSERT_NE(banner, screen.end()) << tmux.screen_text();
    ASSERT_NE(banner, screen.begin());
    const int unused = testing_windows_build() ? c.unused_windows : c.unused;
    if (unused == 0) {
      EXPECT_EQ(tmux.screen_text().find("另有"), std::string::npos) << tmux.screen_text();
    } else {
      EXPECT_EQ(*(banner - 1),
                "另有 " + std::to_string(unused) + " 行输入未使用：每次运行只做一项操作。")
          << tmux.screen_text();
    }
    EXPECT_EQ(tmux.screen_text().find("not found"), std::string::npos) << tmux.screen_text();
    EXPECT_FALSE(dir.exists("reached-the-shell"));
    EXPECT_FALSE(dir.exists("reached-the-shellecho")) << "the last row went to the shell";
  }
}

// Runs the program on a terminal of its own (a pty) with `env` set
// ("NAME=value") or removed ("NAME"), gives it `input`, and returns all it
// wrote to the terminal.
std::string run_on_pty(const std::vector<std::string>& env, const std::string& input) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) throw std::runtime_error("pty");
  const std::string slave = ptsname(master);
  std::vector<std::string> command = program_under_test().command();
  std::vector<char*> argv;
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  TempDir dir;
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    setsid();
    int fd = open(slave.c_str(), O_RDWR);  // the run's controlling terminal
    if (fd < 0 || chdir(dir.path().c_str()) != 0) _exit(127);
    for (int std_fd = 0; std_fd <= 2; ++std_fd) dup2(fd, std_fd);
    setenv("LC_ALL", "C.UTF-8", 1);
    for (const std::string& e : env) {
      std::size_t eq = e.find('=');
      if (eq == std::string::npos) {
        unsetenv(e.c_str());
      } else {
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
      }
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (write(master, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    throw std::runtime_error("write to the pty");
  }
  // All it writes, until the terminal's last holder (the run) is gone.
  std::string out;
  auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  close(master);
  int status;
  waitpid(pid, &status, 0);
  return out;
}

// A terminal that cannot clear (an editor's shell buffer says TERM=dumb, or
// sets none) is sent no clearing sequence: it would show it as garbage.
TEST(RealTerminal, ClearedOnlyWhereTheTerminalCanClear) {
  if (testing_windows_build()) GTEST_SKIP() << "a Windows console is cleared by cls, whatever TERM";
  ASSERT_TRUE(utf8_locale_installed()) << kNoUtf8Locale;
  const std::string kClear = "\x1b[H\x1b[2J";
  struct Case {
    std::vector<std::string> env;
    bool cleared;
  };
  const Case cases[] = {
      {{"TERM=dumb"}, false}, {{"TERM"}, false},      {{"TERM="}, false},
      {{"TERM=xterm"}, true}, {{"TERM=linux"}, true},
  };
  for (const Case& c : cases) {
    std::string out = run_on_pty(c.env, "0\n");
    ASSERT_NE(out.find("程序已结束"), std::string::npos) << c.env[0] << ": " << out;
    if (c.cleared) {
      EXPECT_NE(out.find(kClear), std::string::npos) << c.env[0] << ": " << out;
    } else {
      EXPECT_EQ(out.find('\x1b'), std::string::npos) << c.env[0] << ": " << out;
    }
  }
}

TEST(RealTerminal, WindowsConsoleAtUtf8) { add_then_list_at_windows_console("65001"); }

// A code page that holds no Chinese (437, as on an English Windows): the
// console is written and read in UTF-16, so Chinese still shows and is
// typed right. GBK bytes written as they are would show as garbage here.
TEST(RealTerminal, WindowsConsoleAtCodePage437) { add_then_list_at_windows_console("437"); }

// A double-click or a shortcut starts the Windows program alone on a new
// console, whose window closes with it: then, and only then, the run ends
// by asking for Enter. Under Wine a program started directly in the
// terminal is alone on its console, one started through cmd is not. What
// stands on the screen after the closing banner is checked, and whether the
// program is still running; the console is written in UTF-16, so the prompt
// shows as Chinese whatever the pane's code page.
TEST(RealTerminal, WindowsWindowWaitsForEnterOnlyWhenAlone) {
  if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed: no real terminal to run in";
  if (!testing_windows_build()) GTEST_SKIP() << "a console of the Windows build";
  std::string exe = "Z:" + program_under_test().exe;
  std::replace(exe.begin(), exe.end(), '/', '\\');
  const std::string runner = program_under_test().runner;
  const std::string stars(33, '*');  // the menu's first and last lines

  struct Case {
    std::string command;
    bool waits;
  };
  TempDir dir;
  Tmux tmux(dir.path());
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.foreground_command() == "sh"; }));
  for (const Case& c :
       {Case{runner + " '" + exe + "'", true}, Case{runner + " cmd /c '" + exe + "'", false}}) {
    SCOPED_TRACE(c.command);
    // A screen without the last run's menu.
    tmux.type_line("clear");
    ASSERT_TRUE(tmux.wait_for([&] { return tmux.screen_text().find(stars) == std::string::npos; }));
    tmux.type_line(c.command);
    ASSERT_TRUE(tmux.wait_for([&] {
      std::string text = tmux.screen_text();
      std::size_t first = text.find(stars);
      return first != std::string::npos && text.find(stars, first + 1) != std::string::npos;
    })) << tmux.screen_text();
    tmux.type_line("0");
    ASSERT_TRUE(tmux.wait_for_text("-----*****")) << tmux.screen_text();
    // What stands after the banner: its blank lines, then the prompt or the shell's.
    auto after_banner = [&] {
      std::vector<std::string> lines = tmux.screen(), shown;
      auto banner = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& l) {
        return l.find("-----*****") != std::string::npos;
      });
      for (auto l = banner.base(); l != lines.end(); ++l) {
        if (!l->empty()) shown.push_back(*l);
      }
      return shown;
    };
    const auto shell = [&] { return tmux.foreground_command() == "sh"; };
    if (c.waits) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      EXPECT_FALSE(shell()) << "the window would close: " << tmux.screen_text();
      std::vector<std::string> shown = after_banner();
      ASSERT_EQ(shown.size(), 1u) << tmux.screen_text();
      EXPECT_EQ(shown[0], "按回车键关闭窗口……") << tmux.screen_text();
      tmux.type_line("");
      EXPECT_TRUE(tmux.wait_for(shell)) << "Enter closes it: " << tmux.screen_text();
    } else {
      ASSERT_TRUE(tmux.wait_for(shell)) << "it waited: " << tmux.screen_text();
      for (const std::string& l : after_banner()) {
        EXPECT_TRUE(l == "#" || l == "$") << "after the banner: " << l;
      }
    }
  }
}

// --- Answers edited at the terminal, as in a shell ---

// The lines of the screen from the one after the menu's choice line on,
// up to the banner's first.
std::vector<std::string> dialogue_lines(const std::vector<std::string>& screen) {
  const std::size_t first = as_shown(start_screen()).size();
  std::vector<std::string> lines;
  for (std::size_t i = first; i < screen.size(); ++i) {
    if (screen[i].find("■□■□") != std::string::npos) break;
    lines.push_back(screen[i]);
  }
  return lines;
}

// A tmux window with the program started in it, waiting at the menu.
struct EditingRun {
  TempDir dir;
  Tmux tmux{dir.path()};

  // After `shell_first`, when given, has been typed to the shell.
  bool start(const std::string& shell_first = "") {
    if (!shell_back()) return false;
    if (!shell_first.empty()) tmux.type_line(shell_first);
    tmux.type_line(typed_command());
    return tmux.wait_for_text("请输入您接下来想进行的操作");
  }
  // The add chosen, at its first prompt.
  bool start_adding(const std::string& shell_first = "") {
    if (!start(shell_first)) return false;
    tmux.type_line("1");
    return tmux.wait_for_text("输入学生的学号：");
  }
  // Once the run has ended: out.txt, and the dialogue's lines on the screen.
  void expect_after_run(const std::string& out_txt, const std::vector<std::string>& lines) {
    ASSERT_TRUE(shell_back()) << tmux.screen_text();
    EXPECT_EQ(dir.read("out.txt"), out_txt);
    EXPECT_EQ(dialogue_lines(tmux.screen()), lines) << tmux.screen_text();
  }
  // What `stty -g` says now, typed to the shell; saved as `name`.
  std::string terminal_mode(const std::string& name) {
    tmux.type_line("stty -g > " + name);
    tmux.wait_for([&] { return dir.exists(name) && !dir.read(name).empty(); });
    return dir.read(name);
  }
  bool shell_back() {
    return tmux.wait_for([&] { return tmux.foreground_command() == "sh"; });
  }
  // The cursor once it stands at column `x` (from 0) of screen row `y`.
  bool cursor_at(int x, int y) {
    const std::string want = std::to_string(x) + "," + std::to_string(y);
    return tmux.wait_for([&] { return tmux.cursor() == want; });
  }
};

bool can_edit_in_tmux() {
  return tmux_installed() && !testing_windows_build() && utf8_locale_installed();
}
constexpr const char* kNoEditing =
    "a Linux build in tmux with a UTF-8 locale (the Windows console edits lines itself)";

// The menu's choice line holds the choice; the dialogue starts on the next,
// screen row 15 (from 0).
constexpr int kFirstDialogueRow = 15;

TEST(LineEditing, ArrowsHomeEndBackspaceAndDeleteInANumberAndAName) {
  if (!can_edit_in_tmux()) GTEST_SKIP() << kNoEditing;
  EditingRun run;
  ASSERT_TRUE(run.start_adding()) << run.tmux.screen_text();
  Tmux& t = run.tmux;
  // 1201, back to after the 1, the 2 deleted, a 0 put in, the last 1 typed again.
  t.type("1201");
  t.press({"Left", "Left", "Left", "DC"});
  t.type("0");
  ASSERT_TRUE(run.cursor_at(16 + 2, kFirstDialogueRow)) << "after 10 of 1001: " << t.cursor();
  t.press({"End", "BSpace"});
  t.type("1");
  t.press({"Enter"});
  ASSERT_TRUE(t.wait_for_text("输入学生的姓名：")) << t.screen_text();
  // 张三, 李 put in between, 张 deleted from the start, 三 taken back, 四 typed, 张 put first.
  t.type("张三");
  t.press({"Left"});
  t.type("李");
  ASSERT_TRUE(run.cursor_at(16 + 4, kFirstDialogueRow + 1)) << "after 张李: " << t.cursor();
  t.press({"Home", "DC", "End", "BSpace"});
  t.type("四");
  t.press({"Home"});
  t.type("张");
  ASSERT_TRUE(run.cursor_at(16 + 2, kFirstDialogueRow + 1)) << "after the first 张: " << t.cursor();
  t.press({"Right"});
  ASSERT_TRUE(run.cursor_at(16 + 4, kFirstDialogueRow + 1)) << "after 李: " << t.cursor();
  t.press({"Enter"});
  ASSERT_TRUE(t.wait_for_text("输入学生的C语言成绩：")) << t.screen_text();
  t.type("5");
  t.press({"C-a"});
  t.type("8");
  t.press({"C-e", "Enter"});
  ASSERT_TRUE(t.wait_for_text("输入添加成绩的时间：")) << t.screen_text();
  t.type_line("20240101");
  t.type_line("");  // the pause
  run.expect_after_run("1001  \xD5\xC5\xC0\xEE\xCB\xC4  85.0  20240101\n",  // 张李四
                       {
                           "输入学生的学号：1001",
                           "输入学生的姓名：张李四",
                           "输入学生的C语言成绩：85",
                           "输入添加成绩的时间：20240101",
                           "",
                       });
}

// An answer longer than the terminal's 120 columns wraps; a character put
// in on the first line and one changed on the second land where they look.
TEST(LineEditing, AnswerLongerThanTheLine) {
  if (!can_edit_in_tmux()) GTEST_SKIP() << kNoEditing;
  EditingRun run;
  ASSERT_TRUE(run.start_adding()) << run.tmux.screen_text();
  Tmux& t = run.tmux;
  // 16 + 4 + 110 columns: 张 stands at column 10 of the second line.
  t.type("1001" + std::string(110, ' ') + "张四 85 20240101");
  ASSERT_TRUE(run.cursor_at(10 + 4 + 12, kFirstDialogueRow + 1)) << t.cursor();
  t.press({"Home"});
  ASSERT_TRUE(run.cursor_at(16, kFirstDialogueRow)) << t.cursor();
  t.type("0");  // 01001 is still 1001, and one column more
  t.press({"End"});
  for (int i = 0; i < 12; ++i) t.press({"Left"});
  ASSERT_TRUE(run.cursor_at(11 + 4, kFirstDialogueRow + 1)) << "after 四: " << t.cursor();
  t.press({"BSpace"});
  t.type("三");
  t.press({"Enter"});
  t.type_line("");  // the pause
  run.expect_after_run("1001  \xD5\xC5\xC8\xFD  85.0  20240101\n",
                       {
                           "输入学生的学号：01001",
                           std::string(11, ' ') + "张三 85 20240101",
                           "输入学生的姓名：输入学生的C语言成绩：输入添加成绩的时间：",
                       });
}

// A paste is typed keys: each row is drawn after the prompt that takes it,
// and the rows beyond the operation are counted as ever.
TEST(LineEditing, PasteOfSeveralRows) {
  if (!can_edit_in_tmux()) GTEST_SKIP() << kNoEditing;
  EditingRun run;
  ASSERT_TRUE(run.start()) << run.tmux.screen_text();
  Tmux& t = run.tmux;
  t.paste("1\n1001 张三\n85\n20240101\n\nextra row\n");
  run.expect_after_run("1001  \xD5\xC5\xC8\xFD  85.0  20240101\n",
                       {
                           "输入学生的学号：1001 张三",
                           "输入学生的姓名：输入学生的C语言成绩：85",
                           "输入添加成绩的时间：20240101",
                           "",
                           "另有 1 行输入未使用：每次运行只做一项操作。",
                       });
  EXPECT_EQ(t.screen()[kFirstDialogueRow - 1], std::string(50, ' ') + "1") << t.screen_text();
}

// Ctrl-D: nothing on an answer that is not empty, the end of input on one
// that is, which breaks the add off with nothing saved.
TEST(LineEditing, CtrlDOnAnAnswerAndOnAnEmptyOne) {
  if (!can_edit_in_tmux()) GTEST_SKIP() << kNoEditing;
  EditingRun run;
  ASSERT_TRUE(run.start_adding()) << run.tmux.screen_text();
  Tmux& t = run.tmux;
  t.type("12");
  t.press({"C-d"});
  t.type("3");
  t.press({"Enter"});
  ASSERT_TRUE(t.wait_for_text("输入学生的姓名：")) << t.screen_text();
  t.press({"C-d"});
  run.expect_after_run("", {"输入学生的学号：123", "输入学生的姓名："});
}

// Ctrl-C at a question ends the run as ever, and the terminal is in the
// mode it had before (sh, unlike a shell with line editing, sets none of
// its own).
TEST(LineEditing, CtrlCGivesTheTerminalBack) {
  if (!can_edit_in_tmux()) GTEST_SKIP() << kNoEditing;
  EditingRun run;
  ASSERT_TRUE(run.start_adding("stty -g > before")) << run.tmux.screen_text();
  run.tmux.type("12");
  ASSERT_TRUE(run.cursor_at(16 + 2, kFirstDialogueRow)) << run.tmux.cursor();
  run.tmux.press({"C-c"});
  ASSERT_TRUE(run.shell_back()) << run.tmux.screen_text();
  EXPECT_EQ(run.dir.read("out.txt"), "");
  // Ended there, as ever: no banner.
  EXPECT_EQ(run.tmux.screen_text().find("程序已结束"), std::string::npos) << run.tmux.screen_text();
  EXPECT_EQ(run.terminal_mode("after"), run.dir.read("before"));
}

// Ctrl-Z gives the terminal back while the run is stopped; after fg the
// answer is drawn again after its prompt and goes on being edited.
TEST(LineEditing, CtrlZThenFg) {
  if (!can_edit_in_tmux()) GTEST_SKIP() << kNoEditing;
  EditingRun run;
  // sh with job control, as an interactive shell has.
  ASSERT_TRUE(run.start_adding("set -m; stty -g > before")) << run.tmux.screen_text();
  Tmux& t = run.tmux;
  t.type_line("1");
  ASSERT_TRUE(t.wait_for_text("输入学生的姓名：")) << t.screen_text();
  t.type("张三");
  t.press({"Left"});
  // Ctrl-Z drops the keys that the run has not read yet.
  ASSERT_TRUE(run.cursor_at(16 + 2, kFirstDialogueRow + 1)) << t.cursor();
  t.press({"C-z"});
  ASSERT_TRUE(run.shell_back()) << t.screen_text();
  EXPECT_EQ(run.terminal_mode("stopped"), run.dir.read("before"));
  // The shell's word on the stop stands where the cursor stood, after 张;
  // then its fg, the command's name, and the prompt and the answer again.
  t.type_line("fg");
  ASSERT_TRUE(t.wait_for([&] {
    std::vector<std::string> lines = t.screen();
    return std::find(lines.begin(), lines.end(), "输入学生的姓名：张三") != lines.end();
  })) << "drawn again:\n"
      << t.screen_text();
  ASSERT_TRUE(t.wait_for([&] { return t.cursor().starts_with("18,"); })) << t.cursor();
  t.type("李");
  t.press({"Enter"});
  ASSERT_TRUE(t.wait_for_text("输入学生的C语言成绩：")) << t.screen_text();
  t.type_line("85 1");
  t.type_line("");
  ASSERT_TRUE(run.shell_back()) << t.screen_text();
  EXPECT_EQ(run.dir.read("out.txt"), "1  \xD5\xC5\xC0\xEE\xC8\xFD  85.0  1\n");  // 张李三
  std::vector<std::string> lines = t.screen();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "输入学生的姓名：张李三"), lines.end())
      << t.screen_text();
  EXPECT_EQ(run.terminal_mode("after"), run.dir.read("before"));
}

// A terminal of its own (a pty) speaking GBK: keys as raw bytes, each sent
// once the program waits for it; a GBK character is one character to the
// arrows, Backspace and Delete (the terminal's own Backspace takes one
// byte of it).
TEST(LineEditing, GbkTerminalEditsWholeCharacters) {
  if (testing_windows_build()) GTEST_SKIP() << kNoEditing;
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_TRUE(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0);
  const std::string slave = ptsname(master);
  std::vector<std::string> command = program_under_test().command();
  std::vector<char*> argv;
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  TempDir dir;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setsid();
    int fd = open(slave.c_str(), O_RDWR);
    if (fd < 0 || chdir(dir.path().c_str()) != 0) _exit(127);
    for (int std_fd = 0; std_fd <= 2; ++std_fd) dup2(fd, std_fd);
    setenv("LC_ALL", "zz_ZZ.GBK", 1);  // not installed: its name decides
    setenv("TERM", "xterm", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::string out;
  // Waits until what the run wrote holds `text` (at its end, with `at_end`);
  // false once the run ends or after kPatience.
  auto shows = [&](const std::string& text, bool at_end = true) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      if (at_end ? out.ends_with(text) : out.find(text) != std::string::npos) return true;
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) return false;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return false;
  };
  auto send = [&](const std::string& keys) {
    ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  };
  const std::string left = "\x1b[D", home = "\x1b[H", del = "\x1b[3~", backspace = "\x7f";
  ASSERT_TRUE(shows(gbk("\t\t\t\t\t\t  "))) << readable(out);
  send("1\r");
  ASSERT_TRUE(shows(gbk("输入学生的学号："))) << readable(out);
  // 1201, back to after the 1, the 2 deleted, a 0 put in, the last 1 typed again.
  send("1201" + left + left + left + del + "0\x1b[F" + backspace + "1\r");
  ASSERT_TRUE(shows(gbk("输入学生的姓名："))) << readable(out);
  // 张三, 李 put in before 三, 张 deleted, 四 put in after 李, 三 taken back: 李四.
  send(gbk("张三") + left + gbk("李"));
  ASSERT_TRUE(shows(gbk("张李三"), false)) << readable(out);
  send(home + del);
  ASSERT_TRUE(shows("\x1b[J" + gbk("李三"), false)) << readable(out);
  send("\x1b[C" + gbk("四") + "\x1b[F" + backspace + "\r");
  ASSERT_TRUE(shows(gbk("输入学生的C语言成绩："))) << readable(out);
  send("85\r");
  ASSERT_TRUE(shows(gbk("输入添加成绩的时间："))) << readable(out);
  send("1\r\r");
  ASSERT_TRUE(shows(gbk("程序已结束"), false)) << readable(out);
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(dir.read("out.txt"), gbk("1001  李四  85.0  1\n"));
}

}  // namespace
