// Making the grade books the benchmark reads, with bench_generate.
#include <stdexcept>

#include "bench_run.h"

namespace bench {

// `file` should be an absolute path in an existing directory, because the generator is started in
// that directory and gets the path through -o.
void make_book(const Options& o, const fs::path& work, const fs::path& file, long long records,
               Book kind) {
  Program gen{
      "bench_generate",
      {o.generate, "-n", std::to_string(records), "--seed", "20240901", "-o", file.string()},
      {"PATH=/usr/bin:/bin", "LC_ALL=C"}};
  // Book::gbk adds no flag, as GBK is the generator's default; the edge rows come on top of
  // `records`.
  if (kind == Book::gbk_edge) gen.argv.push_back("--edge");
  if (kind == Book::utf8) gen.argv.push_back("--utf8");
  if (kind == Book::utf16) gen.argv.push_back("--utf16");
  Outcome r = run(gen, file.parent_path(), "/dev/null", "/dev/null", work / "generate.err",
                  output_limit(records));
  if (!r.exited || r.status != 0) throw std::runtime_error("bench_generate " + describe(r));
}

bool reads_books(const Options& o, const fs::path& work, Book kind) {
  const fs::path dir = work / "probe";
  Contenders who(o, work);
  std::string shown[2];
  // Side 0 is the GBK reference and side 1 the book of `kind`. A failed run throws, so false only
  // ever means that the listings differ.
  for (int i = 0; i < 2; ++i) {
    const fs::path side = dir / (i == 0 ? "gbk" : "other");
    fs::create_directories(side);
    make_book(o, work, side / "out.txt", 1000, i == 0 ? Book::gbk : kind);
    // Choice 2 lists every record, so one misread name is enough to make the outputs differ.
    write_file(side / "answers", "2\n");
    Outcome r = run(who.gradebook(Console::utf8), side, side / "answers", side / "stdout",
                    "/dev/null", output_limit(1000));
    if (!r.exited || r.status != 0) throw std::runtime_error("gradebook " + describe(r));
    shown[i] = read_file(side / "stdout");
  }
  fs::remove_all(dir);
  return shown[0] == shown[1];
}

}  // namespace bench
