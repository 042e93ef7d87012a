// A later pass is let through only the bytes that the first pass read
// (FirstPass's invariants 1 and 2), however the first pass's reads were
// cut; the marks stop where their room ends (invariant 3; the search's
// own tests hold what they mean).
#include "records/first_pass.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

constexpr std::size_t kGrain = FirstPass::kGrain;

// `bytes` noted in random cuts; ended unless `stopped`.
FirstPass noted(const std::string& bytes, std::uint32_t seed, bool stopped = false) {
  std::mt19937 rng(seed);
  FirstPass first;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t n = std::min<std::size_t>(bytes.size() - at, rng() % (3 * kGrain));
    first.note(bytes.data() + at, n);
    at += n;
  }
  if (!stopped) first.note_end();
  return first;
}

// `bytes` as a later pass reads them, `reads` grains at a time: whether
// every read is let through, the end included.
bool later_pass(const FirstPass& first, const std::string& bytes, std::size_t reads) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t n = std::min(bytes.size() - at, reads * kGrain);
    const bool end = at + n == bytes.size() && n < reads * kGrain;
    if (!first.same(at, bytes.data() + at, n, end)) return false;
    at += n;
  }
  return first.same(at, bytes.data() + at, 0, true);
}

std::string book(std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::string text(size, ' ');
  for (char& c : text) c = static_cast<char>('0' + rng() % 10);
  return text;
}

TEST(FirstPass, LaterPassOfTheSameBytesGoesThrough) {
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, kGrain - 1, kGrain, 5 * kGrain + 17}) {
    const std::string text = book(size, 1);
    for (std::uint32_t seed : {1u, 2u, 3u}) {
      const FirstPass first = noted(text, seed);
      for (std::size_t reads : {std::size_t{1}, std::size_t{4}}) {
        EXPECT_TRUE(later_pass(first, text, reads)) << size << " " << seed;
      }
    }
  }
}

TEST(FirstPass, OtherBytesAreAnotherBook) {
  const std::string text = book(5 * kGrain + 17, 2);
  const FirstPass first = noted(text, 4);
  for (std::size_t at : {std::size_t{0}, kGrain - 1, kGrain, 3 * kGrain + 5, text.size() - 1}) {
    std::string other = text;
    other[at] = 'x';
    EXPECT_FALSE(later_pass(first, other, 1)) << "byte " << at;
  }
  // Shorter, at a grain's end and inside one, and longer.
  EXPECT_FALSE(later_pass(first, text.substr(0, 5 * kGrain), 1));
  EXPECT_FALSE(later_pass(first, text.substr(0, text.size() - 1), 1));
  EXPECT_FALSE(later_pass(first, text + "1", 1));
}

// A first pass that stopped early (an unreadable record): what it read is
// compared, the grain where it stopped as far as it went, the rest let
// through.
TEST(FirstPass, PastAFirstPassThatStoppedBytesGoThrough) {
  const std::string text = book(5 * kGrain + 17, 3);
  const std::size_t stop = 2 * kGrain + 100;
  const FirstPass first = noted(text.substr(0, stop), 5, true);
  std::string rest_changed = text;
  rest_changed[stop + 1] = 'x';
  EXPECT_TRUE(later_pass(first, text, 2));
  EXPECT_TRUE(later_pass(first, rest_changed, 2));
  for (std::size_t at : {std::size_t{10}, 2 * kGrain + 99}) {
    std::string other = text;
    other[at] = 'x';
    EXPECT_FALSE(later_pass(first, other, 2)) << "byte " << at;
  }
}

TEST(FirstPass, MarksStopWhereTheirRoomEnds) {
  FirstPass first;
  for (std::size_t i = 0; i < FirstPass::kMaxMarks; ++i) {
    ASSERT_TRUE(first.mark(static_cast<std::int64_t>(i * 10), i));
  }
  EXPECT_FALSE(first.mark(0, 0));
  first.foreign_number();
  EXPECT_FALSE(first.marks().back().own_numbers);
  EXPECT_TRUE(first.marks().front().own_numbers);
}

}  // namespace
