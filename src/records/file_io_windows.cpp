// File operations on Windows: C runtime descriptors opened in binary mode,
// with the text-mode line break (CR LF) written here; an exclusive
// LockFileEx lock for appending, and a synced temporary file moved over the
// old one for replacing. Reading takes CR LF and LF alike, since CR is
// whitespace to the record reader, and ends at a Ctrl-Z as text mode does.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
// <windows.h> names a function of its own ReplaceFile; ours is the class.
#undef ReplaceFile

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "records/file_io.h"
#include "records/text_mode_windows.h"

namespace {

constexpr int kNewFileMode = _S_IREAD | _S_IWRITE;

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// Appenders lock one byte far past any data rather than the data itself:
// Windows locks are mandatory, and a run listing out.txt meanwhile must
// still read it. Only appenders take this lock, as with flock on POSIX.
OVERLAPPED append_lock_byte() {
  OVERLAPPED at{};
  at.Offset = 0;
  at.OffsetHigh = 0x7fffffff;
  return at;
}

}  // namespace

// --- InputFile ---

std::optional<InputFile> InputFile::open(const char* path) {
  int fd = ::_open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return std::nullopt;
  struct _stat64 st;
  if (::_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) == _S_IFDIR) {
    ::_close(fd);
    return std::nullopt;
  }
  return InputFile(fd);
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::_close(fd_);
}

std::size_t InputFile::read(char* buf, std::size_t n) {
  constexpr std::size_t kMaxChunk = 1 << 30;  // _read takes an unsigned count
  int got = ::_read(fd_, buf, static_cast<unsigned>(std::min(n, kMaxChunk)));
  if (got <= 0) return 0;
  std::size_t text = before_ctrl_z(buf, static_cast<std::size_t>(got));
  // Past a Ctrl-Z the file is over: every later read finds its end.
  if (text < static_cast<std::size_t>(got)) ::_lseeki64(fd_, 0, SEEK_END);
  return text;
}

// --- AppendFile ---

std::optional<AppendFile> AppendFile::open(const char* path) {
  // Read access lets the last byte be checked; a file that allows only
  // writing is still appended to.
  constexpr int kFlags = _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT;
  int fd = ::_open(path, _O_RDWR | kFlags, kNewFileMode);
  bool readable = fd >= 0;
  if (fd < 0) fd = ::_open(path, _O_WRONLY | kFlags, kNewFileMode);
  if (fd < 0) return std::nullopt;
  return AppendFile(fd, readable);
}

AppendFile::~AppendFile() {
  if (fd_ >= 0) ::_close(fd_);
}

bool AppendFile::append_line(std::string_view line, std::size_t lead) {
  HANDLE h = handle_of(fd_);
  OVERLAPPED lock = append_lock_byte();
  // Without locking (some network file systems) the line is appended anyway.
  bool locked = LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &lock) != 0;
  bool ok = false;
  LARGE_INTEGER size;
  if (GetFileSizeEx(h, &size)) {
    char last = '\n';
    if (readable_ && size.QuadPart > static_cast<LONGLONG>(lead)) {
      // Read at an offset, as pread does: the last byte as it is on disk now.
      OVERLAPPED at{};
      ULARGE_INTEGER pos;
      pos.QuadPart = static_cast<ULONGLONG>(size.QuadPart - 1);
      at.Offset = pos.LowPart;
      at.OffsetHigh = pos.HighPart;
      DWORD got = 0;
      if (!ReadFile(h, &last, 1, &got, &at) || got != 1) last = '\n';
    }
    std::string bytes;
    if (last != '\n') bytes += '\n';
    bytes += line;
    bytes = to_crlf(bytes);
    // One write at the end of the file, so that no other writer's bytes can
    // come between ours.
    OVERLAPPED at_end{};
    at_end.Offset = 0xffffffff;
    at_end.OffsetHigh = 0xffffffff;
    DWORD n = 0;
    ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, &at_end) != 0 &&
         n == bytes.size();
    if (!ok) {
      // Leave no fragment behind: the lock keeps the size ours.
      FILE_END_OF_FILE_INFO eof{};
      eof.EndOfFile = size;
      SetFileInformationByHandle(h, FileEndOfFileInfo, &eof, sizeof eof);
    }
  }
  if (locked) UnlockFileEx(h, 0, 1, 0, &lock);
  return ok;
}

// --- ReplaceFile ---

std::optional<ReplaceFile> ReplaceFile::create(const char* path) {
  std::filesystem::path target(path);
  // Appended, not "." + a string: g++ 12 warns falsely (-Wrestrict) on that when optimising.
  std::string name = ".";
  name += target.filename().string() + ".";
  std::string stem =
      (target.parent_path() / name).string() + std::to_string(GetCurrentProcessId()) + "-";
  // A name no one else uses: the process's id, then a count past any taken.
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    std::string temp = stem + std::to_string(attempt);
    int fd = ::_open(temp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                     kNewFileMode);
    if (fd >= 0) return ReplaceFile(fd, path, std::move(temp));
    if (errno != EEXIST) break;
  }
  return std::nullopt;
}

ReplaceFile::~ReplaceFile() {
  if (fd_ >= 0) ::_close(fd_);
  if (!committed_) DeleteFileA(temp_.c_str());
}

void ReplaceFile::write(std::string_view bytes) {
  if (!failed_ && !write_all(handle_of(fd_), to_crlf(bytes))) failed_ = true;
}

bool ReplaceFile::commit() {
  if (failed_ || !FlushFileBuffers(handle_of(fd_))) return false;
  int fd = fd_;
  fd_ = -1;
  if (::_close(fd) != 0) return false;
  // Write-through: the move itself is on disk before this returns.
  if (!MoveFileExA(temp_.c_str(), path_.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return false;
  }
  committed_ = true;
  return true;
}
