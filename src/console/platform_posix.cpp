// The console on POSIX: file descriptors 0 and 1, and the terminal's own
// escape sequence for clearing.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "console/platform.h"

namespace platform {

void start_console() {
  // A standard stream started closed is opened on /dev/null, so that no file
  // opened later takes its number and receives the console's bytes (open
  // takes the lowest free number, here the stream's own).
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) ::open("/dev/null", O_RDWR);
  }
  // A reader that goes away (a closed pipe) must not kill the run mid-write.
  std::signal(SIGPIPE, SIG_IGN);
}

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
