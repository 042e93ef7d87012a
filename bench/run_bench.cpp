// Times the grade book as a whole process on generated grade books, side by
// side with the plain C baseline, `cat out.txt` (the floor: reading the file
// and nothing else) and mawk doing the same operation, after checking that
// the grade book's output and out.dat are byte for byte the baseline's.
//
//   bench_run [--gradebook P] [--baseline P] [--generate P] [--mawk P|none]
//             [--sizes 10k,100k,1M] [--runs 5] [--quick] [--check-only]
//             [--dir PARENT] [--keep]
//
// Programs not named are looked for next to bench_run and one level up. The
// files are made in a fresh directory under PARENT (default: the current
// directory, so that syncing out.dat reaches a disk rather than a tmpfs /tmp)
// and removed at the end, unless --keep or a check failed.
// Exit status: 0 when every check passed, 1 on a mismatch or a failed run,
// 2 on a usage error.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "bench_common.h"
#include "texts.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- options

struct Options {
  std::string gradebook;
  std::string baseline;
  std::string generate;
  std::string mawk;  // empty: not found or not wanted
  std::string cat;
  std::vector<long long> sizes{10000, 100000, 1000000};
  int runs = 5;
  bool check_only = false;
  bool keep = false;
  std::string parent = ".";
};

[[noreturn]] void usage(const std::string& why) {
  if (!why.empty()) std::fprintf(stderr, "bench_run: %s\n", why.c_str());
  std::fprintf(why.empty() ? stdout : stderr,
               "usage: bench_run [--gradebook P] [--baseline P] [--generate P]\n"
               "                 [--mawk P|none] [--sizes 10k,100k,1M] [--runs N]\n"
               "                 [--quick] [--check-only] [--dir PARENT] [--keep]\n");
  std::exit(why.empty() ? 0 : 2);
}

std::optional<long long> parse_count(std::string_view s) {
  long long value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || value <= 0) return std::nullopt;
  std::string_view suffix(end, static_cast<std::size_t>(s.data() + s.size() - end));
  if (suffix == "k" || suffix == "K") return value * 1000;
  if (suffix == "m" || suffix == "M") return value * 1000000;
  if (!suffix.empty()) return std::nullopt;
  return value;
}

std::string find_in_path(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
  while (true) {
    std::size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

// A program named on the command line, or one built beside bench_run (the
// grade book sits one directory up, at the top of the build tree).
std::string locate(const std::string& given, const char* name) {
  if (!given.empty()) {
    if (access(given.c_str(), X_OK) != 0) usage("cannot run " + given);
    return fs::absolute(given).string();
  }
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (const fs::path& dir : {self.parent_path(), self.parent_path().parent_path()}) {
      fs::path candidate = dir / name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
  }
  usage(std::string("cannot find ") + name + "; name it with --" +
        (std::string_view(name) == "gradebook" ? "gradebook"
         : std::string_view(name) == "bench_baseline" ? "baseline"
                                                      : "generate"));
}

Options parse_options(int argc, char** argv) {
  Options o;
  std::string mawk = "mawk";
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage(std::string(arg) + " needs a value");
      return argv[++i];
    };
    if (arg == "--gradebook") {
      o.gradebook = value();
    } else if (arg == "--baseline") {
      o.baseline = value();
    } else if (arg == "--generate") {
      o.generate = value();
    } else if (arg == "--mawk") {
      mawk = value();
    } else if (arg == "--sizes") {
      std::string list = value();
      o.sizes.clear();
      std::string_view rest = list;
      while (!rest.empty()) {
        std::size_t comma = rest.find(',');
        auto n = parse_count(rest.substr(0, comma));
        if (!n) usage("bad size in --sizes: " + list);
        o.sizes.push_back(*n);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
      }
      if (o.sizes.empty()) usage("--sizes is empty");
    } else if (arg == "--runs") {
      auto n = parse_count(value());
      if (!n || *n > 1000) usage("bad --runs");
      o.runs = static_cast<int>(*n);
    } else if (arg == "--quick") {
      o.sizes = {10000, 100000};
    } else if (arg == "--check-only") {
      o.check_only = true;
    } else if (arg == "--dir") {
      o.parent = value();
    } else if (arg == "--keep") {
      o.keep = true;
    } else if (arg == "--help" || arg == "-h") {
      usage("");
    } else {
      usage("unknown argument " + std::string(arg));
    }
  }
  std::sort(o.sizes.begin(), o.sizes.end());
  o.sizes.erase(std::unique(o.sizes.begin(), o.sizes.end()), o.sizes.end());
  o.gradebook = locate(o.gradebook, "gradebook");
  o.baseline = locate(o.baseline, "bench_baseline");
  o.generate = locate(o.generate, "bench_generate");
  if (mawk != "none") o.mawk = find_in_path(mawk);
  o.cat = find_in_path("cat");
  if (o.cat.empty()) usage("cannot find cat");
  return o;
}

