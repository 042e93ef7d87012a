// Timing the contenders, round after round.
#include <algorithm>
#include <stdexcept>

#include "bench_run.h"

namespace bench {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void time_operation(const Operation& op, long long size, const std::vector<Entrant>& entrants,
                    int runs, Samples& samples) {
  for (const Entrant& e : entrants) write_file(e.dir / (op.id + ".answers"), op.answers);
  for (int round = 0; round < runs; ++round) {
    for (const Entrant& e : entrants) {
      if (op.writes) fs::remove(e.dir / "out.dat");
      Outcome r = run(e.program, e.dir, e.dir / (op.id + ".answers"), "/dev/null", "/dev/null",
                      output_limit(size));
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

}  // namespace bench
