// The console on POSIX: file descriptors 0 and 1, the locale's character
// set, and the terminal's own escape sequence for clearing.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <strings.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "platform/locale_name.h"
#include "platform/platform.h"
#include "platform/terminal_type.h"
#include "texts.h"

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

}  // namespace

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

std::string_view help_guide() { return texts::kHelpGuideLinux; }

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
