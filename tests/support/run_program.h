// Runs the built program as a user would: in a given directory, with
// scripted standard input and standard output captured byte for byte.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/program.h"

struct RunResult {
  std::string out;       // standard output
  std::string err;       // standard error
  int status = -1;       // exit status, or -1 when killed or timed out
  int signal = 0;        // the signal that ended the run, if one did
  long max_rss_kib = 0;  // its peak resident set, as wait4 tells it
};

// Extra environment settings ("NAME=value"); LC_ALL=C unless one sets it.
RunResult run_gradebook(const std::filesystem::path& dir, std::string_view input,
                        const std::vector<std::string>& env = {},
                        const Program& program = program_under_test());

// As run_gradebook, but standard input is a pipe that gets `pieces` one at
// a time with `pause` between them, so that the program reads them apart.
RunResult run_gradebook_in_pieces(const std::filesystem::path& dir,
                                  const std::vector<std::string>& pieces,
                                  std::chrono::milliseconds pause,
                                  const std::vector<std::string>& env = {});

// The environment of a user whose console speaks UTF-8.
inline const std::vector<std::string> kUtf8Console = {"LC_ALL=C.UTF-8"};
// Whether the C.UTF-8 locale is there for kUtf8Console to name.
bool utf8_locale_installed();
inline constexpr std::string_view kNoUtf8Locale =
    "the C.UTF-8 locale is not installed (`locale -a` does not list C.utf8)";

// Path of the program under test.
std::string gradebook_path();

// How a run's standard streams are set up.
struct Launch {
  std::vector<std::string> env;      // as for run_gradebook
  bool close_stdin = false;          // start with descriptor 0 closed; the input is unused
  bool close_stdout = false;         // start with descriptor 1 closed; `out` stays empty
  bool stdout_pipe_closed = false;   // standard output a pipe nobody reads; `out` stays empty
  bool input_by_pipe = false;        // standard input is a pipe fed by send(); the input is unused
  const Program* program = nullptr;  // the build to run; nullptr: program_under_test()
  std::vector<std::string> args;     // command-line arguments for the program
  // Resource limits set for the run alone (RLIMIT_AS, RLIMIT_FSIZE, ...).
  std::vector<std::pair<int, rlim_t>> limits;
  uid_t user = 0;  // when not 0, the run's user and group id (the test must be root)
  std::vector<int> ignored_signals;  // set to SIG_IGN for the run, as nohup or trap '' does
};

// A run that the test may stop midway. Safe to start from several threads
// at once: nothing but system calls happens between fork and exec.
class RunningProgram {
 public:
  RunningProgram(const std::filesystem::path& dir, std::string_view input, const Launch& how = {});
  ~RunningProgram();  // kills and reaps a run that is still going
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Whether the program has ended (it is reaped only by wait or kill).
  bool finished() const;
  // With input_by_pipe: more input, and the end of it.
  void send(std::string_view bytes);
  void end_input();
  // Standard output so far; a prompt is there once the program waits.
  std::string output_so_far() const;
  // Waits until standard output ends with `ending`, the run ends or `limit`
  // has passed; whether it ends so.
  bool shows(std::string_view ending, std::chrono::milliseconds limit) const;
  // Ends any piped input and waits for the end of the run, killing it
  // after a minute.
  RunResult wait();
  // Kills the run with SIGKILL at once and reaps it.
  RunResult kill();
  // Sends `sig` to the run, which is not reaped.
  void signal(int sig) const;

 private:
  RunResult collect(int status, const rusage& usage);

  std::string io_;  // directory of the stdin, stdout and stderr files
  pid_t pid_ = -1;
  int input_pipe_ = -1;  // the write end, with input_by_pipe
};
