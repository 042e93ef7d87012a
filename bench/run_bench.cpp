// Times the grade book as a whole process on generated grade books, side by
// side with the plain C baseline, `cat out.txt` (the floor: reading the file
// and nothing else) and mawk doing the same operation, after checking that
// the grade book's output and out.dat are byte for byte the baseline's.
// Listing and the band report are also timed on a UTF-8 console, of the GBK
// grade book and, once the grade book reads them, of the same book saved
// as UTF-8 and as UTF-16.
//
//   bench_run [--gradebook P] [--reference P] [--baseline P] [--generate P]
//             [--mawk P|none] [--sizes 10k,100k,1M] [--runs 5] [--quick]
//             [--check-only] [--dir PARENT] [--keep]
//
// --reference names an earlier build of the grade book, timed in the same
// rounds on the GBK console and shown beside it; it is timed, not checked,
// and the time targets are ratios to it.
//
// Programs not named are looked for next to bench_run and one level up. The
// files are made in a fresh directory under PARENT (default: the current
// directory, so that syncing out.dat reaches a disk rather than a tmpfs /tmp)
// and removed at the end, unless --keep or a check failed.
// Exit status: 0 when every check passed, 1 on a mismatch or a failed run,
// 2 on a usage error.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench_run.h"

using namespace bench;

