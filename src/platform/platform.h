// The program's one seam to the operating system: the console's standard
// streams and character set, the console window, files, their locks and the
// waits for them, and the signals that must not kill a run mid-write or
// must remove a temporary file first. One implementation per platform
// (*_posix.cpp, *_windows.cpp); nothing else in the program knows which
// platform it is built for.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// --- The console ---

namespace platform {

enum class Charset {
  gbk,   // the program's own bytes go through as they are
  utf8,  // texts are converted both ways
};

// Called once at start, before any other function here. From then on a
// reader that goes away or a file-size limit makes a write fail rather
// than end the run.
void start_console();
// The character set that standard output takes and standard input gives:
// the locale's on POSIX; on Windows, UTF-8 for a console handle (the
// platform speaks UTF-16 with it), else the console's code page's.
Charset output_charset();
Charset input_charset();
// Whether standard output is a terminal (a screen to clear).
bool output_is_terminal();
// Clears the terminal; only called when output_is_terminal(). A terminal
// that cannot clear (TERM unset, empty or dumb, as in an editor's shell
// buffer) is sent nothing.
void clear_terminal();
// Whether standard input is a terminal (a console), where input that the
// program leaves unread goes to the shell once the run ends.
bool input_is_terminal();
// Appends to `into` the input already waiting at the terminal, without
// waiting for more, then drops what is left there (a row without a line
// break); only called when input_is_terminal().
void drop_waiting_input(std::string& into);
// Reads up to `n` bytes of standard input; 0 once input is over.
std::size_t read_input(char* buf, std::size_t n);
// Whether a typed Ctrl-Z (U+001A) ends input, at the console and in
// redirected input, as in the C runtime's text mode on Windows; elsewhere
// it is an ordinary character. read_input() gives it as it comes, since
// only the reader knows the encoding whose character it is.
bool ctrl_z_ends_input();
// Writes all of `bytes` to standard output; false when output is gone.
bool write_output(std::string_view bytes);

// --- Keys at a terminal, for the program's own line editing ---

// Whether answers are typed at a terminal that the program draws on:
// standard input and output are both terminals, and TERM names one that
// moves the cursor (not unset, empty or dumb). Never on Windows, whose
// console edits a line itself.
bool terminal_can_edit();
// The terminal's width in columns; 80 when it does not say.
int terminal_columns();
// Hands each key over as it is typed, without echo; Ctrl-C, Ctrl-Z and the
// other keys that signal still do. The mode that the terminal had comes
// back with leave_key_mode(), before a signal ends the run, and before
// Ctrl-Z stops it (and key mode again after fg). Only SIGKILL, which
// nothing can catch, leaves the terminal in key mode. false when the
// terminal refuses.
bool enter_key_mode();
void leave_key_mode();
struct Keys {
  std::size_t bytes = 0;
  bool resumed = false;  // stopped and gone on since the last read: the screen changed
};
// In key mode: waits for keys and reads up to `n` bytes of them; no bytes
// and not resumed once input is over.
Keys read_keys(char* buf, std::size_t n);

// The number of processes attached to this program's console, which the
// window's wait at the end of a run asks about: 0 where there is none, and
// always 0 outside Windows, whose terminals stay open.
unsigned long console_processes();
// Which system the program runs on, for what differs for its user (where
// the guide is installed, for one).
enum class System { posix, windows };
System system();
// The system's own argument that asks for help, beside -h and --help: /? on
// Windows (whose C library expands no wildcards, so it arrives as typed);
// empty where there is none.
std::string_view help_switch();

}  // namespace platform

// --- Waiting for a file that another program holds ---

// Locked, or on Windows open without sharing. Each try takes the file only
// if it is free, and is made again while it is not; the user is told once
// per run when a wait passes a second, and a wait ends after thirty, so
// that no run waits without a word or without end.

// What one try at a lock, or at an open, came to.
enum class Try {
  done,    // taken
  busy,    // another program holds it: worth trying again
  failed,  // refused for good (no locking here, no such file, ...)
};

struct WaitTimes {
  std::chrono::milliseconds notice{1000};    // a wait this long is told
  std::chrono::milliseconds give_up{30000};  // in all, from the first try
};

// Tries `attempt` until it is done or fails, or has found the file busy
// for `times.give_up` (counted from the start of the OneWait that lives,
// if one does); returns the last try's result, busy when the wait
// ended.
Try wait_while_busy(const std::function<Try()>& attempt, const WaitTimes& times = {});

// One wait for a held file, however many opens and locks it tries: while
// it lives, every wait_while_busy counts its notice and its end from its
// start, so that trying one kind of open after another, or a lock after
// the open, never waits longer in all. One made while another lives is
// part of that one.
class OneWait {
 public:
  OneWait();
  ~OneWait();
  OneWait(const OneWait&) = delete;
  OneWait& operator=(const OneWait&) = delete;

