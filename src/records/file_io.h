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

// A file read from start to end in large blocks.
class InputFile {
 public:
  // nullopt when the file cannot be opened for reading.
  static std::optional<InputFile> open(const char* path);
  InputFile(InputFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  InputFile& operator=(InputFile&&) = delete;
  ~InputFile();

  // Reads up to `n` bytes into `buf`; 0 at the end of the file. A read
  // error ends the file too: what was read stays usable.
  std::size_t read(char* buf, std::size_t n);
  // The file's size as it is now, to make room for reading it whole; 0
  // when unknown. Reading goes on to the end, whatever the size was.
  std::uint64_t size() const;

 private:
  explicit InputFile(int fd) : fd_(fd) {}
  int fd_;
};

// A file that lines are appended to, safely against other programs
// appending at the same time.
class AppendFile {
 public:
  // Opens `path` for appending, creating it when missing; nullopt on failure.
  static std::optional<AppendFile> open(const char* path);
  AppendFile(AppendFile&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)), readable_(other.readable_) {}
  AppendFile& operator=(AppendFile&&) = delete;
  ~AppendFile();

  // Appends `line` in one write under an exclusive lock, after a line break
  // when the file's last byte is not one. A file of no more than `lead`
  // bytes (a byte-order mark) holds no line yet and gets none. On failure
  // the file is cut back to its size before the write and false is returned.
  bool append_line(std::string_view line, std::size_t lead = 0);

 private:
  AppendFile(int fd, bool readable) : fd_(fd), readable_(readable) {}
  int fd_;
  bool readable_;  // whether the last byte can be checked
};

// A file written anew as a whole. The bytes go to a temporary file beside
// it, which replaces the file only once complete and synced; until then,
// and on any failure, the old file stays exactly as it was.
class ReplaceFile {
 public:
  // nullopt when the temporary file cannot be made.
  static std::optional<ReplaceFile> create(const char* path);
  ReplaceFile(ReplaceFile&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)),
        path_(std::move(other.path_)),
        temp_(std::move(other.temp_)),
        failed_(other.failed_),
        // the moved-from object owns no temporary file
        committed_(std::exchange(other.committed_, true)) {}
  ReplaceFile& operator=(ReplaceFile&&) = delete;
  // Removes the temporary file unless commit() succeeded.
  ~ReplaceFile();

  // Writes bytes to the temporary file; a failure is remembered for commit().
  void write(std::string_view bytes);
  // Syncs the temporary file and renames it over the file; false on any failure.
  bool commit();

 private:
  ReplaceFile(int fd, std::string path, std::string temp)
      : fd_(fd), path_(std::move(path)), temp_(std::move(temp)) {}
  int fd_;
  std::string path_;
  std::string temp_;
  bool failed_ = false;
  bool committed_ = false;
};