namespace {

[[noreturn]] void usage(const std::string& why) {
  if (!why.empty()) std::fprintf(stderr, "bench_run: %s\n", why.c_str());
  std::fprintf(why.empty() ? stdout : stderr,
               "usage: bench_run [--gradebook P] [--reference P] [--baseline P] [--generate P]\n"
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
    fs::path dir(rest.substr(0, colon));
    if (dir.empty()) dir = ".";
    std::string candidate = (dir / name).string();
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
        (std::string_view(name) == "gradebook"        ? "gradebook"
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
    } else if (arg == "--reference") {
      o.reference = value();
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
  if (!o.reference.empty()) {
    if (access(o.reference.c_str(), X_OK) != 0) usage("cannot run " + o.reference);
    o.reference = fs::absolute(o.reference).string();
  }
  o.generate = locate(o.generate, "bench_generate");
  if (mawk != "none") o.mawk = find_in_path(mawk);
  o.cat = find_in_path("cat");
  if (o.cat.empty()) usage("cannot find cat");
  return o;
}

// Checks every operation on the small files, then on each size checks and
// times it. Returns the exit status.
int run_all(const Options& o, const fs::path& work) {
  print_header(o, work);
  write_awk_programs(work);
  const Contenders who(o, work);
  Checker checker(who, work);
  const std::vector<Operation> ops = operations();
  bool ok = true;

  // Small files first: the hand-made rows, an empty grade book, none at all.
  std::fprintf(stderr, "checking the hand-made rows, an empty and a missing out.txt\n");
  const fs::path edge_dir = work / "edge";
  fs::create_directories(edge_dir);
  make_book(o, work, edge_dir / "out.txt", 2000, Book::gbk_edge);
  const fs::path empty_dir = work / "empty";
  fs::create_directories(empty_dir);
  write_file(empty_dir / "out.txt", "");
  for (const Operation& op : ops) {
    for (Console console : {Console::gbk, Console::utf8}) {
      if (console == Console::utf8 && !op.shows_many) continue;
      const std::string on = console == Console::utf8 ? " on a UTF-8 console" : "";
      ok &= checker.check({"hand-made rows, " + op.label + on, edge_dir / "out.txt", std::nullopt,
                           2100, op.answers, nullptr, console});
      ok &= checker.check({"empty out.txt, " + op.label + on, empty_dir / "out.txt", std::nullopt,
                           0, op.answers, nullptr, console});
      ok &= checker.check({"missing out.txt, " + op.label + on, std::nullopt, std::nullopt, 0,
                           op.answers, nullptr, console});
    }
  }
  for (const Dialogue& d : edge_dialogues()) {
    ok &= checker.check({"hand-made rows, " + d.label, edge_dir / "out.txt", std::nullopt, 2100,
                         d.answers, nullptr, Console::gbk});
  }

  const bool utf8_books = reads_books(o, work, Book::utf8);
  if (!utf8_books) {
    std::printf(
        "\nthe grade book does not read a grade book saved as UTF-8 yet: its rows are "
        "left out\n");
  }
  const bool utf16_books = reads_books(o, work, Book::utf16);
  if (!utf16_books) {
    std::printf(
        "\nthe grade book does not read a grade book saved as UTF-16 yet: its rows are "
        "left out\n");
  }

  Samples samples;
  Completed limited;
  for (long long size : o.sizes) {
    const std::string count = with_commas(size);
    // Appended, not added: GCC 12 sees a false overlap in "n" + a string.
    std::string tag = "n";
    tag += std::to_string(size);
    const fs::path dir = work / tag;
    std::string utf16_tag = tag;
    const fs::path utf16_dir = work / (utf16_tag += "-utf16");
    const fs::path utf8_dir = work / (tag += "-utf8");
    fs::create_directories(dir);
    std::fprintf(stderr, "%s records: generating\n", count.c_str());
    make_book(o, work, dir / "out.txt", size, Book::gbk);
    if (utf8_books) {
      fs::create_directories(utf8_dir);
      make_book(o, work, utf8_dir / "out.txt", size, Book::utf8);
    }
    if (utf16_books) {
      fs::create_directories(utf16_dir);
      make_book(o, work, utf16_dir / "out.txt", size, Book::utf16);
    }
    const std::string label = count + " records, ";
    for (const Operation& op : ops) {
      std::fprintf(stderr, "%s records: %s: checking\n", count.c_str(), op.label.c_str());
      ok &= checker.check(
          {label + op.label, dir / "out.txt", std::nullopt, size, op.answers, &op, Console::gbk});
      if (op.shows_many) {
        ok &= checker.check({label + op.label + " on a UTF-8 console", dir / "out.txt",
                             std::nullopt, size, op.answers, nullptr, Console::utf8});
        if (utf8_books) {
          ok &= checker.check({label + op.label + " of the UTF-8 book on a UTF-8 console",
                               dir / "out.txt", utf8_dir / "out.txt", size, op.answers, nullptr,
                               Console::utf8});
        }
        if (utf16_books) {
          ok &= checker.check({label + op.label + " of the UTF-16 book on a UTF-8 console",
                               dir / "out.txt", utf16_dir / "out.txt", size, op.answers, nullptr,
                               Console::utf8});
        }
      }
      // After a mismatch only the checks go on: no table is printed then.
      if (!ok || o.check_only) continue;
      std::fprintf(stderr, "%s records: %s: timing\n", count.c_str(), op.label.c_str());
      std::vector<Entrant> entrants{
          {who.gradebook(), dir}, {who.baseline(), dir}, {who.cat(), dir}};
      if (who.has_awk()) entrants.push_back({who.awk(op.awk_file, op.awk_env), dir});
      if (who.has_reference()) entrants.push_back({who.reference(), dir});
      if (op.shows_many) {
        entrants.push_back({who.gradebook(Console::utf8, "gradebook utf8 console"), dir});
        if (utf8_books) {
          entrants.push_back({who.gradebook(Console::utf8, "gradebook utf8 book"), utf8_dir});
        }
        if (utf16_books) {
          entrants.push_back({who.gradebook(Console::utf8, "gradebook utf16 book"), utf16_dir});
        }
      }
      time_operation(op, size, entrants, o.runs, samples);
      if (size >= kLimitedFrom) {
        std::fprintf(stderr, "%s records: %s: under the memory limit\n", count.c_str(),
                     op.label.c_str());
        limited[{op.id, size}] = completes_limited(op, size, entrants.front());
      }
    }
    fs::remove_all(dir);
    if (utf8_books) fs::remove_all(utf8_dir);
    if (utf16_books) fs::remove_all(utf16_dir);
  }

  if (!checker.notes().empty()) {
    std::printf(
        "\nmawk, which reads scores as double rather than float, differs from the "
        "baseline (timed all the same):\n");
    for (const std::string& note : checker.notes()) std::printf("  %s\n", note.c_str());
  }
  if (!ok) {
    std::printf(
        "\ncorrectness check FAILED: the grade book's output differs from the "
        "baseline's (above); no timings reported\n");
    return 1;
  }
  std::printf(
      "\ncorrectness check passed: standard output and out.dat byte-identical to "
      "the baseline on every file\n");
  if (!o.check_only) {
    report(o, samples, limited);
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
    int rc = run_all(options, work);
    if (options.keep || rc != 0) {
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
