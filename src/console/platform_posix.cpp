// The console on POSIX: file descriptors 0 and 1, the locale's character
// set, and the terminal's own escape sequence for clearing.
#include <fcntl.h>
#include <langinfo.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>

#include "console/platform.h"

namespace platform {

namespace {

Charset charset = Charset::gbk;

// The character set of the user's locale; GBK for anything but UTF-8, as
// GBK is what the program speaks natively.
Charset locale_charset() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return Charset::gbk;
  const char* codeset = nl_langinfo(CODESET);
  Charset found = (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0)
                      ? Charset::utf8
                      : Charset::gbk;
  // Nothing else may depend on the locale: back to C.
  std::setlocale(LC_CTYPE, "C");
  return found;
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
}

Charset console_charset() { return charset; }

bool output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

void clear_terminal() { write_output("\x1b[H\x1b[2J"); }

std::size_t read_input(char* buf, std::size_t n) {
  ssize_t got;
  do {
    got = ::read(STDIN_FILENO, buf, n);
  } while (got < 0 && errno == EINTR);
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool write_output(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace platform
