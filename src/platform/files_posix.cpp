// File operations on POSIX: read(2) in blocks, an O_APPEND descriptor under
// flock(2) and fdatasync(2) for appending, and mkstemp + fsync + rename for
// replacing.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/key_mode_posix.h"
#include "platform/platform.h"
#include "platform/temp_files.h"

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

// Opens without blocking (a FIFO with no writer would wait forever) and
// keeps the descriptor only for a regular file, then makes it blocking
// again; -1 otherwise.
int open_regular(const char* path, int flags, mode_t mode = 0) {
  int fd = open_retrying(path, flags | O_NONBLOCK, mode);
  if (fd < 0) return -1;
  struct stat st;
  int fl = -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (fl = ::fcntl(fd, F_GETFL)) < 0 ||
      ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
    ::close(fd);
    errno = EINVAL;  // no file missing: nothing to create
    return -1;
  }
  return fd;
}

// open_regular, creating the file when missing; `created` is set when this
// open made it (or may have: a link to a file not there yet).
int open_or_create(const char* path, int flags, bool& created) {
  int fd = open_regular(path, flags);
  if (fd >= 0 || errno != ENOENT) return fd;
  fd = open_regular(path, flags | O_CREAT | O_EXCL, 0666);
  // Made meanwhile by another run, or a dangling link, followed as before.
  if (fd < 0 && errno == EEXIST) fd = open_regular(path, flags | O_CREAT, 0666);
  created = fd >= 0;
  return fd;
}

// flock, going on after a signal; false when the lock is not to be had
// (EWOULDBLOCK with LOCK_NB, or ENOLCK and the like where there is no locking).
bool lock(int fd, int op) {
  while (::flock(fd, op) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// flock without blocking, waited for while another program holds it
// (wait_while_busy): busy once the wait ends.
Try wait_for_lock(int fd, int op) {
  return wait_while_busy([fd, op] {
    while (::flock(fd, op | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      return errno == EWOULDBLOCK ? Try::busy : Try::failed;
    }
    return Try::done;
  });
}

void unlock(int fd) {
  // Closing the descriptor lets the lock go as well; a failure here changes nothing.
  [[maybe_unused]] int status = ::flock(fd, LOCK_UN);
}

// The mode a newly created file gets: 0666 less the umask, as fopen gives.
mode_t new_file_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// --- The temporary file's removal on a signal ---

// The temporary file being written, or nullptr. A heap copy of its path
// made before the first byte is written, so the handler only reads it.
std::atomic<char*> pending_temp{nullptr};
static_assert(std::atomic<char*>::is_always_lock_free, "read from a signal handler");

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction old_actions[std::size(kFatalSignals)];

// Only async-signal-safe calls: unlink, sigaction, raise.
void remove_temp_and_die(int sig) {
  if (char* path = pending_temp.exchange(nullptr)) ::unlink(path);
  // Its handler is the one this replaced: the terminal must come back too.
  platform::restore_terminal_in_handler();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  // Delivered with the default action once the handler returns.
  ::raise(sig);
}

// Arranges for `temp` to be removed if a fatal signal comes; false when
// there is no memory for the copy of its path.
bool guard_temp(const std::string& temp) {
  char* copy = ::strdup(temp.c_str());
  if (copy == nullptr) return false;
  pending_temp.store(copy);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    struct sigaction now {};
    ::sigaction(kFatalSignals[i], nullptr, &old_actions[i]);
    // A signal the user ignores (nohup) stays ignored.
    if (old_actions[i].sa_handler == SIG_IGN) continue;
    now.sa_handler = remove_temp_and_die;
    sigemptyset(&now.sa_mask);
    for (int s : kFatalSignals) sigaddset(&now.sa_mask, s);
    ::sigaction(kFatalSignals[i], &now, nullptr);
  }
  return true;
}

// Holds the fatal signals back while it lives: one that comes between the
// temporary file's creation and its guard is delivered once the guard is
// set, and removes the file.
class FatalSignalsHeld {
 public:
  FatalSignalsHeld() {
    sigset_t fatal;
    sigemptyset(&fatal);
    for (int s : kFatalSignals) sigaddset(&fatal, s);
    held_ = ::pthread_sigmask(SIG_BLOCK, &fatal, &old_) == 0;
  }
  ~FatalSignalsHeld() {
    if (held_) ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  FatalSignalsHeld(const FatalSignalsHeld&) = delete;
  FatalSignalsHeld& operator=(const FatalSignalsHeld&) = delete;

 private:
  sigset_t old_;
  bool held_;
};

void unguard_temp() {
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (old_actions[i].sa_handler != SIG_IGN)
      ::sigaction(kFatalSignals[i], &old_actions[i], nullptr);
  }
  std::free(pending_temp.exchange(nullptr));
}

// --- Temporary files of ours ---

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `fd`, locked, is still the file named `path`: a remover may have
// taken the file away between its creation and the lock.
bool still_named(int fd, const char* path) {
  struct stat at_path, ours;
  return ::fstat(fd, &ours) == 0 && ::lstat(path, &at_path) == 0 && same_file(ours, at_path);
}

// Removes the temporary files beside `target` that are this user's and
// whose exclusive lock can be had: their writer is gone (killed, or the
// power cut). One that a live run holds is locked and stays; another
// user's is theirs to remove.
void remove_stale_temps(const std::filesystem::path& target) {
  for_each_temp_file(target, [](const std::string& path) {
    int fd = open_retrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        lock(fd, LOCK_EX | LOCK_NB) && still_named(fd, path.c_str())) {
      // Nothing to say if it fails: the file stays as it would without us.
      [[maybe_unused]] int status = ::unlink(path.c_str());
    }
    ::close(fd);
  });
}

}  // namespace

