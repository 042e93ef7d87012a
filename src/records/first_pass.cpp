#include "records/first_pass.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// The hash of one piece, cheap enough to keep up with reading: its 16-byte
// steps summed in two 64-bit lanes, and those sums summed, so that a change
// moved elsewhere changes the second; the first sum is stirred every four
// steps, so that no two changes cancel by their values alone. The sums and
// the size are mixed into one value at the end.
std::uint64_t piece_hash(const char* p, std::size_t n) {
  using Lanes = std::uint64_t __attribute__((vector_size(16)));
  Lanes sum{}, sums{};
  const std::size_t size = n;
  auto step = [&](const char* s, std::size_t k) {
    Lanes w{};
    std::memcpy(&w, s, k);
    sum += w;
    sums += sum;
  };
  for (; n >= 64; n -= 64, p += 64) {
    for (int i = 0; i < 4; ++i) step(p + 16 * i, 16);
    sum ^= sum >> 29;
  }
  for (; n > 0; n -= std::min<std::size_t>(n, 16), p += 16) step(p, std::min<std::size_t>(n, 16));
  std::uint64_t h = size;
  for (std::uint64_t v : {sum[0], sum[1], sums[0], sums[1]}) {
    h = std::rotl((h ^ v) * 0x9E3779B97F4A7C15, 29);
  }
  return h;
}

}  // namespace

void FirstPass::note(const char* p, std::size_t n) {
  for (std::size_t done = 0; done < n; done += kPiece) {
    pieces_.push_back(piece_hash(p + done, std::min(kPiece, n - done)));
  }
  bytes_ += n;
}

bool FirstPass::same(std::uint64_t at, const char* p, std::size_t n) const {
  for (std::size_t done = 0; done < n; done += kPiece) {
    const std::size_t size = std::min(kPiece, n - done);
    const std::uint64_t from = at + done;
    if (size != std::min<std::uint64_t>(kPiece, bytes_ - from) ||
        piece_hash(p + done, size) != pieces_[from / kPiece]) {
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
