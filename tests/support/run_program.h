// Runs the built program as a user would: in a given directory, with
// scripted standard input and standard output captured byte for byte.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct RunResult {
  std::string out;  // standard output
  std::string err;  // standard error
  int status = -1;  // exit status, or -1 when killed or timed out
};

// Extra environment settings ("NAME=value"); LC_ALL=C unless one sets it.
RunResult run_gradebook(const std::filesystem::path& dir, std::string_view input,
                        const std::vector<std::string>& env = {});

// Path of the program under test.
std::string gradebook_path();

// How a run's standard streams are set up.
struct Launch {
  std::vector<std::string> env;  // as for run_gradebook
  bool close_stdin = false;      // start with descriptor 0 closed; the input is unused
  bool close_stdout = false;     // start with descriptor 1 closed; `out` stays empty
  bool input_by_pipe = false;    // standard input is a pipe fed by send(); the input is unused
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
  // Ends any piped input and waits for the end of the run, killing it
  // after a minute.
  RunResult wait();
  // Kills the run with SIGKILL at once and reaps it.
  RunResult kill();

 private:
  RunResult collect(int status);

  std::string io_;  // directory of the stdin, stdout and stderr files
  pid_t pid_ = -1;
  int input_pipe_ = -1;  // the write end, with input_by_pipe
};
