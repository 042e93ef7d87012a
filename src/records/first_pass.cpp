#include "records/first_pass.h"

#include <algorithm>

namespace {

std::uint64_t hash_of(const char* p, std::size_t n) {
  StreamHash h;
  h.add(p, n);
  return h.value();
}

}  // namespace

void FirstPass::note(const char* p, std::size_t n) {
  while (n > 0) {
    const std::size_t in_grain = bytes_ % kGrain;
    const std::size_t take = std::min(n, kGrain - in_grain);
    grain_.add(p, take);
    bytes_ += take;
    p += take;
    n -= take;
    if (bytes_ % kGrain == 0) {
      grains_.push_back(grain_.value());
      grain_ = StreamHash();
    }
  }
}

void FirstPass::note_end() {
  if (bytes_ % kGrain != 0) grains_.push_back(grain_.value());
  ended_ = true;
}

bool FirstPass::same(std::uint64_t at, const char* p, std::size_t n, bool end) const {
  for (std::size_t done = 0; done < n; done += kGrain) {
    const std::size_t size = std::min(kGrain, n - done);
    const std::uint64_t from = at + done;
    // Never read by a first pass that stopped early: let through.
    if (from >= bytes_) return !ended_;
    const auto noted = static_cast<std::size_t>(std::min<std::uint64_t>(kGrain, bytes_ - from));
    const auto grain = static_cast<std::size_t>(from / kGrain);
    if (grain < grains_.size()) {
      if (size != noted || hash_of(p + done, size) != grains_[grain]) return false;
    } else if (size < noted || hash_of(p + done, noted) != grain_.value()) {
      // The grain where a first pass stopped early: its bytes up to there.
      return false;
    }
  }
  return !(end && ended_ && at + n != bytes_);
}

bool FirstPass::mark(std::int64_t at, std::size_t count) {
  if (marks_.size() == kMaxMarks) return false;
  marks_.push_back({at, count});
  return true;
}
