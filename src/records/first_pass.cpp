/*
 * Keeps one hash per piece of the first pass's bytes, so that a later pass can be checked against
 * them without the text being stored, along with a bounded list of marks.
 */
#include "records/first_pass.h"

#include <algorithm>

#include "text/byte_scan.h"

void FirstPass::note(const char* p, std::size_t n) {
  // Each call starts a new piece, so only the last may end in a partial one; otherwise same()
  // would look up the wrong hash.
  for (std::size_t done = 0; done < n; done += kPiece) {
    pieces_.push_back(byte_scan::piece_hash(p + done, std::min(kPiece, n - done)));
  }
  bytes_ += n;
}

bool FirstPass::same(std::uint64_t at, const char* p, std::size_t n) const {
  for (std::size_t done = 0; done < n; done += kPiece) {
    const std::size_t size = std::min(kPiece, n - done);
    const std::uint64_t from = at + done;
    // Length first: a piece starting exactly at bytes_ expects 0 bytes, so it fails before pieces_
    // is indexed past its end.
    if (size != std::min<std::uint64_t>(kPiece, bytes_ - from) ||
        byte_scan::piece_hash(p + done, size) != pieces_[from / kPiece]) {
      return false;
    }
  }
  return true;
}

bool FirstPass::mark(std::int64_t at, std::size_t count) {
  if (marks_.size() == kMaxMarks) return false;
  marks_.push_back({at, count});
  return true;
}