 private:
  friend Try wait_while_busy(const std::function<Try()>&, const WaitTimes&);
  std::chrono::steady_clock::time_point start_;
  OneWait* outer_;
};

// While it lives, the first wait that passes its notice time calls `tell`,
// once; every later wait is quiet. One lives for the run.
class BusyNotice {
 public:
  explicit BusyNotice(std::function<void()> tell);
  ~BusyNotice();
  BusyNotice(const BusyNotice&) = delete;
  BusyNotice& operator=(const BusyNotice&) = delete;

 private:
  friend Try wait_while_busy(const std::function<Try()>&, const WaitTimes&);
  std::function<void()> tell_;
  bool told_ = false;
  BusyNotice* outer_;
};

// --- Files ---

// Files take and give bytes as they are. How text becomes a file's bytes
// (its encoding, this system's line break) is decided by the caller, once
// for every system.

// The line break of this system's text files: CR LF on Windows, else LF.
std::string_view file_line_break();

// A file read from start to end in large blocks, up to the size it had
// when opened. Opening never blocks and takes only a regular file (or a
// link to one): a FIFO, a device, a socket or a directory is refused as a
// file that cannot be opened. The size is read under a shared lock, let go
// at once: appends are whole lines under the exclusive lock, so that size
// ends a record, and a slow reader holds up no one. Where locking is
// refused (some network file systems) the size is read without it. A lock
// that another program holds is waited for (wait_while_busy); once the wait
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

// Which file `path` leads to now, following links as an open does; nullopt
// when it leads to none. Compared with the id of a file held open, it tells
// whether the name still leads to that file or another was saved over it.
std::optional<FileId> file_id_of(const char* path);

// What a file held open was at a moment: its size, and when its bytes or
// its attributes last changed, in the system's own units. Any write to the
// file after a settled stamp was taken makes a stamp that differs from it:
// the change it saw came long enough before it (a few seconds, more than any
// file system's clock steps) that a later one is stamped later.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t changed = 0;
  bool settled = false;
  // Whether the file is as it was when `earlier`, a settled stamp, was taken.
  bool unchanged_since(const FileStamp& earlier) const {
    return earlier.settled && size == earlier.size && changed == earlier.changed;
  }
};

// A file that lines are appended to, safely against other programs
// appending at the same time. Its locks are waited for as wait_while_busy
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
  // Whether `path` still leads to this file: false once another file was
  // saved over it by rename, or it was removed.
  bool still_named(const char* path) const { return file_id_of(path) == id_; }
  // The file's size now; nullopt when unknown.
  std::optional<std::uint64_t> size() const;
  // The file's stamp now; nullopt when unknown.
  std::optional<FileStamp> stamp() const;
  // The last `n` bytes of the file as they are on the disk now; nullopt
  // when they cannot be read (a file that allows only writing, or one
  // shorter than `n`).
  std::optional<std::string> last_bytes(std::size_t n) const;

  // Takes the lock that readers share, or the appenders' exclusive one;
  // false when another program held it for the whole wait.
  bool lock(bool exclusive);
  void unlock();
  // Whether the lock is held: not where the file system refuses locks.
  bool locked() const { return locked_; }
  // The file from its start, up to its size now, read through this open
  // file and taking no lock (the caller holds one, or has just let it go);
  // nullopt when the file allows only writing.
  std::optional<InputFile> read_back() const;

  // Writes `bytes` at the end of the file in one write, so that no other
  // writer's bytes come between them, and syncs them to the disk; false
  // when either fails (then some of them may be in the file).
  bool append(std::string_view bytes);
  // Cuts the file back to `size` bytes, as far as it can.
  void truncate_to(std::uint64_t size);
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

// Makes the names in `path`'s folder last on the disk: a file made there, or
// saved over by rename, by this run or another program. Only a courtesy:
// the file's own bytes are synced already, so a failure is not told.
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
  // temporary file of ours beside `path` that no live run holds. A
  // symbolic link at `path` stays: the file it names is the one replaced,
  // its temporary file beside it (on POSIX).
  static std::optional<ReplaceFile> create(const char* path);
  ReplaceFile(ReplaceFile&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)),
        path_(std::move(other.path_)),
        temp_(std::move(other.temp_)),
        failed_(other.failed_),
        written_(other.written_),
        started_(other.started_),
        guarded_(std::exchange(other.guarded_, false)),
        // the moved-from object owns no temporary file
        committed_(std::exchange(other.committed_, true)) {}
  ReplaceFile& operator=(ReplaceFile&&) = delete;
  // Removes the temporary file unless commit() succeeded.
  ~ReplaceFile();

  // Writes `bytes` to the temporary file; a failure is remembered for
  // commit().
  void write(std::string_view bytes);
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
};
