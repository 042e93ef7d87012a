// The file operations the grade book needs, behind one small interface so
// that each platform has its own implementation and the rest has none.
// Every line handed to a file ends in '\n', which each platform writes as
// its own line break (CR LF on Windows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "records/file_encoding.h"

// A file read from start to end in large blocks, up to the size it had
// when opened. Opening never blocks and takes only a regular file (or a
// link to one): a FIFO, a device, a socket or a directory is refused as a
// file that cannot be opened. The size is read under a shared lock, let go
// at once: appends are whole lines under the exclusive lock, so that size
// ends a record, and a slow reader holds up no one. Where locking is
// refused (some network file systems) the size is read without it. A lock
// that another program holds is waited for (lock_wait.h); once the wait
// ends, the file is one that cannot be opened, as it is on Windows while
// another program's sharing refuses the open after the same wait.
class InputFile {
 public:
  // nullopt when the file cannot be opened for reading.
  static std::optional<InputFile> open(const char* path);
  InputFile(InputFile&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)),
        size_(other.size_),
        left_(other.left_),
        failed_(other.failed_) {}
  InputFile& operator=(InputFile&&) = delete;
  ~InputFile();

  // Reads up to `n` bytes into `buf`; 0 at the size read at opening, at an
  // earlier end of the file, or on a read error (then failed() says so).
  std::size_t read(char* buf, std::size_t n);
  // Whether a read failed, so that the bytes after the last one read are
  // unknown rather than absent.
  bool failed() const { return failed_; }
  // The file's size as it is now, to make room for reading it whole; 0
  // when unknown. Reading goes on to the end, whatever the size was.
  std::uint64_t size() const;
  // Goes back to the start, to read the same open file again up to the
  // same size, whatever has been renamed or saved over its name since;
  // false when the file cannot be read again.
  bool rewind();

 private:
  friend class AppendFile;
  InputFile(int fd, std::uint64_t size) : fd_(fd), size_(size), left_(size) {}
  // What one read of `n` bytes may ask for: nothing past the size at opening.
  std::size_t wanted(std::size_t n) const {
    return failed_ ? 0 : left_ < n ? static_cast<std::size_t>(left_) : n;
  }
  // The bytes a read returned, `got`, or none after an error (`got` < 0).
  std::size_t took(std::int64_t got) {
    if (got < 0) {
      failed_ = true;
      return 0;
    }
    // A file cut short since it was opened ends where it ends now.
    left_ = got == 0 ? 0 : left_ - static_cast<std::uint64_t>(got);
    return static_cast<std::size_t>(got);
  }
  int fd_;
  std::uint64_t size_;  // read at opening
  std::uint64_t left_;  // bytes up to the size read at opening
  bool failed_ = false;
};

// Which file a name led to when it was opened: the same for two opens of
// one file, different for a file saved over it or made anew in its place.
struct FileId {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

// A file that lines are appended to, safely against other programs
// appending at the same time. Its locks are waited for as lock_wait.h
// says; where the file system refuses locks, it is used without.
class AppendFile {
 public:
  // Opens `path` for appending, creating it when missing; nullopt on failure
  // and for anything but a regular file (never blocking on a FIFO). On
  // Windows an open that another program's sharing refuses is waited for,
  // and nullopt once the wait ends.
  static std::optional<AppendFile> open(const char* path);
  AppendFile(AppendFile&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)),
        readable_(other.readable_),
        created_(other.created_),
        locked_(std::exchange(other.locked_, false)),
        id_(other.id_) {}
  AppendFile& operator=(AppendFile&&) = delete;
  ~AppendFile();

  // Whether this open made the file.
  bool created() const { return created_; }
  FileId id() const { return id_; }
  // The file's size now; 0 when unknown.
  std::uint64_t size() const;

  // Takes the lock that readers share, or the appenders' exclusive one;
  // false when another program held it for the whole wait.
  bool lock(bool exclusive);
  void unlock();
  // The file from its start, up to its size now, read through this open
  // file and taking no lock (the caller holds one, or has just let it go);
  // nullopt when the file allows only writing.
  std::optional<InputFile> read_back() const;

  // Appends `line` in one write under the exclusive lock, which the caller
  // holds, after a line break when the file's last byte is not one or
  // cannot be read (a file that allows only writing): an empty line
  // separates records as well as a break does. A file of no more than its
  // byte-order mark holds no line yet and gets none; a file of no bytes
  // gets `mark` (bytes as they are) first. The bytes are those of a file of
  // `form` (UTF-16 for a UTF-16 grade book). The line is on the disk before
  // this returns; on failure the file is cut back to its size before the
  // write and false is returned.
  bool append_line(std::string_view line, const FileForm& form = {}, std::string_view mark = {});
  // Lets the lock go and closes the file; false when closing fails (a
  // network share may say only then that a write was lost).
  bool close();

 private:
  AppendFile(int fd, bool readable, bool created);
  int fd_;
  bool readable_;  // whether the last byte can be checked
  bool created_;
  bool locked_ = false;
  FileId id_;
};

// Makes the name of a file just made in `path`'s folder last on the disk.
// Only a courtesy: the file's own bytes are synced already, so a failure
// is not told.
void sync_folder_of(const char* path);

// How replacing a file ended: done, or not, and then whether the reason is
// another program holding the file open (on Windows an open file without
// leave to delete it, as Excel keeps the workbook it shows, cannot be
// replaced), so that the user can be told to close it.
struct Replaced {
  bool done = false;
  bool held_open = false;
  explicit operator bool() const { return done; }
};

// A file written anew as a whole. The bytes go to a temporary file beside
// it, which replaces the file only once complete and synced; until then,
// and on any failure, the old file stays exactly as it was. The temporary
// file is locked exclusively for as long as it is written, so that a later
// run can tell the leftover of a killed run (unlocked, removed by create)
// from the file of a live one (locked, left alone). An interrupt, a hang-up
// or a termination while it exists removes it before the program ends.
class ReplaceFile {
 public:
  // nullopt when the temporary file cannot be made. First removes every
  // temporary file of ours beside `path` that no live run holds. What is
  // written is stored as a file of `form` stores it (in UTF-16 for a UTF-16
  // grade book).
  static std::optional<ReplaceFile> create(const char* path, const FileForm& form = {});
  ReplaceFile(ReplaceFile&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)),
        path_(std::move(other.path_)),
        temp_(std::move(other.temp_)),
        failed_(other.failed_),
        written_(other.written_),
        started_(other.started_),
        guarded_(std::exchange(other.guarded_, false)),
        // the moved-from object owns no temporary file
        committed_(std::exchange(other.committed_, true)),
        form_(other.form_) {}
  ReplaceFile& operator=(ReplaceFile&&) = delete;
  // Removes the temporary file unless commit() succeeded.
  ~ReplaceFile();

  // Writes text (whole characters) to the temporary file; a failure is
  // remembered for commit().
  void write(std::string_view text);
  // Syncs the temporary file and renames it over the file; not done on any failure.
  Replaced commit();

 private:
  ReplaceFile(int fd, std::string path, std::string temp)
      : fd_(fd), path_(std::move(path)), temp_(std::move(temp)) {}
  int fd_;
  std::string path_;
  std::string temp_;
  bool failed_ = false;
  // Bytes written, and those whose writing to the disk has been started.
  std::uint64_t written_ = 0;
  std::uint64_t started_ = 0;
  bool guarded_ = false;  // whether a signal would remove temp_
  bool committed_ = false;
  FileForm form_;
};
