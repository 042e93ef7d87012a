// A later pass is let through only the bytes that the first pass read
// (FirstPass's invariants 1 and 2), however both passes' reads were cut
// into whole pieces, and whatever a change in place does to a piece; the
// marks stop where their room ends (invariant 3; the search's own tests
// hold what they mean).
#include "records/first_pass.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace {

constexpr std::size_t kPiece = FirstPass::kPiece;

// `bytes` noted in reads of a random number of whole pieces; ended unless
// `stopped`.
FirstPass noted(const std::string& bytes, std::uint32_t seed, bool stopped = false) {
  std::mt19937 rng(seed);
  FirstPass first;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t n = std::min<std::size_t>(bytes.size() - at, (rng() % 4) * kPiece);
    first.note(bytes.data() + at, n);
    at += n;
  }
  if (!stopped) first.note_end();
  return first;
}

// `bytes` as a later pass reads them, `reads` pieces at a time: whether
// every read is let through.
bool later_pass(const FirstPass& first, const std::string& bytes, std::size_t reads) {
  for (std::size_t at = 0; at < bytes.size(); at += reads * kPiece) {
    const std::size_t n = std::min(bytes.size() - at, reads * kPiece);
    if (!first.same(at, bytes.data() + at, n)) return false;
  }
  return true;
}

std::string book(std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::string text(size, ' ');
  for (char& c : text) c = static_cast<char>('0' + rng() % 10);
  return text;
}

TEST(FirstPass, LaterPassOfTheSameBytesGoesThrough) {
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, kPiece - 1, kPiece, 5 * kPiece + 17}) {
    const std::string text = book(size, 1);
    for (std::uint32_t seed : {1u, 2u, 3u}) {
      const FirstPass first = noted(text, seed);
      EXPECT_EQ(first.bytes(), size);
      EXPECT_TRUE(first.same_book(noted(text, seed + 10))) << size << " " << seed;
      for (std::size_t reads : {std::size_t{1}, std::size_t{4}}) {
        EXPECT_TRUE(later_pass(first, text, reads)) << size << " " << seed;
      }
    }
  }
}

// What an editor saving in place does to a book of fixed-width lines, each
// change found in the piece it touches.
TEST(FirstPass, OtherBytesAreAnotherBook) {
  const std::string text = book(5 * kPiece + 17, 2);
  const FirstPass first = noted(text, 4);
  using Change = std::function<void(std::string&)>;
  const Change changes[] = {
      [](std::string& s) { s[0] = 'x'; },
      [](std::string& s) { s[kPiece - 1] = 'x'; },
      [](std::string& s) { s[3 * kPiece + 5] = 'x'; },
      [](std::string& s) { s.back() = 'x'; },
      // Two 8-byte words, and two 16-byte steps far apart, swapped.
      [](std::string& s) { std::swap_ranges(&s[64], &s[72], &s[72]); },
      [](std::string& s) { std::swap_ranges(&s[32], &s[48], &s[32 + 2048]); },
      // One digit up and one down in the same column of two lines 32 bytes
      // long, and of three lines up one, down two and up one: sums that
      // cancel.
      [](std::string& s) { ++s[100], --s[132]; },
      [](std::string& s) { ++s[300], s[332] -= 2, ++s[364]; },
      [](std::string& s) { ++s[300], s[300 + 2048] -= 2, ++s[300 + 4096]; },
      // Characters' high bits, each in two places.
      [](std::string& s) { s[7] = '\xb0', s[15] = '\xb0'; },
      [](std::string& s) { s[7] = '\xb0', s[2048 + 7] = '\xb0'; },
      // A byte moved one place.
      [](std::string& s) { s.erase(500, 1), s.insert(s.begin() + 501, 'y'); },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    std::string other = text;
    changes[i](other);
    ASSERT_NE(other, text) << "change " << i;
    EXPECT_FALSE(later_pass(first, other, 1)) << "change " << i;
    EXPECT_FALSE(first.same_book(noted(other, 4))) << "change " << i;
  }
  // Shorter, at a piece's end and inside one; a piece cut elsewhere.
  EXPECT_FALSE(first.same_book(noted(text.substr(0, 5 * kPiece), 4)));
  EXPECT_FALSE(first.same(5 * kPiece, text.data() + 5 * kPiece, 16));
  EXPECT_FALSE(noted(text.substr(0, text.size() - 1), 4).same(5 * kPiece, text.data(), 16));
}

// A first pass that stopped early (an unreadable record, a read error
// inside a piece): what it read is compared, the piece where it stopped as
// far as it went; it did not end, so a later pass stops there too.
TEST(FirstPass, AFirstPassThatStoppedIsComparedAsFarAsItRead) {
  const std::string text = book(5 * kPiece + 17, 3);
  const std::string read = text.substr(0, 2 * kPiece + 100);
  const FirstPass first = noted(read, 5, true);
  EXPECT_FALSE(first.ended());
  EXPECT_EQ(first.bytes(), read.size());
  EXPECT_TRUE(later_pass(first, read, 2));
  EXPECT_FALSE(first.same_book(first));
  for (std::size_t at : {std::size_t{10}, 2 * kPiece + 99}) {
    std::string other = read;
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
