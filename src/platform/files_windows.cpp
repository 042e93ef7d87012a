// File operations on Windows: C runtime descriptors opened in binary mode,
// the bytes written as they are given; an exclusive
// LockFileEx lock for appending, and a synced temporary file moved over the
// old one for replacing. Reading is binary, as on POSIX: CR LF and LF read
// alike, since CR is whitespace to the record reader, and so is a Ctrl-Z.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
// <windows.h> names a function of its own ReplaceFile; ours is the class.
#undef ReplaceFile
#include <aclapi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/temp_files.h"
#include "platform/text_mode_windows.h"

namespace {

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

// Whether `fd` is a file on a disk rather than a pipe, a console or a device.
bool is_disk_file(int fd) { return GetFileType(handle_of(fd)) == FILE_TYPE_DISK; }

// `fd` when it is a regular file on a disk; else closed, and -1.
int regular_or_closed(int fd) {
  struct _stat64 st;
  if (!is_disk_file(fd) || ::_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
    ::_close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

// Every share: other programs may read and write the file meanwhile, and
// rename or delete it, so that an editor saving over out.txt by rename
// (MoveFileEx, ReplaceFileW) succeeds while a run reads it or waits.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// `path`, a name in the ANSI code page as the program's names are, in
// UTF-16 with its terminating zero; empty when it cannot be converted.
std::wstring wide_path(const char* path) {
  int size = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), size);
  return wide;
}

// Opens `path` for reading, sharing all, for a disk file only; -1
// otherwise. A refusal by another program's sharing is waited for, as
// open_or_create waits for it.
int open_disk_file_shared(const char* path) {
  std::wstring wide = wide_path(path);
  if (wide.empty()) return -1;
  HANDLE h = INVALID_HANDLE_VALUE;
  Try opened = wait_while_busy([&] {
    h = CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return Try::done;
    return GetLastError() == ERROR_SHARING_VIOLATION ? Try::busy : Try::failed;
  });
  if (opened != Try::done) return -1;
  int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    return -1;
  }
  return regular_or_closed(fd);
}

// Opens `path` with `access` for appending (`fd_flags` for the descriptor),
// creating it when missing, for a disk file only; -1 otherwise. `created`
// is set when this open made it. An open that another program's sharing
// refuses (Excel holds out.txt open) is waited for as a lock is
// (wait_while_busy).
int open_or_create(const char* path, DWORD access, int fd_flags, bool& created) {
  std::wstring wide = wide_path(path);
  if (wide.empty()) return -1;
  HANDLE h = INVALID_HANDLE_VALUE;
  Try opened = wait_while_busy([&] {
    // There, else made anew, else made meanwhile by another run.
    for (DWORD how : {OPEN_EXISTING, CREATE_NEW, OPEN_EXISTING}) {
      h = CreateFileW(wide.c_str(), access, kShareAll, nullptr, how, FILE_ATTRIBUTE_NORMAL,
                      nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        created = how == CREATE_NEW;
        return Try::done;
      }
      DWORD error = GetLastError();
      if (error == ERROR_SHARING_VIOLATION) return Try::busy;
      if (error != (how == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_FILE_NOT_FOUND)) break;
    }
    return Try::failed;
  });
  if (opened != Try::done) return -1;
  int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), fd_flags | _O_APPEND | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    return -1;
  }
  return regular_or_closed(fd);
}

