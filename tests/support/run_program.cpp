/*
 * Starts a build of the program in a forked child, with its standard streams on files or pipes,
 * and gathers what it wrote and how it ended. The constructor prepares everything and forks; wait
 * and kill reap the child and hand its status to collect, which reads the output files back. From
 * then on pid_ is -1, so the destructor kills only a run that was never reaped. The two
 * run_gradebook functions wrap one such run from start to end.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

constexpr auto kTimeout = std::chrono::seconds(60);

// Without a '=', find gives npos and substr keeps the whole setting.
std::string_view env_name(std::string_view setting) { return setting.substr(0, setting.find('=')); }

// The test's own environment with LC_ALL=C and `extra` laid over it.
std::vector<std::string> child_env(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  std::vector<std::string> set = {"LC_ALL=C"};
  set.insert(set.end(), extra.begin(), extra.end());
  // A later setting of the same name wins: with LC_ALL=C.UTF-8 in `extra`, LC_ALL=C is added first
  // and then erased again, so the child never sees a name twice.
  for (const std::string& s : set) {
    std::erase_if(env, [&](const std::string& e) { return env_name(e) == env_name(s); });
    env.push_back(s);
  }
  return env;
}

}  // namespace

std::string gradebook_path() { return program_under_test().exe; }

RunningProgram::RunningProgram(const std::filesystem::path& dir, std::string_view input,
                               const Launch& how) {
  // Input and output go through files beside the test directory, so that a
  // program that stops reading cannot block on a pipe. Each run has its
  // own, so that runs in the same directory may overlap.
  std::string io = dir.string() + ".io-XXXXXX";
  // mkdtemp writes the name it chose over the X's, so `io` is the real directory only after this
  // call.
  if (mkdtemp(io.data()) == nullptr) throw std::runtime_error("mkdtemp");
  io_ = io;
  std::string in_path = io_ + "/stdin", out_path = io_ + "/stdout", err_path = io_ + "/stderr";
  {
    std::ofstream f(in_path, std::ios::binary);
    f.write(input.data(), static_cast<std::streamsize>(input.size()));
  }
  const Program& program = how.program != nullptr ? *how.program : program_under_test();
  // On Windows the runner makes the UTF-8 console; the locale means nothing there.
  std::vector<std::string> command = program.command(how.env == kUtf8Console);
  command.insert(command.end(), how.args.begin(), how.args.end());
  // These pointers lead into the strings of `command`, which must not change before execve. All of
  // it is built before the fork, because a child of a threaded test must not allocate: another
  // thread may have held the allocator's lock.
  std::vector<char*> argv;
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = child_env(how.env);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string cwd = dir.string();
  int pipe_ends[2] = {-1, -1};
  if (how.input_by_pipe) {
    // A program that ends early must not kill the test as it sends.
    ::signal(SIGPIPE, SIG_IGN);
    // Close-on-exec keeps the program from inheriting the write end; holding it, the program would
    // never see its own input end. The copies that dup2 makes on 0, 1 and 2 lack the flag and
    // survive.
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  }

  // The reading end is closed before the program starts, so that its very
  // first write meets a pipe without a reader.
  int gone_pipe[2] = {-1, -1};
  if (how.stdout_pipe_closed) {
    if (pipe2(gone_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    close(gone_pipe[0]);
  }

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    int in = how.input_by_pipe ? dup(pipe_ends[0]) : open(in_path.c_str(), O_RDONLY);
    int out = how.stdout_pipe_closed ? dup(gone_pipe[1])
                                     : open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A failed set-up ends as exit status 127, which the test sees in RunResult; _exit skips the
    // exit handlers and stream buffers copied from the test.
    if (in < 0 || out < 0 || err < 0 || chdir(cwd.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    close(in);
    close(out);
    close(err);
    if (how.close_stdin) close(0);
    if (how.close_stdout) close(1);
    for (const auto& [resource, value] : how.limits) {
      struct rlimit limit = {value, value};
      if (setrlimit(resource, &limit) != 0) _exit(127);
    }
    for (int sig : how.ignored_signals) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      if (sigaction(sig, &ignore, nullptr) != 0) _exit(127);
    }
    // The group goes first: once setuid has given up root, setgid would be refused.
    if (how.user != 0 && (setgid(how.user) != 0 || setuid(how.user) != 0)) _exit(127);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (how.input_by_pipe) {
    // With the test's own copy of the reading end closed, a write after the program has gone fails
    // instead of filling the pipe and blocking.
    close(pipe_ends[0]);
    input_pipe_ = pipe_ends[1];
  }
  if (how.stdout_pipe_closed) close(gone_pipe[1]);
}

void RunningProgram::send(std::string_view bytes) {
  // write may take only part of the bytes, so the rest is offered again.
  while (!bytes.empty()) {
    ssize_t n = write(input_pipe_, bytes.data(), bytes.size());
    if (n <= 0) return;  // the program has gone
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void RunningProgram::end_input() {
  // May be called repeatedly, as wait and then the destructor do: -1 marks the pipe as closed or
  // never made.
  if (input_pipe_ >= 0) close(input_pipe_);
  input_pipe_ = -1;
}

std::string RunningProgram::output_so_far() const { return slurp(io_ + "/stdout"); }

bool RunningProgram::shows(std::string_view ending, std::chrono::milliseconds limit) const {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (true) {
    // Looked at once more after the end, which may come with the last bytes.
    bool last = finished() || std::chrono::steady_clock::now() >= end;
    if (output_so_far().ends_with(ending)) return true;
    if (last) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

RunningProgram::~RunningProgram() {
  end_input();
  if (pid_ > 0) kill();
  std::error_code ec;
  // The error code overload reports a failed removal without throwing out of the destructor.
  std::filesystem::remove_all(io_, ec);
}

bool RunningProgram::finished() const {
  siginfo_t info{};
  // WNOWAIT leaves the child to be reaped by wait4. While it still runs, waitid returns 0 and
  // si_pid stays 0; an error, as when there is no such child, counts as finished.
  return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
         info.si_pid != 0;
}

RunResult RunningProgram::wait() {
  // Must come before the loop, or a program that reads to the end of a piped input would run into
  // the deadline.
  end_input();
  int status = 0;
  rusage usage{};
  auto deadline = std::chrono::steady_clock::now() + kTimeout;
  // wait4 returns 0 as long as the child runs.
  while (wait4(pid_, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) return kill();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return collect(status, usage);
}

RunResult RunningProgram::kill() {
  ::kill(pid_, SIGKILL);
  int status = 0;
  rusage usage{};
  // Blocks until the child is gone. If it had already ended by itself, the signal changes nothing
  // and its own status is collected.
  wait4(pid_, &status, 0, &usage);
  return collect(status, usage);
}

void RunningProgram::signal(int sig) const { ::kill(pid_, sig); }

RunResult RunningProgram::collect(int status, const rusage& usage) {
  // The system may give a reaped id to another process, so it must not be signalled again.
  pid_ = -1;
  RunResult r;
  r.max_rss_kib = usage.ru_maxrss;
  r.out = slurp(io_ + "/stdout");
  r.err = slurp(io_ + "/stderr");
  // An exit with 2 gives status 2 and signal 0; a death by SIGKILL gives status -1 and signal 9.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return r;
}

RunResult run_gradebook(const std::filesystem::path& dir, std::string_view input,
                        const std::vector<std::string>& env, const Program& program) {
  Launch how;
  how.env = env;
  how.program = &program;
  return RunningProgram(dir, input, how).wait();
}

RunResult run_gradebook_in_pieces(const std::filesystem::path& dir,
                                  const std::vector<std::string>& pieces,
                                  std::chrono::milliseconds pause,
                                  const std::vector<std::string>& env) {
  Launch how;
  how.env = env;
  how.input_by_pipe = true;
  RunningProgram run(dir, "", how);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // No pause before the first piece or after the last.
    if (i > 0) std::this_thread::sleep_for(pause);
    run.send(pieces[i]);
  }
  return run.wait();
}

bool utf8_locale_installed() {
  // Asks for the locale as an object, which leaves the test's own locale as it is.
  locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (l == static_cast<locale_t>(0)) return false;
  freelocale(l);
  return true;
}
