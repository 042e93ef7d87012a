/*
 * Cuts the stream into 32-byte blocks however it arrives, folds each into four lanes, and finishes
 * on a copy, so that more can be added after a value is taken.
 */
#include "records/stream_hash.h"

#include <algorithm>
#include <bit>
#include <cstring>

void StreamHash::mix(const char* p) {
  constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15;
  for (auto& lane : lane_) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    // An odd factor and a rotation lose no bits: lanes that differ still differ after the same
    // word.
    lane = std::rotl((lane ^ w) * kOdd, 31);
    p += sizeof w;
  }
}

void StreamHash::add(const char* p, std::size_t n) {
  std::size_t waiting = bytes_ % sizeof tail_;
  bytes_ += n;
  if (waiting != 0) {
    // With 20 bytes waiting, 15 more give 12 to fill the block and 3 to the next tail.
    std::size_t take = std::min(n, sizeof tail_ - waiting);
    std::memcpy(tail_ + waiting, p, take);
    p += take;
    n -= take;
    if (waiting + take < sizeof tail_) return;
    mix(tail_);
  }
  for (; n >= sizeof tail_; n -= sizeof tail_, p += sizeof tail_) mix(p);
  std::memcpy(tail_, p, n);
}

std::uint64_t StreamHash::value() const {
  StreamHash last = *this;
  std::size_t waiting = bytes_ % sizeof tail_;
  // The size tells a stream from the same with zeros after it.
  std::memset(last.tail_ + waiting, 0, sizeof tail_ - waiting);
  last.mix(last.tail_);
  std::uint64_t h = bytes_;
  for (std::uint64_t lane : last.lane_) h = std::rotl((h ^ lane) * 0xC2B2AE3D27D4EB4F, 29);
  return h;
}