// LockFileEx on the appenders' byte without waiting inside it, tried again
// while another run holds it (wait_while_busy): busy once the wait ends.
Try wait_for_lock(HANDLE h, DWORD flags) {
  return wait_while_busy([h, flags] {
    OVERLAPPED at = append_lock_byte();
    if (LockFileEx(h, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return Try::done;
    return GetLastError() == ERROR_LOCK_VIOLATION ? Try::busy : Try::failed;
  });
}

void unlock(HANDLE h) {
  OVERLAPPED at = append_lock_byte();
  UnlockFileEx(h, 0, 1, 0, &at);
}

// --- The temporary file's removal when the console closes or Ctrl-C comes ---

struct PendingTemp {
  HANDLE handle;
  char* path;
};
std::atomic<PendingTemp*> pending_temp{nullptr};

// Runs on a thread of its own while the program may still be writing: the
// handle is closed first, since an open file cannot be deleted.
BOOL WINAPI remove_temp(DWORD) {
  if (PendingTemp* p = pending_temp.exchange(nullptr)) {
    CloseHandle(p->handle);
    DeleteFileA(p->path);
  }
  return FALSE;  // and on to the default handler, which ends the process
}

bool guard_temp(int fd, const std::string& temp) {
  auto* p = static_cast<PendingTemp*>(std::malloc(sizeof(PendingTemp)));
  char* path = p != nullptr ? _strdup(temp.c_str()) : nullptr;
  if (path == nullptr) {
    std::free(p);
    return false;
  }
  p->handle = handle_of(fd);
  p->path = path;
  pending_temp.store(p);
  SetConsoleCtrlHandler(remove_temp, TRUE);
  return true;
}

void unguard_temp() {
  SetConsoleCtrlHandler(remove_temp, FALSE);
  if (PendingTemp* p = pending_temp.exchange(nullptr)) {
    std::free(p->path);
    std::free(p);
  }
}

// --- Temporary files of ours ---

// One part of this process's token: its user or the owner its new files get
// (for an administrator, the Administrators group); empty when unknown.
std::vector<unsigned char> token_part(TOKEN_INFORMATION_CLASS part) {
  std::vector<unsigned char> info;
  HANDLE token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return info;
  DWORD size = 0;
  GetTokenInformation(token, part, nullptr, 0, &size);
  info.resize(size);
  if (size == 0 || !GetTokenInformation(token, part, info.data(), size, &size)) info.clear();
  CloseHandle(token);
  return info;
}

// Whether the file `h` belongs to the user this program runs as. A file
// system that keeps no owners (FAT) has files of no one else either.
bool owned_by_this_user(HANDLE h) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                      nullptr, &sd) != ERROR_SUCCESS) {
    return true;
  }
  bool ours = owner == nullptr;
  if (!ours) {
    std::vector<unsigned char> user = token_part(TokenUser);
    std::vector<unsigned char> owns = token_part(TokenOwner);
    ours =
        (!user.empty() && EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid)) ||
        (!owns.empty() && EqualSid(owner, reinterpret_cast<TOKEN_OWNER*>(owns.data())->Owner));
  }
  LocalFree(sd);
  return ours;
}

// Removes the temporary files beside `target` that are this user's and
// whose lock can be had: their writer is gone. One that a live run writes
// is open with DELETE access, which the open here does not share, and
// locked, and stays; another user's is theirs to remove.
void remove_stale_temps(const std::filesystem::path& target) {
  for_each_temp_file(target, [](const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    OVERLAPPED lock = append_lock_byte();
    bool stale = owned_by_this_user(h) &&
                 LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &lock);
    CloseHandle(h);
    // Nothing to say if it fails: the file stays as it would without us.
    if (stale) DeleteFileA(path.c_str());
  });
}

// Letters and digits, a new draw each time, as mkstemp's are.
std::string random_suffix(std::mt19937_64& random) {
  static constexpr std::string_view kChars =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (std::size_t i = 0; i < kTempSuffixSize; ++i) suffix += kChars[random() % kChars.size()];
  return suffix;
}

// Moves `from` over `to`. A move that another program stops for a moment
// (another run replacing the same file, a virus scanner or an indexer
// looking at a new file) is tried again for up to two seconds.
bool move_over(const std::string& from, const std::string& to) {
  constexpr ULONGLONG kTryFor = 2000;  // milliseconds
  constexpr DWORD kPause = 10;
  ULONGLONG start = GetTickCount64();
  for (;;) {
    // Write-through: the move itself is on disk before this returns.
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    DWORD error = GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
        GetTickCount64() - start >= kTryFor) {
      return false;
    }
    Sleep(kPause);
  }
}

