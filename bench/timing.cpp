// Timing the contenders, round after round.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "bench_run.h"

namespace bench {

// Sorts its own copy, so the caller's order stands. An even count averages the middle two: {4, 1,
// 3, 2} gives 2.5. The vector must not be empty.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Each round runs every entrant once, so a slow spell of the machine is spread over the contenders
// instead of falling on one.
void time_operation(const Operation& op, long long size, const std::vector<Entrant>& entrants,
                    int runs, Samples& samples) {
  for (const Entrant& e : entrants) write_file(e.dir / (op.id + ".answers"), op.answers);
  for (int round = 0; round < runs; ++round) {
    for (const Entrant& e : entrants) {
      // Makes each writing run create out.dat afresh; a missing file is no error here.
      if (op.writes) fs::remove(e.dir / "out.dat");
      Outcome r = run(e.program, e.dir, e.dir / (op.id + ".answers"), "/dev/null", "/dev/null",
                      output_limit(size));
      // A failed run ends the whole benchmark before its time can enter the samples.
      if (!r.exited || r.status != 0) {
        throw std::runtime_error(e.program.label + " " + describe(r) + " during " + op.label);
      }
      Sample& s = samples[{op.id, size, e.program.label}];
      s.ms.push_back(r.ms);
      s.max_rss_kib = std::max(s.max_rss_kib, r.max_rss_kib);
    }
  }
  for (const Entrant& e : entrants) fs::remove(e.dir / "out.dat");
}

namespace {

// Two missing files count as equal, one missing as different. Comparing sizes first matters: the
// three-iterator std::equal below takes no end for the second file.
bool same_bytes(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::exists(a) != fs::exists(b)) return false;
  if (!fs::exists(a)) return true;
  if (fs::file_size(a, ec) != fs::file_size(b, ec)) return false;
  std::ifstream x(a, std::ios::binary);
  std::ifstream y(b, std::ios::binary);
  return std::equal(std::istreambuf_iterator<char>(x), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(y));
}

}  // namespace

// Runs the program twice, first free, then with its address space capped. The result is true when
// the capped run exits with 0 and leaves the same output and out.dat as the free one.
bool completes_limited(const Operation& op, long long size, const Entrant& e) {
  write_file(e.dir / (op.id + ".answers"), op.answers);
  Outcome outcomes[2];
  const fs::path outs[2] = {e.dir / "free.out", e.dir / "limited.out"};
  const fs::path dats[2] = {e.dir / "free.dat", e.dir / "limited.dat"};
  for (int limited = 0; limited < 2; ++limited) {
    Program p = e.program;
    if (limited == 1) p.address_space = kLimitedAddressSpace;
    fs::remove(e.dir / "out.dat");
    outcomes[limited] =
        run(p, e.dir, e.dir / (op.id + ".answers"), outs[limited], "/dev/null", output_limit(size));
    fs::remove(dats[limited]);
    // Moved aside so the second run cannot replace the first's result. An operation that writes no
    // out.dat leaves both names absent, which compares as equal.
    if (fs::exists(e.dir / "out.dat")) fs::rename(e.dir / "out.dat", dats[limited]);
  }
  bool ok = outcomes[1].exited && outcomes[1].status == 0 && same_bytes(outs[0], outs[1]) &&
            same_bytes(dats[0], dats[1]);
  for (int i = 0; i < 2; ++i) {
    fs::remove(outs[i]);
    fs::remove(dats[i]);
  }
  return ok;
}

}  // namespace bench