// ---------------------------------------------------------------- running

struct Program {
  std::string label;
  std::vector<std::string> argv;
  std::vector<std::string> env;
};

struct Outcome {
  bool exited = false;  // exited normally (any status)
  int status = 0;       // exit status, or the signal that ended it
  double ms = 0;
  long max_rss_kib = 0;
};

// Runs one program as its own process in `dir`, standard input from `input`,
// standard output and error to the files named (or /dev/null), and measures
// the wall time from before fork to after wait4 on a monotonic clock, and the
// child's peak resident set. Everything the child needs is prepared before
// fork, so it only makes system calls.
Outcome run(const Program& program, const fs::path& dir, const fs::path& input,
            const fs::path& out, const fs::path& err, long long max_output) {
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

// ---------------------------------------------------------------- files

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::string escape(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

// The line of `path` that starts at `offset`, escaped and cut for display.
std::string line_at(const fs::path& path, long long offset) {
  std::ifstream file(path, std::ios::binary);
  file.seekg(offset);
  std::string line;
  char c;
  while (line.size() < 200 && file.get(c)) {
    line += c;
    if (c == '\n') break;
  }
  return file || !line.empty() ? escape(line) : "(end of file)";
}

// Compares two files in blocks, so that the runner stays small next to what
// it measures. Empty when equal, otherwise where they first differ and the
// two lines there.
std::string compare_files(const fs::path& a, const std::string& a_label,
                          const fs::path& b, const std::string& b_label) {
  std::ifstream fa(a, std::ios::binary);
  std::ifstream fb(b, std::ios::binary);
  if (!fa || !fb) return "cannot open " + (!fa ? a : b).string();
  constexpr std::size_t kBlock = 1 << 16;
  std::vector<char> ba(kBlock);
  std::vector<char> bb(kBlock);
  long long offset = 0;
  long long line = 1;
  long long line_start = 0;
  while (true) {
    fa.read(ba.data(), kBlock);
    fb.read(bb.data(), kBlock);
    std::size_t na = static_cast<std::size_t>(fa.gcount());
    std::size_t nb = static_cast<std::size_t>(fb.gcount());
    std::size_t n = std::min(na, nb);
    std::size_t i = 0;
    while (i < n && ba[i] == bb[i]) {
      if (ba[i] == '\n') {
        ++line;
        line_start = offset + static_cast<long long>(i) + 1;
      }
      ++i;
    }
    if (i < n || na != nb) {
      long long at = offset + static_cast<long long>(i);
      return "first difference at byte " + std::to_string(at) + " (line " +
             std::to_string(line) + ")\n      " + a_label + ": " +
             line_at(a, line_start) + "\n      " + b_label + ": " +
             line_at(b, line_start);
    }
    if (na == 0) return {};
    offset += static_cast<long long>(n);
  }
}

// ---------------------------------------------------------------- operations

std::string concat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p);
  return out;
}

