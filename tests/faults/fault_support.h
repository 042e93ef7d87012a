// What the fault tests share: a small tmpfs to fill or make read-only, the
// texts of the dialogues they drive, and ways to look at a directory and a
// grade book afterwards.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/student.h"
#include "support/temp_dir.h"

// A tmpfs of its own for one test, mounted on a fresh directory. Mounting
// needs root (CAP_SYS_ADMIN); without it the test is skipped.
class Tmpfs {
 public:
  explicit Tmpfs(std::size_t bytes);
  ~Tmpfs();
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;

  // Empty when mounted; otherwise why not, for GTEST_SKIP.
  const std::string& skip_reason() const { return skip_reason_; }
  const TempDir& dir() const { return dir_; }

  // Fills the file system to the last byte with a file named `name`, then
  // gives back `leave` bytes (whole pages) of it.
  void fill(std::string_view name, std::size_t leave = 0) const;
  void remount_read_only() const;
  std::size_t free_bytes() const;

 private:
  TempDir dir_;
  std::string skip_reason_;
  bool mounted_ = false;
};

#define SKIP_UNLESS_MOUNTED(fs) \
  if (!(fs).skip_reason().empty()) GTEST_SKIP() << (fs).skip_reason()

// UTF-8 texts of the dialogues, as the user sees them.
extern const std::string kAddPrompts;      // the four prompts of adding
extern const std::string kModifyByNumber;  // modifying by number, up to the result line
extern const std::string kAppendFailed;    // the line of a failed append
extern const std::string kSaveFailed;      // the line of a failed out.dat
// The warning of an unreadable record, as a read error gives it; the text
// of a record adds kRecordForm.
std::string unreadable_line(std::size_t position);

// Names of the entries of `dir`, sorted.
std::vector<std::string> entries(const std::filesystem::path& dir);

// `n` distinct records: number i, name s<i>, score i % 100 + 0.5, time i.
std::vector<student> numbered_records(int n);
// The records in the out.txt or the out.dat format.
std::string out_txt_of(const std::vector<student>& records);
std::string out_dat_of(const std::vector<student>& records);

// The record of `line` when it is exactly one line in the out.txt format, as
// the program writes it: read back, it writes the same bytes.
std::optional<student> well_formed_out_txt_line(std::string_view line);
