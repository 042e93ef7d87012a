// Checking the grade book's output against the baseline's, byte for byte.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "bench_common.h"
#include "bench_run.h"

namespace bench {

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

namespace {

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

}  // namespace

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
std::string compare_files(const fs::path& a, const std::string& a_label, const fs::path& b,
                          const std::string& b_label) {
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
      return "first difference at byte " + std::to_string(at) + " (line " + std::to_string(line) +
             ")\n      " + a_label + ": " + line_at(a, line_start) + "\n      " + b_label + ": " +
             line_at(b, line_start);
    }
    if (na == 0) return {};
    offset += static_cast<long long>(n);
  }
}

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

namespace {

// `from`, GBK, as UTF-8 in `to`, a block of whole lines at a time, so that
// the runner stays small next to what it measures (a child's peak resident
// set starts from the runner's at the fork).
void convert_file(const fs::path& from, const fs::path& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  std::string block;
  std::vector<char> buf(1 << 20);
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    block.append(buf.data(), static_cast<std::size_t>(in.gcount()));
    // A line break is never part of a GBK character.
    std::size_t end = in ? block.rfind('\n') + 1 : block.size();
    std::string utf8 = convert(std::string_view(block).substr(0, end), "GBK", "UTF-8", true);
    out.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
    block.erase(0, end);
  }
  if (!out) throw std::runtime_error("cannot write " + to.string());
}

}  // namespace

bool Checker::check(const CheckCase& c) {
  const fs::path base = work_ / ("check" + std::to_string(++case_));
  fs::create_directories(base);
  write_file(base / "answers", c.answers);
  struct Side {
    Program program;
    fs::path dir;
    std::optional<fs::path> book;
    Outcome outcome;
  };
  std::vector<Side> sides{
      {who_.baseline(), base / "baseline", c.source, {}},
      {who_.gradebook(c.console), base / "gradebook", c.own_book ? c.own_book : c.source, {}}};
  if (c.op != nullptr && who_.has_awk()) {
    sides.push_back({who_.awk(c.op->awk_file, c.op->awk_env), base / "mawk", c.source, {}});
  }
  for (Side& side : sides) {
    fs::create_directory(side.dir);
    if (side.book) fs::copy_file(*side.book, side.dir / "out.txt");
    side.outcome = run(side.program, side.dir, base / "answers", side.dir / "stdout",
                       side.dir / "stderr", output_limit(c.records));
  }
  bool ok = true;
  auto fail = [&](const std::string& why) {
    std::printf("MISMATCH %s: %s\n", c.what.c_str(), why.c_str());
    ok = false;
  };
  for (int i = 0; i < 2; ++i) {
    const Side& side = sides[static_cast<std::size_t>(i)];
    if (!side.outcome.exited || side.outcome.status != 0) {
      fail(side.program.label + " " + describe(side.outcome));
    }
  }
  Side& ref = sides[0];
  if (ok && c.console == Console::utf8) {
    // What a UTF-8 console must show: the baseline's GBK bytes as UTF-8.
    convert_file(ref.dir / "stdout", ref.dir / "stdout.utf8");
  }
  for (std::size_t i = 1; i < sides.size() && ok; ++i) {
    const Side& side = sides[i];
    const bool is_awk = side.program.label == "mawk";
    const fs::path ref_out =
        !is_awk && c.console == Console::utf8 ? ref.dir / "stdout.utf8" : ref.dir / "stdout";
    std::vector<std::string> problems;
    if (!is_awk && fs::file_size(side.dir / "stderr") != 0) {
      problems.push_back("wrote to standard error: " + line_at(side.dir / "stderr", 0));
    }
    std::string diff =
        compare_files(side.dir / "stdout", side.program.label, ref_out, ref.program.label);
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
    if (!is_awk && side.book) {
      diff = compare_files(side.dir / "out.txt", "after", *side.book, "before");
      if (!diff.empty()) problems.push_back("out.txt was changed, " + diff);
    } else if (!is_awk && fs::exists(side.dir / "out.txt")) {
      problems.push_back("out.txt was created");
    }
    for (const std::string& p : problems) {
      if (is_awk) {
        // awk computes in double where the grade book reads a 32-bit float,
        // so a score at a tie of the second decimal may print differently;
        // awk is there for its speed, so this is only noted.
        notes_.push_back(c.what + ": " + p.substr(0, p.find('\n')));
      } else {
        fail(p);
      }
    }
  }
  if (ok) fs::remove_all(base);
  return ok;
}

}  // namespace bench
