// The console on POSIX: file descriptors 0 and 1, the locale's character
// set, the terminal's own escape sequence for clearing, and the key mode
// of the line editing with the signals that must find the terminal as it
// was.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "platform/key_mode_posix.h"
#include "platform/locale_name.h"
#include "platform/platform.h"
#include "platform/terminal_type.h"

namespace platform {

namespace {

Charset charset = Charset::gbk;
bool can_clear = false;

// The name that setlocale(LC_CTYPE, "") looks at: the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty.
std::string_view locale_variable() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// The character set of the user's locale; GBK for anything but UTF-8, as
// GBK is what the program speaks natively. A locale that is not installed
// is taken at its name's word.
Charset locale_charset() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return charset_of_locale_name(locale_variable());
  const char* codeset = nl_langinfo(CODESET);
  Charset found = (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0)
                      ? Charset::utf8
                      : Charset::gbk;
  // Nothing else may depend on the locale: back to C.
  std::setlocale(LC_CTYPE, "C");
  return found;
}

// A standard stream may come non-blocking from whoever started the run (an
// IDE, a test harness): a read or write that would block is no end, only a
// reason to wait.
bool is_would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Waits until `fd` is ready for `events` (or in a state that the next read
// or write reports); false when it cannot be waited on.
bool wait_for(int fd, short events) {
  pollfd p{fd, events, 0};
  while (true) {
    int r = ::poll(&p, 1, -1);
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
  }
}

// --- Key mode ---

// The terminal's mode before key mode, and key mode itself; read by the
// handlers, so set before they are.
termios cooked_mode;
termios key_mode;
volatile sig_atomic_t in_key_mode = 0;
volatile sig_atomic_t resumed = 0;

// The signals whose default ends the run (SIGKILL aside), and those that
// stop it and let it go on.
constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGABRT};
struct sigaction ending_before[std::size(kEndingSignals)];
struct sigaction stop_before, continue_before;

// Only async-signal-safe calls here: tcsetattr, sigaction, raise.
void give_terminal_back(int sig) {
  restore_terminal_in_handler();
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (kEndingSignals[i] == sig) ::sigaction(sig, &ending_before[i], nullptr);
  }
  // Delivered as before once the handler returns: as a rule, the end.
  ::raise(sig);
}

void on_continue(int) {
  ::tcsetattr(STDIN_FILENO, TCSANOW, &key_mode);
  resumed = 1;
}

void on_stop(int) {
  int saved_errno = errno;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &cooked_mode);
  struct sigaction dfl {
  }, ours{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(SIGTSTP, &dfl, &ours);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);
  // Here after fg; SIGCONT has put key mode back already.
  ::sigaction(SIGTSTP, &ours, nullptr);
  errno = saved_errno;
}

// Without SA_RESTART: a read waiting for keys returns, so that a resumed
// run draws its answer again at once.
void catch_signal(int sig, void (*handler)(int), struct sigaction* before) {
  ::sigaction(sig, nullptr, before);
  // A signal the user ignores (nohup) stays ignored.
  if (before->sa_handler == SIG_IGN) return;
  struct sigaction now {};
  now.sa_handler = handler;
  sigemptyset(&now.sa_mask);
  ::sigaction(sig, &now, nullptr);
}

}  // namespace

void restore_terminal_in_handler() {
  if (in_key_mode) ::tcsetattr(STDIN_FILENO, TCSANOW, &cooked_mode);
}

bool terminal_can_edit() {
  return can_clear && ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
}

int terminal_columns() {
  winsize w{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_col > 0) return w.ws_col;
  return 80;
}