// The file that `path` names once a symbolic link there is followed (to a
// shared folder, a USB stick), in the ANSI code page as the program's names
// are; `path` itself when it is no link or is not there. nullopt for a link
// that cannot be followed (to nothing, or to a name the code page cannot
// spell): it is not replaced by a file.
std::optional<std::string> followed_link(const char* path) {
  std::wstring wide = wide_path(path);
  if (wide.empty()) return path;
  HANDLE h = CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return path;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  bool link = GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag) &&
              (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
              tag.ReparseTag == IO_REPARSE_TAG_SYMLINK;
  CloseHandle(h);
  if (!link) return path;
  h = CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                  nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring final_path(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(h, final_path.data(), MAX_PATH, VOLUME_NAME_DOS);
  if (n >= MAX_PATH) {
    final_path.resize(n);
    n = GetFinalPathNameByHandleW(h, final_path.data(), n, VOLUME_NAME_DOS);
  }
  CloseHandle(h);
  if (n == 0 || n >= final_path.size()) return std::nullopt;
  final_path.resize(n);
  // The ordinary spelling of the name, for the calls that take ANSI names:
  // \\?\C:\... as C:\..., \\?\UNC\server\... as \\server\....
  if (final_path.starts_with(L"\\\\?\\UNC\\")) {
    final_path.replace(0, 8, L"\\\\");
  } else if (final_path.starts_with(L"\\\\?\\")) {
    final_path.erase(0, 4);
  }
  BOOL lossy = FALSE;
  int size = WideCharToMultiByte(CP_ACP, 0, final_path.c_str(), -1, nullptr, 0, nullptr, &lossy);
  if (size <= 0 || lossy) return std::nullopt;
  std::string ansi(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, final_path.c_str(), -1, ansi.data(), size, nullptr, nullptr);
  ansi.resize(static_cast<std::size_t>(size) - 1);
  return ansi;
}

// Gives the temporary file `h` the hidden and system attributes that the
// user set on the file `path` it replaces, as the permission bits are kept
// on POSIX, and otherwise those of a file made anew; false when it cannot.
bool take_attributes_of(const std::string& path, HANDLE h) {
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  DWORD old = GetFileAttributesA(path.c_str());
  FILE_BASIC_INFO info{};  // times of 0 stay as they are
  info.FileAttributes = FILE_ATTRIBUTE_ARCHIVE | (old == INVALID_FILE_ATTRIBUTES ? 0 : old & kKept);
  return SetFileInformationByHandle(h, FileBasicInfo, &info, sizeof info) != 0;
}

// Whether another program holds `path` open without leave to delete it,
// which keeps it from being replaced.
bool held_open(const std::string& path) {
  // The name is in the ANSI code page, as for the other calls here.
  HANDLE h =
      CreateFileA(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace

std::string_view file_line_break() { return "\r\n"; }

// --- InputFile ---

std::optional<InputFile> InputFile::open(const char* path) {
  // The open and the lock, where each may wait, wait as one.
  OneWait wait;
  int fd = open_disk_file_shared(path);
  if (fd < 0) return std::nullopt;
  HANDLE h = handle_of(fd);
  // The appenders' byte, shared: the size is then a record boundary.
  Try locked = wait_for_lock(h, 0);
  LARGE_INTEGER size;
  bool sized = locked != Try::busy && GetFileSizeEx(h, &size) != 0;
  if (locked == Try::done) unlock(h);
  if (!sized) {
    ::_close(fd);
    return std::nullopt;
  }
  return InputFile(fd, static_cast<std::uint64_t>(size.QuadPart));
}

InputFile::~InputFile() {
  // Read only: a failed close loses nothing.
  if (fd_ >= 0) ::_close(fd_);
}

bool InputFile::rewind() {
  left_ = size_;
  failed_ = ::_lseeki64(fd_, 0, SEEK_SET) != 0;
  return !failed_;
}

std::size_t InputFile::read(char* buf, std::size_t n) {
  constexpr std::size_t kMaxChunk = 1 << 30;  // _read takes an unsigned count
  n = wanted(std::min(n, kMaxChunk));
  if (n == 0) return 0;
  return took(::_read(fd_, buf, static_cast<unsigned>(n)));
}

// --- AppendFile ---

namespace {

std::optional<FileId> id_of(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return std::nullopt;
  return FileId{info.dwVolumeSerialNumber,
                (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

}  // namespace

std::optional<FileId> file_id_of(const char* path) {
  std::wstring wide = wide_path(path);
  if (wide.empty()) return std::nullopt;
  // No access asked and every share given: no other program is held up,
  // and one that shares nothing still lets its file be looked at.
  HANDLE h = CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileId> id = id_of(h);
  CloseHandle(h);
  return id;
}

AppendFile::AppendFile(int fd, bool readable, bool created)
    : fd_(fd), readable_(readable), created_(created) {
  if (std::optional<FileId> id = id_of(handle_of(fd))) id_ = *id;
}

std::optional<AppendFile> AppendFile::open(const char* path) {
  // Each kind of open, where each may wait, waits as one.
  OneWait wait;
  // Read access lets the last byte be checked; a file that allows only
  // writing is still appended to.
  bool created = false;
  int fd = open_or_create(path, GENERIC_READ | GENERIC_WRITE, _O_RDWR, created);
  bool readable = fd >= 0;
  if (fd < 0) fd = open_or_create(path, GENERIC_WRITE, _O_WRONLY, created);
  if (fd < 0) return std::nullopt;
  return AppendFile(fd, readable, created);
}

AppendFile::~AppendFile() {
  if (fd_ < 0) return;
  unlock();
  ::_close(fd_);
}

std::optional<std::uint64_t> AppendFile::size() const {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle_of(fd_), &size) || size.QuadPart < 0) return std::nullopt;
  return static_cast<std::uint64_t>(size.QuadPart);
}

std::optional<FileStamp> AppendFile::stamp() const {
  constexpr std::int64_t kSettledAfter = 3 * 10000000;  // in 100 ns
  FILE_BASIC_INFO info;
  LARGE_INTEGER size;
  HANDLE h = handle_of(fd_);
  if (!GetFileInformationByHandleEx(h, FileBasicInfo, &info, sizeof info) ||
      !GetFileSizeEx(h, &size) || size.QuadPart < 0) {
    return std::nullopt;
  }
  FILETIME now_time;
  GetSystemTimeAsFileTime(&now_time);
  ULARGE_INTEGER now;
  now.LowPart = now_time.dwLowDateTime;
  now.HighPart = now_time.dwHighDateTime;
  // The change time, which no program sets back; the time of the last write
  // too, for a file system that keeps only that (FAT).
  std::int64_t changed = std::max(info.ChangeTime.QuadPart, info.LastWriteTime.QuadPart);
  return FileStamp{
      static_cast<std::uint64_t>(size.QuadPart), changed,
      changed > 0 && static_cast<std::int64_t>(now.QuadPart) - changed >= kSettledAfter};
}

std::optional<std::string> AppendFile::last_bytes(std::size_t n) const {
  HANDLE h = handle_of(fd_);
  LARGE_INTEGER size;
  if (!readable_ || !GetFileSizeEx(h, &size) || size.QuadPart < static_cast<LONGLONG>(n)) {
    return std::nullopt;
  }
  // Read at an offset, as pread does: the last bytes as they are on disk now.
  std::string bytes(n, '\0');
  OVERLAPPED at{};
  ULARGE_INTEGER pos;
  pos.QuadPart = static_cast<ULONGLONG>(size.QuadPart - static_cast<LONGLONG>(n));
  at.Offset = pos.LowPart;
  at.OffsetHigh = pos.HighPart;
  DWORD got = 0;
  if (!ReadFile(h, bytes.data(), static_cast<DWORD>(n), &got, &at) || got != n) {
    return std::nullopt;
  }
  return bytes;
}

bool AppendFile::lock(bool exclusive) {
  Try t = wait_for_lock(handle_of(fd_), exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  locked_ = t == Try::done;
  // Without locking (some network file systems) the file is used anyway.
  return t != Try::busy;
}

void AppendFile::unlock() {
  if (std::exchange(locked_, false)) ::unlock(handle_of(fd_));
}

std::optional<InputFile> AppendFile::read_back() const {
  if (!readable_) return std::nullopt;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle_of(fd_), &size)) return std::nullopt;
  int fd = ::_dup(fd_);
  if (fd < 0) return std::nullopt;
  if (::_lseeki64(fd, 0, SEEK_SET) != 0) {
    ::_close(fd);
    return std::nullopt;
  }
  return InputFile(fd, static_cast<std::uint64_t>(size.QuadPart));
}

bool AppendFile::append(std::string_view bytes) {
  HANDLE h = handle_of(fd_);
  // At the end of the file, whatever its size is by then.
  OVERLAPPED at_end{};
  at_end.Offset = 0xffffffff;
  at_end.OffsetHigh = 0xffffffff;
  DWORD n = 0;
  return WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, &at_end) != 0 &&
         n == bytes.size() && FlushFileBuffers(h);
}

void AppendFile::truncate_to(std::uint64_t size) {
  FILE_END_OF_FILE_INFO eof{};
  eof.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  SetFileInformationByHandle(handle_of(fd_), FileEndOfFileInfo, &eof, sizeof eof);
}

bool AppendFile::close() {
  unlock();
  return ::_close(std::exchange(fd_, -1)) == 0;
}

void sync_folder_of(const char* path) {
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  // A folder opens only as a backup program opens it; every share mode, so
  // that no other program is held up meanwhile.
  HANDLE h = CreateFileA(dir.empty() ? "." : dir.string().c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  FlushFileBuffers(h);
  CloseHandle(h);
}

// --- ReplaceFile ---

std::optional<ReplaceFile> ReplaceFile::create(const char* name) {
  // A link stays a link: the file it names is replaced, beside itself.
  std::optional<std::string> linked = followed_link(name);
  if (!linked) return std::nullopt;
  const char* path = linked->c_str();
  std::filesystem::path target(*linked);
  remove_stale_temps(target);
  std::string stem = (target.parent_path() / temp_prefix(target)).string();
  // A name no one else uses: drawn anew, seeded apart in each process,
  // until one is free.
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  std::mt19937_64 random(static_cast<std::uint64_t>(now.QuadPart) ^
                         (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32));
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    std::string temp = stem + random_suffix(random);
    // Open with leave to move it, and with DELETE access, so that it is
    // moved over the file while still open and locked: another run's
    // removal of leftovers cannot open it (its open shares no DELETE)
    // from its creation to its move.
    // Hidden while it is a temporary file, as its name is on POSIX.
    HANDLE h = CreateFileA(temp.c_str(), GENERIC_WRITE | DELETE, kShareAll, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      break;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
      CloseHandle(h);
      DeleteFileA(temp.c_str());
      break;
    }
    ReplaceFile file(fd, path, std::move(temp));
    // Held until the file is closed; without locking it is written unlocked.
    OVERLAPPED lock = append_lock_byte();
    LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &lock);
    if (!(file.guarded_ = guard_temp(fd, file.temp_))) return std::nullopt;
    return file;
  }
  return std::nullopt;
}

ReplaceFile::~ReplaceFile() {
  // The handler must not close the handle once it is closed here.
  if (guarded_) unguard_temp();
  // On the way out after a failure, which has been reported already.
  if (fd_ >= 0) ::_close(fd_);
  if (!committed_) DeleteFileA(temp_.c_str());
}

void ReplaceFile::write(std::string_view bytes) {
  if (failed_) return;
  if (!write_all(handle_of(fd_), bytes)) failed_ = true;
}

Replaced ReplaceFile::commit() {
  if (failed_ || !FlushFileBuffers(handle_of(fd_))) return {};
  if (!take_attributes_of(path_, handle_of(fd_))) return {};
  // Moved while open, locked and guarded: see create.
  if (!move_over(temp_, path_)) return {.held_open = held_open(path_)};
  committed_ = true;
  // The handler must not close the handle once it is closed here.
  unguard_temp();
  guarded_ = false;
  int fd = fd_;
  fd_ = -1;
  // The file was synced before its move: a failed close loses nothing.
  ::_close(fd);
  return {.done = true};
}
