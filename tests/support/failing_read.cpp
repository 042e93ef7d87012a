// A stand-in for read(2), preloaded into the program (or linked into a
// test) to play a disk that fails: once GRADEBOOK_FAIL_READ_AT is set, a
// read of a file named out.txt fails with EIO from that offset on; a read
// across it first returns the bytes before it. Everything else reads as
// usual. It plays storage that tells a lost write late, as a network share
// or a thin disk image does: once GRADEBOOK_FAIL_SYNC is set, fsync(2) and
// fdatasync(2) of out.txt fail with EIO; once GRADEBOOK_FAIL_CLOSE is set,
// close(2) of out.txt or of out.dat's temporary file (named .out.dat.*)
// closes it and fails with EIO. It plays another run's removal of
// leftovers coming between the making of out.dat's temporary file and its
// lock: once GRADEBOOK_TAKE_TEMP is set, the next flock(2) of that file
// removes it first, and the setting goes. Once GRADEBOOK_LOG_SYNCS names a
// file, each fsync(2) and fdatasync(2) adds a line to it: the call and
// "out.txt", or "folder" for a directory, or the name of another file. It
// plays a file system that refuses locks (some network shares): once
// GRADEBOOK_REFUSE_LOCK is set, flock(2) of out.txt fails with ENOLCK; and
// a slow one: once GRADEBOOK_DELAY_WRITE_MS is set, each write(2) to
// out.txt waits that many milliseconds first.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using ReadFn = ssize_t (*)(int, void*, size_t);

// The name of the file behind `fd`, without its folder; empty if unknown.
std::string file_name(int fd) {
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  char target[4096];
  ssize_t n = ::readlink(link.c_str(), target, sizeof target);
  if (n <= 0) return {};
  std::string_view path(target, static_cast<size_t>(n));
  return std::string(path.substr(path.rfind('/') + 1));
}

bool names_out_txt(int fd) { return file_name(fd) == "out.txt"; }

}  // namespace

extern "C" ssize_t read(int fd, void* buf, size_t n) {
  static const auto real = reinterpret_cast<ReadFn>(::dlsym(RTLD_NEXT, "read"));
  const char* at = std::getenv("GRADEBOOK_FAIL_READ_AT");
  if (at != nullptr && names_out_txt(fd)) {
    off_t limit = std::strtoll(at, nullptr, 10);
    off_t pos = ::lseek(fd, 0, SEEK_CUR);
    if (pos >= limit) {
      errno = EIO;
      return -1;
    }
    if (pos >= 0 && static_cast<off_t>(n) > limit - pos) n = static_cast<size_t>(limit - pos);
  }
  return real(fd, buf, n);
}

namespace {

// The real `name` of the C library, an int (int) call.
int call_real(const char* name, int fd) {
  using Fn = int (*)(int);
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name))(fd);
}

bool fails(const char* setting, int fd) {
  return std::getenv(setting) != nullptr && names_out_txt(fd);
}

// Adds "`call` what" to the log of syncs, when one is asked for.
void log_sync(const char* call, int fd) {
  const char* log = std::getenv("GRADEBOOK_LOG_SYNCS");
  if (log == nullptr) return;
  struct stat st;
  std::string line = call;
  line += ' ';
  line += ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? "folder" : file_name(fd);
  line += '\n';
  int out = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (out < 0) return;
  [[maybe_unused]] ssize_t n = ::write(out, line.data(), line.size());
  call_real("close", out);
}

}  // namespace

extern "C" int fsync(int fd) {
  log_sync("fsync", fd);
  if (fails("GRADEBOOK_FAIL_SYNC", fd)) {
    errno = EIO;
    return -1;
  }
  return call_real("fsync", fd);
}

extern "C" int fdatasync(int fd) {
  log_sync("fdatasync", fd);
  if (fails("GRADEBOOK_FAIL_SYNC", fd)) {
    errno = EIO;
    return -1;
  }
  return call_real("fdatasync", fd);
}

extern "C" int close(int fd) {
  // Closed all the same, as Linux closes a descriptor whose close fails.
  bool fail =
      fails("GRADEBOOK_FAIL_CLOSE", fd) ||
      (std::getenv("GRADEBOOK_FAIL_CLOSE") != nullptr && file_name(fd).starts_with(".out.dat."));
  int status = call_real("close", fd);
  if (fail && status == 0) {
    errno = EIO;
    return -1;
  }
  return status;
}

extern "C" int flock(int fd, int op) {
  if (fails("GRADEBOOK_REFUSE_LOCK", fd)) {
    errno = ENOLCK;
    return -1;
  }
  if (std::getenv("GRADEBOOK_TAKE_TEMP") != nullptr && file_name(fd).starts_with(".out.dat.")) {
    ::unsetenv("GRADEBOOK_TAKE_TEMP");
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    char path[4096];
    ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
    if (n > 0) {
      path[n] = '\0';
      ::unlink(path);
    }
  }
  using Fn = int (*)(int, int);
  static const auto real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "flock"));
  return real(fd, op);
}

extern "C" ssize_t write(int fd, const void* buf, size_t n) {
  using Fn = ssize_t (*)(int, const void*, size_t);
  static const auto real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "write"));
  const char* delay = std::getenv("GRADEBOOK_DELAY_WRITE_MS");
  if (delay != nullptr && names_out_txt(fd)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::strtoll(delay, nullptr, 10)));
  }
  return real(fd, buf, n);
}
