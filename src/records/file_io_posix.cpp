// File operations on POSIX: read(2) in blocks, an O_APPEND descriptor under
// flock(2) for appending, and mkstemp + fsync + rename for replacing.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "records/file_io.h"

namespace {

// Writes all of `bytes`, going on after a partial write; false on error.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

int open_retrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The mode a newly created file gets: 0666 less the umask, as fopen gives.
mode_t new_file_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

// --- InputFile ---

std::optional<InputFile> InputFile::open(const char* path) {
  int fd = open_retrying(path, O_RDONLY);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  return InputFile(fd);
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::uint64_t InputFile::size() const {
  struct stat st;
  return ::fstat(fd_, &st) == 0 && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

std::size_t InputFile::read(char* buf, std::size_t n) {
  while (true) {
    ssize_t got = ::read(fd_, buf, n);
    if (got < 0 && errno == EINTR) continue;
    return got < 0 ? 0 : static_cast<std::size_t>(got);
  }
}

// --- AppendFile ---

std::optional<AppendFile> AppendFile::open(const char* path) {
  // Read access lets the last byte be checked; a file that allows only
  // writing is still appended to.
  int fd = open_retrying(path, O_RDWR | O_APPEND | O_CREAT, 0666);
  bool readable = fd >= 0;
  if (fd < 0) fd = open_retrying(path, O_WRONLY | O_APPEND | O_CREAT, 0666);
  if (fd < 0) return std::nullopt;
  return AppendFile(fd, readable);
}

AppendFile::~AppendFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool AppendFile::append_line(std::string_view line, std::size_t lead) {
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) break;  // no locking here (some network file systems): append anyway
  }
  bool ok = false;
  struct stat st;
  if (::fstat(fd_, &st) == 0) {
    std::string bytes;
    char last = '\n';
    if (readable_ && st.st_size > static_cast<off_t>(lead) &&
        ::pread(fd_, &last, 1, st.st_size - 1) != 1) {
      last = '\n';
    }
    if (last != '\n') bytes += '\n';
    bytes += line;
    // One write, so that no other writer's bytes can come between ours.
    ssize_t n;
    do {
      n = ::write(fd_, bytes.data(), bytes.size());
    } while (n < 0 && errno == EINTR);
    ok = n == static_cast<ssize_t>(bytes.size());
    if (!ok) {
      // Leave no fragment behind: the lock keeps the size ours.
      while (::ftruncate(fd_, st.st_size) != 0 && errno == EINTR) {
      }
    }
  }
  ::flock(fd_, LOCK_UN);
  return ok;
}

// --- ReplaceFile ---

std::optional<ReplaceFile> ReplaceFile::create(const char* path) {
  std::filesystem::path target(path);
  std::filesystem::path dir = target.parent_path();
  // A hidden name beside the file, so the rename stays in one directory.
  std::string name = ".";
  name += target.filename().string();
  name += ".XXXXXX";
  std::string temp = (dir / name).string();
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return std::nullopt;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  // Keep the mode of the file being replaced, or give a new file the usual one.
  struct stat st;
  mode_t mode = ::stat(path, &st) == 0 ? (st.st_mode & 07777) : new_file_mode();
  ::fchmod(fd, mode);
  return ReplaceFile(fd, path, std::move(temp));
}

ReplaceFile::~ReplaceFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temp_.c_str());
}

void ReplaceFile::write(std::string_view bytes) {
  if (!failed_ && !write_all(fd_, bytes)) failed_ = true;
}

bool ReplaceFile::commit() {
  if (failed_ || ::fsync(fd_) != 0) return false;
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return false;
  if (::rename(temp_.c_str(), path_.c_str()) != 0) return false;
  committed_ = true;
  // Make the rename itself durable; the data already is.
  std::filesystem::path dir = std::filesystem::path(path_).parent_path();
  int dfd = open_retrying(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}
