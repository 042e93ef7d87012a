// The stream hash: the same value however the stream is cut into pieces,
// and another value for other bytes, so that a later pass tells by it that
// it read what the first read.
#include "records/stream_hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Bytes of every value but zero (which a test appends), the same in every run.
std::string stream_of(std::size_t n) {
  std::mt19937 gen(7);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() % 255 + 1);
  return s;
}

std::uint64_t hash_in_pieces(std::string_view s, const std::vector<std::size_t>& cuts) {
  StreamHash h;
  std::size_t at = 0;
  for (std::size_t cut : cuts) {
    h.add(s.data() + at, cut - at);
    at = cut;
  }
  h.add(s.data() + at, s.size() - at);
  return h.value();
}

// Lengths around the hash's block of 32 bytes, and a few blocks.
constexpr std::size_t kLengths[] = {0, 1, 7, 31, 32, 33, 63, 64, 65, 100, 161};

TEST(StreamHash, SameHoweverTheStreamIsCut) {
  for (std::size_t n : kLengths) {
    SCOPED_TRACE(n);
    const std::string s = stream_of(n);
    const std::uint64_t whole = hash_in_pieces(s, {});
    // Every two cuts, empty pieces included.
    for (std::size_t i = 0; i <= n; ++i) {
      for (std::size_t j = i; j <= n; ++j) {
        ASSERT_EQ(hash_in_pieces(s, {i, j}), whole) << "cut at " << i << " and " << j;
      }
    }
    // Pieces of every size, one after another.
    for (std::size_t size = 1; size <= n; ++size) {
      std::vector<std::size_t> cuts;
      for (std::size_t at = size; at < n; at += size) cuts.push_back(at);
      ASSERT_EQ(hash_in_pieces(s, cuts), whole) << "pieces of " << size;
    }
    // The value is asked for on the way, as a pass does, without changing it.
    StreamHash h;
    for (std::size_t i = 0; i < n; ++i) {
      h.add(s.data() + i, 1);
      ASSERT_EQ(h.value(), hash_in_pieces(std::string_view(s).substr(0, i + 1), {})) << i;
    }
    EXPECT_EQ(h.value(), whole);
  }
}

TEST(StreamHash, OtherBytesHashOtherwise) {
  const std::string s = stream_of(161);
  std::set<std::uint64_t> seen;
  // Every start of the stream, the empty one included, and the same
  // starts with a zero byte after them.
  for (std::size_t n = 0; n <= s.size(); ++n) {
    EXPECT_TRUE(seen.insert(hash_in_pieces(std::string_view(s).substr(0, n), {})).second) << n;
    EXPECT_TRUE(seen.insert(hash_in_pieces(s.substr(0, n) + '\0', {})).second)
        << n << " and a zero";
  }
  // One bit changed anywhere, the lowest or the highest of a byte.
  for (std::size_t i = 0; i < s.size(); ++i) {
    for (char bit : {'\x01', '\x80'}) {
      std::string changed = s;
      changed[i] = static_cast<char>(changed[i] ^ bit);
      EXPECT_TRUE(seen.insert(hash_in_pieces(changed, {})).second) << "byte " << i;
    }
  }
}

}  // namespace
