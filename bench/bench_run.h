// The parts of bench_run, one file each: running and timing one process
// (process.cpp), making the grade books (books.cpp), the operations and
// their dialogues (operations.cpp), checking the outputs byte for byte
// (check.cpp), timing the contenders in rounds (timing.cpp) and the table
// (report.cpp). run_bench.cpp reads the options and goes through them.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

struct Options {
  std::string gradebook;
  std::string reference;  // another build of the grade book, timed beside it; empty: none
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

// ---------------------------------------------------------------- process.cpp

struct Program {
  std::string label;
  std::vector<std::string> argv;
  std::vector<std::string> env;
  // When not 0, the run's address space limit (RLIMIT_AS, as ulimit -v).
  unsigned long long address_space = 0;
};

struct Outcome {
  bool exited = false;  // exited normally (any status)
  int status = 0;       // exit status, or the signal that ended it
  double ms = 0;
  long max_rss_kib = 0;
};

// Runs `program` as its own process in `dir`, standard input from `input`,
// standard output and error to the files named (or /dev/null); measures
// the wall time from before fork to after wait4 and the peak resident set.
Outcome run(const Program& program, const fs::path& dir, const fs::path& input, const fs::path& out,
            const fs::path& err, long long max_output);
std::string describe(const Outcome& o);
// The most a run may write for a grade book of `records` records.
long long output_limit(long long records);

// The console a run of the grade book has: GBK bytes (LC_ALL=C), or UTF-8
// (LC_ALL=C.UTF-8), where it converts what it shows.
enum class Console { gbk, utf8 };

// The contenders of a run, as programs to start.
class Contenders {
 public:
  Contenders(const Options& o, fs::path work) : o_(o), work_(std::move(work)) {}
  Program gradebook(Console console = Console::gbk, std::string label = "gradebook") const;
  Program reference() const;
  bool has_reference() const { return !o_.reference.empty(); }
  Program baseline() const;
  Program cat() const;
  Program awk(const std::string& awk_file, const std::vector<std::string>& awk_env) const;
  bool has_awk() const { return !o_.mawk.empty(); }

 private:
  const Options& o_;
  fs::path work_;
};

// ---------------------------------------------------------------- books.cpp

enum class Book {
  gbk,       // generated records in GBK, as the grade book writes them
  gbk_edge,  // the same with the hand-made edge rows
  utf8,      // the GBK book saved as UTF-8 (same records, names in UTF-8)
  utf16,     // the UTF-8 book saved as UTF-16 (Notepad's "Unicode")
};

// Writes a grade book of `records` records to `file` with bench_generate;
// the same seed every time, so that every kind holds the same records.
void make_book(const Options& o, const fs::path& work, const fs::path& file, long long records,
               Book kind);
// Whether the grade book reads a grade book of `kind` (UTF-8, UTF-16),
// names and all: it lists a small one in a UTF-8 console as the GBK one.
bool reads_books(const Options& o, const fs::path& work, Book kind);

// ---------------------------------------------------------------- files (check.cpp)

void write_file(const fs::path& path, std::string_view bytes);
std::string read_file(const fs::path& path);
// The line of `path` that starts at `offset`, escaped and cut for display.
std::string line_at(const fs::path& path, long long offset);
// Empty when the files are equal, otherwise where they first differ.
std::string compare_files(const fs::path& a, const std::string& a_label, const fs::path& b,
                          const std::string& b_label);

// ---------------------------------------------------------------- operations.cpp

struct Operation {
  std::string id;
  std::string label;
  std::string answers;
  std::string awk_file;
  std::vector<std::string> awk_env;
  bool loads_list;  // memory target: per record, not constant
  bool writes;      // out.dat is removed before each timed run
  bool shows_many;  // shows every record: also timed on a UTF-8 console
};

std::vector<Operation> operations();

// Extra dialogues for the file with the hand-made rows.
struct Dialogue {
  std::string label;
  std::string answers;
};
std::vector<Dialogue> edge_dialogues();

// The awk programs of the operations, written into `dir`.
void write_awk_programs(const fs::path& dir);

// ---------------------------------------------------------------- check.cpp

// One dialogue on one grade book: the grade book's run against the
// baseline's on the GBK book (and mawk's, for the timed operations).
struct CheckCase {
  std::string what;                  // for the messages
  std::optional<fs::path> source;    // the GBK out.txt; nullopt: none
  std::optional<fs::path> own_book;  // the grade book's own out.txt when not `source`
  long long records = 0;
  std::string answers;
  const Operation* op = nullptr;  // with awk
  Console console = Console::gbk;
};

class Checker {
 public:
  Checker(const Contenders& who, fs::path work) : who_(who), work_(std::move(work)) {}
  // Each run in a fresh directory holding a copy of its out.txt; true when
  // standard output and out.dat are the baseline's (on a UTF-8 console: the
  // baseline's as UTF-8), nothing went to standard error and out.txt stayed.
  bool check(const CheckCase& c);
  // Differences of mawk, which are only noted.
  const std::vector<std::string>& notes() const { return notes_; }

 private:
  const Contenders& who_;
  fs::path work_;
  std::vector<std::string> notes_;
  int case_ = 0;
};

// ---------------------------------------------------------------- timing.cpp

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
using Samples = std::map<Key, Sample>;

// The operations that completed under the address space limit with the
// output of a run without it, by operation and size; the rest are absent.
inline constexpr unsigned long long kLimitedAddressSpace = 256ull << 20;
inline constexpr long long kLimitedFrom = 10000000;
using Completed = std::map<std::pair<std::string, long long>, bool>;

// A contender and the directory (with its out.txt) it runs in.
struct Entrant {
  Program program;
  fs::path dir;
};

// Times `op` on `size` records: `runs` rounds, each taking the entrants
// in turn, so that a drift of the machine spreads over all of them alike.
void time_operation(const Operation& op, long long size, const std::vector<Entrant>& entrants,
                    int runs, Samples& samples);
double median(std::vector<double> v);
// Whether `e` does `op` under the address space limit with the same
// standard output and out.dat as without it.
bool completes_limited(const Operation& op, long long size, const Entrant& e);

// ---------------------------------------------------------------- report.cpp

// The machine and the programs, before anything runs.
void print_header(const Options& o, const fs::path& work);
// The table of times and memory, the growth with size and the targets.
void report(const Options& o, const Samples& samples, const Completed& limited);
std::string with_commas(long long n);

}  // namespace bench
