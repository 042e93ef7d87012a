#include "support/run_program.h"

#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

constexpr auto kTimeout = std::chrono::seconds(60);

// `fd` moved above 0, 1 and 2 and closed on exec, so that it can be put in
// their place in the child even when the test itself runs without some of
// them.
int above_stdio(int fd) {
  if (fd < 0) throw std::runtime_error("cannot open the program's input or output");
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  if (moved < 0) throw std::runtime_error("fcntl");
  return moved;
}

// One run's standard output and error, kept in files beside the test
// directory, so that a program that stops reading cannot block on a pipe.
class Run {
 public:
  explicit Run(const std::filesystem::path& dir) : dir_(dir), io_(dir.string() + ".io") {
    std::filesystem::create_directories(io_);
  }
  ~Run() {
    std::error_code ec;
    std::filesystem::remove_all(io_, ec);
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  std::string path(const char* name) const { return io_ + "/" + name; }

  // Starts the program with `in` (from above_stdio) as its standard input.
  pid_t start(int in, const std::vector<std::string>& env, const Program& program) const {
    const bool utf8_console = env == kUtf8Console;
    std::vector<std::string> command = program.command(utf8_console);
    std::vector<char*> argv;
    for (std::string& arg : command) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int out = above_stdio(open(path("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    int err = above_stdio(open(path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
      if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(dir_.c_str()) != 0) {
        _exit(127);
      }
      setenv("LC_ALL", "C", 1);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out);
    close(err);
    return pid;
  }

  // Waits for the program (killing it after kTimeout) and collects its output.
  RunResult finish(pid_t pid) const {
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + kTimeout;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    RunResult r;
    r.out = slurp(path("stdout"));
    r.err = slurp(path("stderr"));
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }

 private:
  std::filesystem::path dir_;
  std::string io_;
};

}  // namespace

RunResult run_gradebook(const std::filesystem::path& dir, std::string_view input,
                        const std::vector<std::string>& env, const Program& program) {
  Run run(dir);
  std::string in_path = run.path("stdin");
  {
    std::ofstream f(in_path, std::ios::binary);
    f.write(input.data(), static_cast<std::streamsize>(input.size()));
  }
  int in = above_stdio(open(in_path.c_str(), O_RDONLY));
  pid_t pid = run.start(in, env, program);
  close(in);
  return run.finish(pid);
}

RunResult run_gradebook_in_pieces(const std::filesystem::path& dir,
                                  const std::vector<std::string>& pieces,
                                  std::chrono::milliseconds pause,
                                  const std::vector<std::string>& env) {
  // A program that ends early closes the pipe; the write that follows must
  // fail, not kill the test.
  signal(SIGPIPE, SIG_IGN);
  Run run(dir);
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  int in = above_stdio(fds[0]);
  int feed = above_stdio(fds[1]);
  pid_t pid = run.start(in, env, program_under_test());
  close(in);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(pause);
    std::string_view rest = pieces[i];
    while (!rest.empty()) {
      ssize_t n = write(feed, rest.data(), rest.size());
      if (n <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  close(feed);
  return run.finish(pid);
}

std::string gradebook_path() { return program_under_test().exe; }

bool utf8_locale_installed() {
  locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (l == static_cast<locale_t>(0)) return false;
  freelocale(l);
  return true;
}