const std::string kBefore = concat({texts::kMenu, texts::kChoiceLine, texts::kChoicePrompt});

// The awk programs print what the grade book prints around the records
// from texts handed over in the environment, which awk takes byte for byte
// (string literals and -v assignments would read escapes into GBK bytes).
constexpr std::string_view kListAwk = R"(
BEGIN { printf "%s", ENVIRON["PRE"] }
NF >= 4 { printf "\t\t\t%d\t%s\t%.1f\t%d\n", $1, $2, $3, $4 }
END { printf "%s", ENVIRON["POST"] }
)";

// The grade book loads every record before searching; awk streams up to the
// match, which for the last record is the same reading.
constexpr std::string_view kLookAwk = R"(
BEGIN {
  printf "%s", ENVIRON["PRE"]
  by_num = ENVIRON["BY"] == "num"; key = ENVIRON["KEY"] ""; nkey = key + 0
}
NF >= 4 && (by_num ? $1 + 0 == nkey : $2 "" == key) {
  printf "%d%s%.1f%d\n", $1, $2, $3, $4; found = 1; exit
}
END { if (!found) printf "%s", ENVIRON["MISS"]; printf "%s", ENVIRON["POST"] }
)";

constexpr std::string_view kModifyAwk = R"(
BEGIN { printf "%s", ENVIRON["PRE"]; nkey = ENVIRON["KEY"] + 0 }
NF >= 4 {
  n++; num[n] = $1; name[n] = $2; score[n] = $3; tm[n] = $4
  if (!hit && $1 + 0 == nkey) hit = n
}
END {
  if (hit) {
    printf "%s", ENVIRON["ASK"]
    score[hit] = ENVIRON["SCORE"]; tm[hit] = ENVIRON["TIME"]
    for (i = 1; i <= n; i++)
      printf "%d  %s  %.1f  %d\n", num[i], name[i], score[i], tm[i] > "out.dat"
    close("out.dat")
    printf "%s", ENVIRON["DONE"]
  } else printf "%s", ENVIRON["MISS"]
  printf "%s", ENVIRON["POST"]
}
)";

constexpr std::string_view kBandAwk = R"(
NF >= 4 { n++; num[n] = $1; name[n] = $2; sc[n] = $3 + 0; tm[n] = $4 }
function show(i, heading) {
  printf "\t\t\t%d%s%.1f%d\n\n\n%s", num[i], name[i], sc[i], tm[i], heading
}
END {
  printf "%s", ENVIRON["PRE"]
  for (i = 1; i <= n; i++) if (sc[i] >= 90) show(i, ENVIRON["B90"])
  for (i = 1; i <= n; i++) if (sc[i] >= 80 && sc[i] < 90) show(i, ENVIRON["B80"])
  for (i = 1; i <= n; i++) if (sc[i] >= 60 && sc[i] < 80) show(i, ENVIRON["B60"])
  for (i = 1; i <= n; i++) if (sc[i] < 60) show(i, ENVIRON["B0"])
  printf "%s", ENVIRON["POST"]
}
)";

struct Operation {
  std::string id;
  std::string label;
  std::string answers;
  std::string awk_file;
  std::vector<std::string> awk_env;
  bool loads_list;  // memory target: per record, not constant
  bool writes;      // out.dat is removed before each timed run
};

