// A 64-bit hash of a stream of bytes, the same however the stream is cut
// into pieces: a later pass over a file tells by it that it read the same
// bytes as the first. Four independent lanes of a multiply-rotate mix, so
// that it keeps up with reading.
#pragma once

#include <cstddef>
#include <cstdint>

class StreamHash {
 public:
  void add(const char* p, std::size_t n);
  // Of every byte added so far.
  std::uint64_t value() const;

 private:
  void mix(const char* p);
  std::uint64_t lane_[4] = {1, 2, 3, 4};
  std::uint64_t bytes_ = 0;
  char tail_[32] = {};  // bytes_ % 32 of them wait for a whole block
};