std::string_view file_line_break() { return "\n"; }

// --- InputFile ---

std::optional<InputFile> InputFile::open(const char* path) {
  int fd = open_regular(path, O_RDONLY);
  if (fd < 0) return std::nullopt;
  Try locked = wait_for_lock(fd, LOCK_SH);
  struct stat st;
  int status = locked == Try::busy ? -1 : ::fstat(fd, &st);
  if (locked == Try::done) unlock(fd);
  if (status != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return InputFile(fd, static_cast<std::uint64_t>(st.st_size));
}

InputFile::~InputFile() {
  // Read only: a failed close loses nothing.
  if (fd_ >= 0) ::close(fd_);
}

bool InputFile::rewind() {
  left_ = size_;
  failed_ = ::lseek(fd_, 0, SEEK_SET) != 0;
  return !failed_;
}

std::size_t InputFile::read(char* buf, std::size_t n) {
  n = wanted(n);
  if (n == 0) return 0;
  ssize_t got;
  do {
    got = ::read(fd_, buf, n);
  } while (got < 0 && errno == EINTR);
  return took(got);
}

// --- AppendFile ---

namespace {

FileId id_of(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

std::optional<FileId> file_id_of(const char* path) {
  struct stat st;
  if (::stat(path, &st) != 0) return std::nullopt;
  return id_of(st);
}

AppendFile::AppendFile(int fd, bool readable, bool created)
    : fd_(fd), readable_(readable), created_(created) {
  struct stat st;
  if (::fstat(fd, &st) == 0) id_ = id_of(st);
}

std::optional<AppendFile> AppendFile::open(const char* path) {
  // Read access lets the last byte be checked; a file that allows only
  // writing is still appended to.
  bool created = false;
  int fd = open_or_create(path, O_RDWR | O_APPEND, created);
  bool readable = fd >= 0;
  if (fd < 0) fd = open_or_create(path, O_WRONLY | O_APPEND, created);
  if (fd < 0) return std::nullopt;
  return AppendFile(fd, readable, created);
}

AppendFile::~AppendFile() {
  // Only on a way out that has been told already, or after a read.
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::uint64_t> AppendFile::size() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

std::optional<FileStamp> AppendFile::stamp() const {
  constexpr std::int64_t kSecond = 1000000000;
  constexpr std::int64_t kSettledAfter = 3 * kSecond;
  auto ns = [](const struct timespec& t) { return std::int64_t{t.tv_sec} * kSecond + t.tv_nsec; };
  struct stat st;
  struct timespec now;
  if (::fstat(fd_, &st) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0) return std::nullopt;
  // The change time, which no program can set back; the time of the last
  // write too, should a file system keep only that.
  std::int64_t changed = std::max(ns(st.st_ctim), ns(st.st_mtim));
  return FileStamp{static_cast<std::uint64_t>(st.st_size), changed,
                   ns(now) - changed >= kSettledAfter};
}

std::optional<std::string> AppendFile::last_bytes(std::size_t n) const {
  struct stat st;
  if (!readable_ || ::fstat(fd_, &st) != 0 || st.st_size < static_cast<off_t>(n)) {
    return std::nullopt;
  }
  std::string bytes(n, '\0');
  ssize_t got;
  do {
    got = ::pread(fd_, bytes.data(), n, st.st_size - static_cast<off_t>(n));
  } while (got < 0 && errno == EINTR);
  if (got != static_cast<ssize_t>(n)) return std::nullopt;
  return bytes;
}

bool AppendFile::lock(bool exclusive) {
  Try t = wait_for_lock(fd_, exclusive ? LOCK_EX : LOCK_SH);
  locked_ = t == Try::done;
  // No locking here (some network file systems): the file is used anyway.
  return t != Try::busy;
}

void AppendFile::unlock() {
  if (std::exchange(locked_, false)) ::unlock(fd_);
}

std::optional<InputFile> AppendFile::read_back() const {
  if (!readable_) return std::nullopt;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return std::nullopt;
  // A descriptor of its own, read from the start; the lock is not its to
  // let go, so it never locks.
  int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return InputFile(fd, static_cast<std::uint64_t>(st.st_size));
}

bool AppendFile::append(std::string_view bytes) {
  ssize_t n;
  do {
    n = ::write(fd_, bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  // A network share or a thin disk may tell a lost write only at the sync.
  return n == static_cast<ssize_t>(bytes.size()) && ::fdatasync(fd_) == 0;
}

void AppendFile::truncate_to(std::uint64_t size) {
  while (::ftruncate(fd_, static_cast<off_t>(size)) != 0 && errno == EINTR) {
  }
}

bool AppendFile::close() {
  unlock();
  return ::close(std::exchange(fd_, -1)) == 0;
}

void sync_folder_of(const char* path) {
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  int dfd = open_retrying(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// --- ReplaceFile ---

std::optional<ReplaceFile> ReplaceFile::create(const char* name) {
  // A link stays a link: the file it names is replaced, beside itself.
  std::optional<std::filesystem::path> linked = linked_file(name);
  if (!linked) return std::nullopt;
  const std::filesystem::path& target = *linked;
  const std::string path_string = target.string();
  const char* path = path_string.c_str();
  remove_stale_temps(target);
  // A hidden name beside the file, so the rename stays in one directory.
  std::string pattern =
      (target.parent_path() / (temp_prefix(target) + std::string(kTempSuffixSize, 'X'))).string();
  // Keep the mode of the file being replaced, or give a new file the usual one.
  struct stat st;
  mode_t mode = ::stat(path, &st) == 0 ? (st.st_mode & 07777) : new_file_mode();
  FatalSignalsHeld held;
  // A few tries: another run's removal may take a new file before it is locked.
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string temp = pattern;
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // Where there is no locking the file is written unlocked, as before.
    bool locked = lock(fd, LOCK_EX);
    if (locked && !still_named(fd, temp.c_str())) {
      ::close(fd);
      continue;
    }
    ReplaceFile file(fd, path, std::move(temp));
    // The mode is a courtesy: a file system without modes (FAT) refuses it,
    // and the new file is then what that file system makes.
    [[maybe_unused]] int status = ::fchmod(fd, mode);
    if (!(file.guarded_ = guard_temp(file.temp_))) return std::nullopt;
    return file;
  }
  return std::nullopt;
}

ReplaceFile::~ReplaceFile() {
  // On the way out after a failure, which has been reported already.
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temp_.c_str());
  if (guarded_) unguard_temp();
}

void ReplaceFile::write(std::string_view bytes) {
  if (failed_) return;
  if (!write_all(fd_, bytes)) {
    failed_ = true;
    return;
  }
  written_ += bytes.size();
#ifdef __linux__
  constexpr std::uint64_t kStartWritingEvery = 4 << 20;
  // The disk starts on each few megabytes as soon as they are written, so
  // that the sync at the end waits for little more than the last of them.
  // Only a start: its result changes nothing that the sync does not check.
  if (written_ - started_ >= kStartWritingEvery) {
    ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(written_ - started_),
                      SYNC_FILE_RANGE_WRITE);
    started_ = written_;
  }
#endif
}

Replaced ReplaceFile::commit() {
  if (failed_ || ::fsync(fd_) != 0) return {};
  int fd = fd_;
  fd_ = -1;
  // The close is checked before the rename (a network file system may
  // report a write's failure only there), but the lock must outlive it: a
  // second descriptor of the same open file keeps it, so that another
  // run's removal of leftovers cannot take the file until it is renamed.
  int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  bool closed = ::close(fd) == 0;
  bool renamed = closed && ::rename(temp_.c_str(), path_.c_str()) == 0;
  if (held >= 0) ::close(held);
  if (!renamed) return {};
  committed_ = true;
  // Make the rename itself durable. Its result is not checked: the new file
  // is complete under its name already, and a failure here is no reason to
  // say the change was not saved.
  sync_folder_of(path_.c_str());
  return {.done = true};
}