std::vector<Operation> operations() {
  const std::string num = std::to_string(bench::kLastNum);
  const std::string name(bench::kLastName);
  const std::string post = "POST=" + std::string(texts::kBanner);
  return {
      {"list", "listing", "2\n", "list.awk",
       {"PRE=" + kBefore + std::string(texts::kListHeading), post}, false, false},
      {"look-num", "look-up by number", "4\n1\n" + num + "\n", "look.awk",
       {"PRE=" + kBefore + concat({texts::kLookWay, texts::kLookAskNum}), post,
        "BY=num", "KEY=" + num, "MISS=" + std::string(texts::kLookNotFound)},
       true, false},
      {"look-name", "look-up by name", "4\n2\n" + name + "\n", "look.awk",
       {"PRE=" + kBefore + concat({texts::kLookWay, texts::kLookAskName}), post,
        "BY=name", "KEY=" + name, "MISS=" + std::string(texts::kLookNotFound)},
       true, false},
      {"modify", "modify by number", "3\n1\n" + num + "\n95.5\n123\n", "modify.awk",
       {"PRE=" + kBefore + concat({texts::kModifyWay, texts::kModifyAskNum}), post,
        "KEY=" + num, "SCORE=95.5", "TIME=123",
        "ASK=" + concat({texts::kModifyAskScore, texts::kModifyAskTime}),
        "DONE=" + std::string(texts::kModified),
        "MISS=" + std::string(texts::kModifyNotFound)},
       true, true},
      {"band", "band report", "5\n", "band.awk",
       {"PRE=" + kBefore, post, "B90=" + std::string(texts::kBand90),
        "B80=" + std::string(texts::kBand80), "B60=" + std::string(texts::kBand60),
        "B0=" + std::string(texts::kBandBelow60)},
       true, false},
  };
}

// Extra dialogues for the file with the hand-made rows: first of several
// matches, names with every kind of byte, no match, other answers.
struct Dialogue {
  std::string label;
  std::string answers;
};

std::vector<Dialogue> edge_dialogues() {
  const std::string gbk31 = bench::to_gbk("沈韩杨朱秦尤许何吕施张孔曹严华A");
  return {
      {"look-up by 31-byte GBK name", "4\n2\n" + gbk31 + "\n"},
      {"look-up by name with a backslash byte", "4\n2\n" + bench::to_gbk("乗風") + "\n"},
      {"look-up of a shared number", "4\n1\n4242\n"},
      {"look-up of a name that prefixes another", "4\n2\n" + bench::to_gbk("张") + "\n"},
      {"look-up of a negative number", "4\n1\n-1006\n"},
      {"look-up without a match", "4\n2\nnobody\n"},
      {"look-up, way 3", "4\n3\n"},
      {"modify by 31-byte Latin name", "3\n2\nAbcdefghijklmnopqrstuvwxyz01234\n72.35\n-5\n"},
      {"modify a shared number", "3\n1\n4242\n89.96\n0\n"},
      {"modify without a match", "3\n1\n999999\n"},
      {"modify, way 7", "3\n7\n"},
      {"invalid choices, then the band report", "6\n-1\n5\n"},
      {"choice 0", "0\n"},
  };
}

// ---------------------------------------------------------------- checking

class Bench {
 public:
  Bench(Options options, fs::path work) : o_(std::move(options)), work_(std::move(work)) {
    base_env_ = {"PATH=/usr/bin:/bin", "LC_ALL=C"};
  }

  int main();

 private:
  struct Sample {
    std::vector<double> ms;
    long max_rss_kib = 0;
  };
  struct Key {
    std::string op;
    long long size;
    std::string who;
    bool operator<(const Key& other) const {
      return std::tie(op, size, who) < std::tie(other.op, other.size, other.who);
    }
  };

  Program gradebook() const { return {"gradebook", {o_.gradebook}, base_env_}; }
  Program baseline() const { return {"baseline", {o_.baseline}, base_env_}; }
  Program cat_program() const { return {"cat", {o_.cat, "out.txt"}, base_env_}; }
  Program awk(const Operation& op) const {
    Program p{"mawk", {o_.mawk, "-f", (work_ / op.awk_file).string(), "out.txt"}, base_env_};
    p.env.insert(p.env.end(), op.awk_env.begin(), op.awk_env.end());
    return p;
  }

  long long output_limit(long long records) const {
    return std::max<long long>(1LL << 30, records * 400);
  }

