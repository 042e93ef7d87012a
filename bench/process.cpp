// Running one contender as its own process and measuring it.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

#include "bench_run.h"

namespace bench {

// Runs one program as its own process in `dir`, standard input from `input`,
// standard output and error to the files named (or /dev/null), and measures
// the wall time from before fork to after wait4 on a monotonic clock, and the
// child's peak resident set. Everything the child needs is prepared before
// fork, so it only makes system calls.
Outcome run(const Program& program, const fs::path& dir, const fs::path& input, const fs::path& out,
            const fs::path& err, long long max_output) {
  std::vector<char*> argv;
  for (const std::string& a : program.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : program.env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const std::string dir_s = dir.string();
  const std::string in_s = input.string();
  const std::string out_s = out.string();
  const std::string err_s = err.string();
  // A runaway loop ends with SIGXCPU or SIGXFSZ instead of hanging the run.
  const rlimit cpu{120, 120};
  const rlimit fsize{static_cast<rlim_t>(max_output), static_cast<rlim_t>(max_output)};
  const rlimit space{program.address_space, program.address_space};

  Outcome result;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid == 0) {
    if (chdir(dir_s.c_str()) != 0) _exit(126);
    int fd = open(in_s.c_str(), O_RDONLY);
    if (fd < 0 || dup2(fd, 0) < 0) _exit(126);
    close(fd);
    fd = open(out_s.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, 1) < 0) _exit(126);
    close(fd);
    fd = open(err_s.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, 2) < 0) _exit(126);
    close(fd);
    setrlimit(RLIMIT_CPU, &cpu);
    setrlimit(RLIMIT_FSIZE, &fsize);
    if (space.rlim_cur != 0) setrlimit(RLIMIT_AS, &space);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "wait4");
  }
  auto end = std::chrono::steady_clock::now();
  result.ms = std::chrono::duration<double, std::milli>(end - start).count();
  result.max_rss_kib = usage.ru_maxrss;
  if (WIFEXITED(status)) {
    result.exited = true;
    result.status = WEXITSTATUS(status);
  } else {
    result.status = WIFSIGNALED(status) ? WTERMSIG(status) : -1;
  }
  return result;
}

std::string describe(const Outcome& o) {
  if (!o.exited) return "was killed by signal " + std::to_string(o.status);
  if (o.status == 126) return "could not be started (directory or redirection)";
  if (o.status == 127) return "could not be executed";
  return "exited with status " + std::to_string(o.status);
}

long long output_limit(long long records) { return std::max<long long>(1LL << 30, records * 400); }

namespace {
// The locale settings of each console; the rest of the environment is fixed.
const std::vector<std::string> kGbkEnv = {"PATH=/usr/bin:/bin", "LC_ALL=C"};
const std::vector<std::string> kUtf8Env = {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"};
}  // namespace

Program Contenders::gradebook(Console console, std::string label) const {
  return {std::move(label), {o_.gradebook}, console == Console::utf8 ? kUtf8Env : kGbkEnv};
}
Program Contenders::reference() const { return {"reference", {o_.reference}, kGbkEnv}; }
Program Contenders::baseline() const { return {"baseline", {o_.baseline}, kGbkEnv}; }
Program Contenders::cat() const { return {"cat", {o_.cat, "out.txt"}, kGbkEnv}; }
Program Contenders::awk(const std::string& awk_file,
                        const std::vector<std::string>& awk_env) const {
  Program p{"mawk", {o_.mawk, "-f", (work_ / awk_file).string(), "out.txt"}, kGbkEnv};
  p.env.insert(p.env.end(), awk_env.begin(), awk_env.end());
  return p;
}

}  // namespace bench
