// What the first pass over an open book noted for the later passes over
// the same file: so that a later pass hands on no byte that is not the
// first pass's, and a search passes over the records that cannot match.
// Both passes read the file in whole pieces (RecordReader).
//
// Invariants (each held by a test in tests/records/first_pass_test.cpp):
//  1. pieces_[i] is the hash of the first pass's bytes from i * kPiece, a
//     whole piece, or the last one, shorter, where its reading ended (at
//     the file's end: ended_); bytes_ is every byte it read.
//  2. same() says true only for bytes that are, piece for piece, those the
//     first pass read at the same place, cut where its pieces were cut: a
//     piece that differs or is cut elsewhere is another book. A later pass
//     reads no byte past bytes_, and a shorter one is another book.
//  3. marks_ are in file order: after marks_[i].count records the first
//     pass's text at marks_[i].at starts a record (or the file's end), and
//     own_numbers says that every number up to the next mark is its own
//     "%d" text. They hold for a later pass only while it reads the bytes
//     of invariant 2 and, as the first pass, squeezes no whitespace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class FirstPass {
 public:
  static constexpr std::size_t kPiece = std::size_t{1} << 12;

  // The first pass's next `n` bytes: whole pieces, the last shorter only
  // where its reading ends.
  void note(const char* p, std::size_t n);
  // The first pass read the file to its end.
  void note_end() { ended_ = true; }
  std::uint64_t bytes() const { return bytes_; }
  bool ended() const { return ended_; }
  // A later pass's `n` bytes from `at` (a multiple of kPiece, `at + n` at
  // most bytes()). Invariant 2.
  bool same(std::uint64_t at, const char* p, std::size_t n) const;
  // Whether `other` read the same book to its end (invariants 1 and 2).
  bool same_book(const FirstPass& other) const {
    return ended_ && other.ended_ && bytes_ == other.bytes_ && pieces_ == other.pieces_;
  }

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
  std::vector<std::uint64_t> pieces_;
  std::uint64_t bytes_ = 0;
  bool ended_ = false;
  std::vector<Mark> marks_;
};