  void generate(const fs::path& file, long long records, bool edge);
  bool check(const std::string& file_label, const std::optional<fs::path>& source,
             long long records, const std::string& dialogue_label,
             const std::string& answers, const Operation* op);
  void time(const Operation& op, long long size, const fs::path& dir);
  void report() const;

  Options o_;
  fs::path work_;
  std::vector<std::string> base_env_;
  std::map<Key, Sample> samples_;
  std::vector<std::string> notes_;
  int case_ = 0;
};

void Bench::generate(const fs::path& file, long long records, bool edge) {
  Program gen{"bench_generate",
              {o_.generate, "-n", std::to_string(records), "--seed", "20240901", "-o",
               file.string()},
              base_env_};
  if (edge) gen.argv.push_back("--edge");
  Outcome r = run(gen, file.parent_path(), "/dev/null", "/dev/null", work_ / "generate.err",
                  output_limit(records));
  if (!r.exited || r.status != 0) {
    throw std::runtime_error("bench_generate " + describe(r));
  }
}

// Runs one dialogue with the grade book and with the baseline (and mawk, for
// the timed operations), each in a fresh directory holding a copy of the
// out.txt under test, and compares standard output and out.dat.
bool Bench::check(const std::string& file_label, const std::optional<fs::path>& source,
                  long long records, const std::string& dialogue_label,
                  const std::string& answers, const Operation* op) {
  const std::string what = file_label + ", " + dialogue_label;
  const fs::path base = work_ / ("check" + std::to_string(++case_));
  fs::create_directories(base);
  write_file(base / "answers", answers);
  struct Side {
    Program program;
    fs::path dir;
    Outcome outcome;
  };
  std::vector<Side> sides{{baseline(), base / "baseline", {}},
                          {gradebook(), base / "gradebook", {}}};
  if (op != nullptr && !o_.mawk.empty()) sides.push_back({awk(*op), base / "mawk", {}});
  for (Side& side : sides) {
    fs::create_directory(side.dir);
    if (source) fs::copy_file(*source, side.dir / "out.txt");
    side.outcome = run(side.program, side.dir, base / "answers", side.dir / "stdout",
                       side.dir / "stderr", output_limit(records));
  }
  bool ok = true;
  auto fail = [&](const std::string& why) {
    std::printf("MISMATCH %s: %s\n", what.c_str(), why.c_str());
    ok = false;
  };
  for (int i = 0; i < 2; ++i) {
    const Side& side = sides[static_cast<std::size_t>(i)];
    if (!side.outcome.exited || side.outcome.status != 0) {
      fail(side.program.label + " " + describe(side.outcome));
    }
  }
  const Side& ref = sides[0];
  for (std::size_t i = 1; i < sides.size() && ok; ++i) {
    const Side& side = sides[i];
    const bool is_awk = side.program.label == "mawk";
    std::vector<std::string> problems;
    if (!is_awk && fs::file_size(side.dir / "stderr") != 0) {
      problems.push_back("wrote to standard error: " + line_at(side.dir / "stderr", 0));
    }
    std::string diff = compare_files(side.dir / "stdout", side.program.label,
                                     ref.dir / "stdout", ref.program.label);
    if (!diff.empty()) problems.push_back("standard output differs, " + diff);
    bool has = fs::exists(side.dir / "out.dat");
    bool ref_has = fs::exists(ref.dir / "out.dat");
    if (has != ref_has) {
      problems.push_back(std::string("out.dat written by ") +
                         (has ? side.program.label : ref.program.label) + " only");
    } else if (has) {
      diff = compare_files(side.dir / "out.dat", side.program.label, ref.dir / "out.dat",
                           ref.program.label);
      if (!diff.empty()) problems.push_back("out.dat differs, " + diff);
    }
    if (!is_awk && source) {
      diff = compare_files(side.dir / "out.txt", "after", *source, "before");
      if (!diff.empty()) problems.push_back("out.txt was changed, " + diff);
    } else if (!is_awk && fs::exists(side.dir / "out.txt")) {
      problems.push_back("out.txt was created");
    }
    for (const std::string& p : problems) {
      if (is_awk) {
        // awk computes in double where the grade book reads a 32-bit float,
        // so a score at a tie of the second decimal may print differently;
        // awk is there for its speed, so this is only noted.
        notes_.push_back(what + ": " + p.substr(0, p.find('\n')));
      } else {
        fail(p);
      }
    }
  }
  if (ok) fs::remove_all(base);
  return ok;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Bench::time(const Operation& op, long long size, const fs::path& dir) {
  std::vector<Program> who{gradebook(), baseline(), cat_program()};
  if (!o_.mawk.empty()) who.push_back(awk(op));
  const fs::path answers = dir / (op.id + ".answers");
  write_file(answers, op.answers);
  // Rounds take the contenders in turn, so a drift of the machine (another
  // process, the clock) spreads over all of them alike.
  for (int round = 0; round < o_.runs; ++round) {
    for (const Program& p : who) {
      if (op.writes) fs::remove(dir / "out.dat");
      Outcome r = run(p, dir, answers, "/dev/null", "/dev/null", output_limit(size));
      if (!r.exited || r.status != 0) {
        throw std::runtime_error(p.label + " " + describe(r) + " during " + op.label);
      }
      Sample& s = samples_[{op.id, size, p.label}];
      s.ms.push_back(r.ms);
      s.max_rss_kib = std::max(s.max_rss_kib, r.max_rss_kib);
    }
  }
  fs::remove(dir / "out.dat");
}

std::string filesystem_of(const fs::path& path) {
  struct statfs s {};
  if (statfs(path.c_str(), &s) != 0) return "unknown";
  switch (static_cast<unsigned long>(s.f_type)) {
    case 0xEF53: return "ext2/3/4";
    case 0x01021994: return "tmpfs (fsync costs nothing here)";
    case 0x58465342: return "xfs";
    case 0x9123683E: return "btrfs";
    case 0x794C7630: return "overlayfs";
    default: {
      char hex[32];
      std::snprintf(hex, sizeof hex, "type 0x%lx", static_cast<unsigned long>(s.f_type));
      return hex;
    }
  }
}

std::string cpu_model() {
  std::ifstream info("/proc/cpuinfo");
  std::string line;
  while (std::getline(info, line)) {
    if (line.rfind("model name", 0) == 0) {
      std::size_t colon = line.find(':');
      if (colon != std::string::npos) return line.substr(colon + 2);
    }
  }
  return "unknown CPU";
}

std::string with_commas(long long n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

void Bench::report() const {
  const std::vector<Operation> ops = operations();
  const bool awk_on = !o_.mawk.empty();
  std::printf("\nmedian wall time of %d runs (ms) and peak resident set (MiB), per process\n\n",
              o_.runs);
  std::printf("%-18s %9s | %9s %6s | %9s %6s | %8s %5s |", "operation", "records",
              "gradebook", "MiB", "baseline", "MiB", "cat", "MiB");
  if (awk_on) std::printf(" %9s %6s |", "mawk", "MiB");
  std::printf(" %7s %8s\n", "gb/cat", "base/gb");
  auto cell = [&](const std::string& op, long long size, const char* who, int width) {
    auto it = samples_.find({op, size, who});
    if (it == samples_.end()) return std::pair<double, double>{0, 0};
    double ms = median(it->second.ms);
    double mib = static_cast<double>(it->second.max_rss_kib) / 1024.0;
    std::printf(" %*.1f %*.1f |", width, ms, width == 8 ? 5 : 6, mib);
    return std::pair<double, double>{ms, mib};
  };
  for (const Operation& op : ops) {
    for (long long size : o_.sizes) {
      std::printf("%-18s %9s |", op.label.c_str(), with_commas(size).c_str());
      double gb = cell(op.id, size, "gradebook", 9).first;
      double base = cell(op.id, size, "baseline", 9).first;
      double floor = cell(op.id, size, "cat", 8).first;
      if (awk_on) cell(op.id, size, "mawk", 9);
      std::printf(" %7.1f %8.1f\n", floor > 0 ? gb / floor : 0.0, gb > 0 ? base / gb : 0.0);
    }
  }
  if (o_.sizes.size() > 1) {
    std::printf("\ngradebook: time of the larger size over the smaller one\n");
    for (std::size_t i = 1; i < o_.sizes.size(); ++i) {
      long long a = o_.sizes[i - 1];
      long long b = o_.sizes[i];
      std::printf("  %s / %s records (%.0f times the records):\n", with_commas(b).c_str(),
                  with_commas(a).c_str(), static_cast<double>(b) / static_cast<double>(a));
      for (const Operation& op : ops) {
        double ta = median(samples_.at({op.id, a, "gradebook"}).ms);
        double tb = median(samples_.at({op.id, b, "gradebook"}).ms);
        std::printf("    %-18s %6.1f\n", op.label.c_str(), ta > 0 ? tb / ta : 0.0);
      }
    }
  }

  // The issue's targets, measured as ratios in this one run.
  std::printf("\ntargets\n");
  auto verdict = [](bool met) { return met ? "met" : "NOT met"; };
  const long long big = 1000000;
  const bool have_big = std::find(o_.sizes.begin(), o_.sizes.end(), big) != o_.sizes.end();
  if (have_big) {
    for (const Operation& op : ops) {
      double gb = median(samples_.at({op.id, big, "gradebook"}).ms);
      double base = median(samples_.at({op.id, big, "baseline"}).ms);
      double floor = median(samples_.at({op.id, big, "cat"}).ms);
      double need = op.writes ? 6 : 15;
      std::printf("  %-18s at 1,000,000: baseline/gradebook %5.1f (>= %.0f) %-8s", op.label.c_str(),
                  base / gb, need, verdict(base / gb >= need));
      if (!op.writes) {
        std::printf("  gradebook/cat %5.1f (<= 8) %s", gb / floor, verdict(gb / floor <= 8));
      }
      std::printf("\n");
    }
    const bool have_100k =
        std::find(o_.sizes.begin(), o_.sizes.end(), 100000) != o_.sizes.end();
    if (have_100k) {
      for (const Operation& op : ops) {
        double ratio = median(samples_.at({op.id, big, "gradebook"}).ms) /
                       median(samples_.at({op.id, 100000, "gradebook"}).ms);
        std::printf("  %-18s 1,000,000 / 100,000 time %5.1f (<= 12) %s\n", op.label.c_str(),
                    ratio, verdict(ratio <= 12));
      }
    }
  } else {
    std::printf("  (the time targets are set at 1,000,000 records, not measured in this run)\n");
  }
  // Memory, at every size: listing streams, the others hold the record list.
  for (const Operation& op : ops) {
    std::printf("  %-18s peak resident", op.label.c_str());
    bool met = true;
    for (long long size : o_.sizes) {
      double mib =
          static_cast<double>(samples_.at({op.id, size, "gradebook"}).max_rss_kib) / 1024.0;
      double limit =
          16.0 + (op.loads_list ? 64.0 * static_cast<double>(size) / 1048576.0 : 0.0);
      met &= mib <= limit;
      std::printf(" %.1f/%.1f", mib, limit);
    }
    std::printf(" MiB (peak/limit per size) %s\n", verdict(met));
  }
}

int Bench::main() {
  utsname un{};
  uname(&un);
  std::printf("grade book benchmark\n");
  std::printf("  machine:    %s, %ld CPUs, Linux %s\n", cpu_model().c_str(),
              sysconf(_SC_NPROCESSORS_ONLN), un.release);
  std::printf("  work dir:   %s (%s)\n", work_.c_str(), filesystem_of(work_).c_str());
  std::printf("  gradebook:  %s\n  baseline:   %s\n  floor:      %s out.txt\n",
              o_.gradebook.c_str(), o_.baseline.c_str(), o_.cat.c_str());
  std::printf("  mawk:       %s\n", o_.mawk.empty() ? "(not run)" : o_.mawk.c_str());
  std::fflush(stdout);

  const fs::path awk_files[] = {work_ / "list.awk", work_ / "look.awk", work_ / "modify.awk",
                                work_ / "band.awk"};
  write_file(awk_files[0], kListAwk);
  write_file(awk_files[1], kLookAwk);
  write_file(awk_files[2], kModifyAwk);
  write_file(awk_files[3], kBandAwk);

  const std::vector<Operation> ops = operations();
  bool ok = true;

  // Small files first: the hand-made rows, an empty grade book, none at all.
  std::fprintf(stderr, "checking the hand-made rows, an empty and a missing out.txt\n");
  const fs::path edge_dir = work_ / "edge";
  fs::create_directories(edge_dir);
  generate(edge_dir / "out.txt", 2000, true);
  const fs::path empty_dir = work_ / "empty";
  fs::create_directories(empty_dir);
  write_file(empty_dir / "out.txt", "");
  for (const Operation& op : ops) {
    ok &= check("hand-made rows", edge_dir / "out.txt", 2100, op.label, op.answers, nullptr);
    ok &= check("empty out.txt", empty_dir / "out.txt", 0, op.label, op.answers, nullptr);
    ok &= check("missing out.txt", std::nullopt, 0, op.label, op.answers, nullptr);
  }
  for (const Dialogue& d : edge_dialogues()) {
    ok &= check("hand-made rows", edge_dir / "out.txt", 2100, d.label, d.answers, nullptr);
  }

  for (long long size : o_.sizes) {
    const fs::path dir = work_ / ("n" + std::to_string(size));
    fs::create_directories(dir);
    std::fprintf(stderr, "%s records: generating\n", with_commas(size).c_str());
    generate(dir / "out.txt", size, false);
    const std::string label = with_commas(size) + " records";
    for (const Operation& op : ops) {
      std::fprintf(stderr, "%s records: %s: checking\n", with_commas(size).c_str(),
                   op.label.c_str());
      ok &= check(label, dir / "out.txt", size, op.label, op.answers, &op);
      // After a mismatch only the checks go on: no table is printed then.
      if (!ok || o_.check_only) continue;
      std::fprintf(stderr, "%s records: %s: timing\n", with_commas(size).c_str(),
                   op.label.c_str());
      time(op, size, dir);
    }
    fs::remove_all(dir);
  }

  if (!notes_.empty()) {
    std::printf("\nmawk, which reads scores as double rather than float, differs from the "
                "baseline (timed all the same):\n");
    for (const std::string& note : notes_) std::printf("  %s\n", note.c_str());
  }
  if (!ok) {
    std::printf("\ncorrectness check FAILED: the grade book's output differs from the "
                "baseline's (above); no timings reported\n");
    return 1;
  }
  std::printf("\ncorrectness check passed: standard output and out.dat byte-identical to "
              "the baseline on every file\n");
  if (!o_.check_only) {
    report();
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    std::printf("\n(bench_run itself peaked at %.1f MiB)\n",
                static_cast<double>(self.ru_maxrss) / 1024.0);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = parse_options(argc, argv);
  fs::path work;
  try {
    fs::path parent = fs::absolute(options.parent).lexically_normal();
    std::string pattern = (parent / "bench-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
      std::perror(pattern.c_str());
      return 1;
    }
    work = fs::path(buffer.data());
    const bool keep = options.keep;
    int rc = Bench(std::move(options), work).main();
    if (keep || rc != 0) {
      std::printf("files kept in %s\n", work.c_str());
    } else {
      fs::remove_all(work);
    }
    return rc;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_run: %s\n", e.what());
    if (!work.empty()) std::fprintf(stderr, "files kept in %s\n", work.c_str());
    return 1;
  }
}