bool enter_key_mode() {
  if (::tcgetattr(STDIN_FILENO, &cooked_mode) != 0) return false;
  key_mode = cooked_mode;
  // Keys one by one and unechoed; Enter comes as the CR it is (a paste's
  // CR LF is one Enter); signal keys and output as before.
  key_mode.c_lflag &= ~tcflag_t{ICANON | ECHO | IEXTEN};
  key_mode.c_iflag &= ~tcflag_t{ICRNL | INLCR | IGNCR};
  key_mode.c_cc[VMIN] = 1;
  key_mode.c_cc[VTIME] = 0;
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    catch_signal(kEndingSignals[i], give_terminal_back, &ending_before[i]);
  }
  catch_signal(SIGTSTP, on_stop, &stop_before);
  catch_signal(SIGCONT, on_continue, &continue_before);
  resumed = 0;
  in_key_mode = 1;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &key_mode) != 0) {
    leave_key_mode();
    return false;
  }
  return true;
}

void leave_key_mode() {
  ::tcsetattr(STDIN_FILENO, TCSANOW, &cooked_mode);
  in_key_mode = 0;
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (ending_before[i].sa_handler != SIG_IGN) {
      ::sigaction(kEndingSignals[i], &ending_before[i], nullptr);
    }
  }
  if (stop_before.sa_handler != SIG_IGN) ::sigaction(SIGTSTP, &stop_before, nullptr);
  ::sigaction(SIGCONT, &continue_before, nullptr);
}

Keys read_keys(char* buf, std::size_t n) {
  while (true) {
    if (resumed) {
      resumed = 0;
      return {0, true};
    }
    ssize_t got = ::read(STDIN_FILENO, buf, n);
    if (got >= 0) return {static_cast<std::size_t>(got), false};
    if (errno == EINTR) continue;
    if (!is_would_block(errno) || !wait_for(STDIN_FILENO, POLLIN)) return {};
  }
}

void start_console() {
  // A standard stream started closed is opened on /dev/null, so that no file
  // opened later takes its number and receives the console's bytes (open
  // takes the lowest free number, here the stream's own).
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) ::open("/dev/null", O_RDWR);
  }
  // A reader that goes away (a closed pipe) must not kill the run mid-write.
  std::signal(SIGPIPE, SIG_IGN);
  // Nor a file-size limit: the write fails with EFBIG and is told as a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  charset = locale_charset();
  can_clear = terminal_can_clear(std::getenv("TERM"));
}

unsigned long console_processes() { return 0; }

System system() { return System::posix; }

std::string_view help_switch() { return {}; }

Charset output_charset() { return charset; }
Charset input_charset() { return charset; }

bool output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

void clear_terminal() {
  if (can_clear) write_output("\x1b[H\x1b[2J");
}

bool input_is_terminal() { return ::isatty(STDIN_FILENO) == 1; }

void drop_waiting_input(std::string& into) {
  // Run in the background, the input waiting is the foreground job's; a
  // terminal that is no controlling one has no foreground to ask about.
  pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
  if (foreground != -1 && foreground != ::getpgrp()) return;
  // A poll that does not wait: only what is there already. A terminal is
  // readable once a whole line is there, so a row without a line break is
  // left to the flush.
  char buf[4096];
  pollfd p{STDIN_FILENO, POLLIN, 0};
  while (true) {
    int ready = ::poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready != 1 || (p.revents & POLLIN) == 0) break;
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // 0: the end of input (Ctrl-D, a hang-up); what follows is dropped unread.
    if (n <= 0) break;
    into.append(buf, static_cast<std::size_t>(n));
  }
  ::tcflush(STDIN_FILENO, TCIFLUSH);
}

std::size_t read_input(char* buf, std::size_t n) {
  while (true) {
    ssize_t got = ::read(STDIN_FILENO, buf, n);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    if (!is_would_block(errno) || !wait_for(STDIN_FILENO, POLLIN)) return 0;
  }
}

bool ctrl_z_ends_input() { return false; }

bool write_output(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n == 0 || !is_would_block(errno) || !wait_for(STDOUT_FILENO, POLLOUT)) {
      return false;
    }
  }
  return true;
}

}  // namespace platform
