// What the first pass over an open book noted for the later passes over
// the same file: so that a later pass hands on no byte that is not the
// first pass's, and a search passes over the records that cannot match.
//
// Invariants (each held by a test in tests/records/first_pass_test.cpp):
//  1. grains_[i] is the hash of the first pass's bytes from i * kGrain, a
//     whole grain, or the last one, shorter, once the pass reached the end
//     of the file (ended_); bytes_ is every byte it read.
//  2. same() says true only for bytes that are, grain for grain, those the
//     first pass read at the same place: a grain that differs, is cut
//     elsewhere or goes on past the first pass's end is another book.
//     Bytes past a first pass that stopped early (an unreadable record)
//     were never read by it and are let through: a later pass stops at the
//     same record, whose bytes it compared.
//  3. marks_ are in file order: after marks_[i].count records the first
//     pass's text at marks_[i].at starts a record (or the file's end), and
//     own_numbers says that every number up to the next mark is its own
//     "%d" text. They hold for a later pass only while it reads the bytes
//     of invariant 2 and, as the first pass, squeezes no whitespace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/stream_hash.h"

class FirstPass {
 public:
  static constexpr std::size_t kGrain = std::size_t{1} << 12;

  // The first pass's bytes, in file order, cut anyhow.
  void note(const char* p, std::size_t n);
  // The first pass read the file to its end.
  void note_end();
  // A later pass's `n` bytes from `at` (a multiple of kGrain), whole grains
  // unless the file ends after them (`end`). Invariant 2.
  bool same(std::uint64_t at, const char* p, std::size_t n, bool end) const;

  struct Mark {
    std::int64_t at = 0;
    std::size_t count = 0;
    bool own_numbers = true;
  };
  // Marks taken at most, a few hundred records apart: 1.5 MiB for the
  // first sixteen million records; a longer book's rest is read in full.
  static constexpr std::size_t kMaxMarks = std::size_t{1} << 16;
  // Whether it took the mark: false once full.
  bool mark(std::int64_t at, std::size_t count);
  // A number in the stretch since the last mark that is not its own text.
  void foreign_number() { marks_.back().own_numbers = false; }
  const std::vector<Mark>& marks() const { return marks_; }

 private:
  std::vector<std::uint64_t> grains_;
  StreamHash grain_;  // of the grain being read
  std::uint64_t bytes_ = 0;
  bool ended_ = false;
  std::vector<Mark> marks_;
};
