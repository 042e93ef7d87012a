// UTF-16 to the reader's UTF-8 and back: both byte orders, characters of
// every length, unpaired surrogates carried and given back as they were,
// and any cut between two blocks giving what the whole gives.
#include "text/utf16_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/gbk.h"

namespace {

// Decodes `bytes` in blocks of `block` bytes (all at once when 0).
std::string decoded(std::string_view bytes, bool big_endian, std::size_t block = 0) {
  Utf16Decoder d(big_endian);
  std::string out;
  if (block == 0) block = bytes.size() + 1;
  for (std::size_t at = 0;; at += block) {
    std::string_view in = bytes.substr(std::min(at, bytes.size()), block);
    bool last = at + block >= bytes.size();
    std::string room(Utf16Decoder::room(in.size()), '\0');
    out.append(room.data(), d.decode(in, last, room.data()));
    if (last) return out;
  }
}

// The same decoded as the reader decodes: each block from a buffer of its
// own into a room just large enough for it by most_in, marked past its end
// so that a write beyond the room shows.
std::string decoded_in_room(std::string_view bytes, bool big_endian, std::size_t block) {
  Utf16Decoder d(big_endian);
  std::string out;
  for (std::size_t at = 0;; at += block) {
    const std::string units(bytes.substr(std::min(at, bytes.size()), block));
    bool last = at + block >= bytes.size();
    std::size_t size = Utf16Decoder::room(0);
    while (Utf16Decoder::most_in(size) < units.size()) ++size;
    EXPECT_LE(Utf16Decoder::room(Utf16Decoder::most_in(size)), size);
    std::string room(size + 16, '\x55');
    char* end = d.decode(units, last, room.data());
    EXPECT_EQ(room.substr(size), std::string(16, '\x55')) << "written past the room";
    out.append(room.data(), end);
    if (last) return out;
  }
}

// One code unit in the byte order.
std::string unit(unsigned u, bool big_endian) {
  std::string s{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
  if (big_endian) std::swap(s[0], s[1]);
  return s;
}

struct Case {
  const char* what;
  std::string utf8;
};

TEST(Utf16Text, DecodesEitherByteOrderAsIconvDoes) {
  const Case cases[] = {
      {"empty", ""},
      {"ASCII", "1001  a  85.5  20240101\r\n"},
      {"Chinese", "1001\t张三\t85.5\t20240101\r\n"},
      {"two-byte characters", "éèêë ÷"},
      {"a pair of surrogates", "李四\U0001F600 \U00020000"},
      {"the last character of the planes", "\U0010FFFF\uFFFF"},
      {"a NUL and a Ctrl-Z", std::string("a\0b\x1A", 4)},
  };
  for (bool big_endian : {false, true}) {
    for (const Case& c : cases) {
      EXPECT_EQ(decoded(utf16(c.utf8, big_endian), big_endian), c.utf8)
          << c.what << (big_endian ? ", big endian" : "");
    }
  }
}

// A surrogate without its other half is carried as the UTF-8 form of its
// code point; a lone last byte as kCutUnit.
TEST(Utf16Text, UnpairedSurrogatesAndALoneByteAreCarried) {
  static_assert(kCutUnit == '\xFF');
  struct Lone {
    const char* what;
    std::vector<unsigned> units;
    std::string tail;  // bytes after the units
    std::string utf8;
  };
  const Lone cases[] = {
      {"a high one before a letter", {'x', 0xD83D, 'y'}, "", "x\xED\xA0\xBDy"},
      {"a low one alone", {'x', 0xDE00, 'y'}, "", "x\xED\xB8\x80y"},
      {"two high ones", {0xD800, 0xD800, 0xDC00}, "", "\xED\xA0\x80\xF0\x90\x80\x80"},
      {"a low one before a high one", {0xDC00, 0xD800}, "", "\xED\xB0\x80\xED\xA0\x80"},
      {"a high one at the end", {'a', 0xDBFF}, "", "a\xED\xAF\xBF"},
      {"a lone byte at the end", {'a'}, "1", "a\xFF"},
      {"a high one and a lone byte", {0xD83D}, "1", "\xED\xA0\xBD\xFF"},
      {"a lone byte alone", {}, "1", "\xFF"},
  };
  for (bool big_endian : {false, true}) {
    for (const Lone& c : cases) {
      std::string bytes;
      for (unsigned u : c.units) bytes += unit(u, big_endian);
      bytes += c.tail;
      EXPECT_EQ(decoded(bytes, big_endian), c.utf8) << c.what;
      std::string again;
      append_utf16(c.utf8, big_endian, again);
      if (c.tail.empty()) {
        EXPECT_EQ(again, bytes) << c.what << ": given back";
      }
    }
  }
}

// Every cut between two blocks (and blocks of one byte) gives the same
// text, around every kind of character and the fast ASCII runs.
TEST(Utf16Text, ACutAtAnyBlockBoundaryChangesNothing) {
  std::string text;
  for (int run = 0; run < 40; ++run)
    text += std::string(static_cast<std::size_t>(run), '7') + "张\U0001F600é";
  for (bool big_endian : {false, true}) {
    std::string bytes = utf16(text, big_endian) + unit(0xD83D, big_endian) + "x";
    const std::string whole = decoded(bytes, big_endian);
    ASSERT_EQ(whole.substr(0, text.size()), text);
    for (std::size_t block : {1, 2, 3, 5, 7, 16, 31, 32, 33, 64, 100}) {
      EXPECT_EQ(decoded(bytes, big_endian, block), whole) << "blocks of " << block;
    }
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
      Utf16Decoder d(big_endian);
      std::string room(Utf16Decoder::room(bytes.size()), '\0');
      char* end = d.decode(std::string_view(bytes).substr(0, cut), false, room.data());
      end = d.decode(std::string_view(bytes).substr(cut), true, end);
      ASSERT_EQ(std::string(room.data(), end), whole) << "cut at " << cut;
    }
  }
}

// Whatever the code units, what they decode to is encoded back to them,
// and a decoding never writes past its room.
TEST(Utf16Text, AnyCodeUnitsComeBackUnchanged) {
  std::mt19937 random(7);
  // Mostly ASCII, as a grade book is, with the other kinds mixed in.
  const unsigned kinds[][2] = {{0x20, 0x7F},     {0x80, 0x800},    {0x800, 0xD800},
                               {0xD800, 0xDC00}, {0xDC00, 0xE000}, {0xE000, 0x10000}};
  for (int round = 0; round < 300; ++round) {
    bool big_endian = round % 2 != 0;
    std::string bytes;
    std::size_t units = random() % 200;
    for (std::size_t i = 0; i < units; ++i) {
      const auto* k = kinds[random() % 3 == 0 ? random() % 6 : 0];
      bytes += unit(k[0] + random() % (k[1] - k[0]), big_endian);
    }
    std::string room(Utf16Decoder::room(bytes.size()) + 16, '\x55');
    Utf16Decoder d(big_endian);
    char* end = d.decode(bytes, true, room.data());
    ASSERT_LE(static_cast<std::size_t>(end - room.data()), Utf16Decoder::room(bytes.size()));
    std::string again;
    append_utf16(std::string_view(room.data(), static_cast<std::size_t>(end - room.data())),
                 big_endian, again);
    ASSERT_EQ(again, bytes) << "round " << round;
  }
}

// Decoding a block into the least room that takes it gives the text a
// larger room would, and writes nothing past it: not in a run of
// characters of three bytes, nor where a fast ASCII run follows one, nor
// across a cut.
TEST(Utf16Text, DecodingIntoTheLeastRoomGivesTheSameText) {
  struct Text {
    const char* what;
    std::string utf8;
  };
  std::string mixed;
  for (int run = 0; run < 40; ++run)
    mixed += std::string(static_cast<std::size_t>(run), '7') + "张\U0001F600é";
  const Text texts[] = {
      {"a record", "1001\t张三\t85.5\t20240101\r\n"},
      {"Chinese, then ASCII",
       [] {
         std::string t;
         for (int i = 0; i < 300; ++i) t += "张";
         return t + std::string(100, '7');
       }()},
      {"ASCII, then Chinese", std::string(100, '7') + "岑光春岑光春岑光春岑光春"},
      {"pairs of surrogates", "\U0001F600\U00020000\U0010FFFF 李"},
      {"every kind of character", mixed},
  };
  for (bool big_endian : {false, true}) {
    for (const Text& t : texts) {
      // And an unpaired surrogate and a lone byte at the end.
      std::string bytes = utf16(t.utf8, big_endian) + unit(0xD83D, big_endian) + "x";
      const std::string whole = decoded(bytes, big_endian);
      for (std::size_t block : {1, 2, 3, 5, 7, 16, 31, 32, 33, 64, 100, 1000, 100000}) {
        EXPECT_EQ(decoded_in_room(bytes, big_endian, block), whole)
            << t.what << ", blocks of " << block << (big_endian ? ", big endian" : "");
      }
    }
  }
  // Runs of code units of every kind, one after another.
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    bool big_endian = round % 2 != 0;
    std::string bytes;
    for (std::size_t runs = random() % 20; runs > 0; --runs) {
      static constexpr unsigned kSome[] = {'7', 0x5F20, 0xE9, 0xD83D, 0xDE00, 0xFFFF};
      const unsigned u = kSome[random() % 6];
      for (std::size_t n = 1 + random() % 40; n > 0; --n) bytes += unit(u, big_endian);
    }
    if (random() % 2 != 0) bytes += "x";
    const std::size_t block = 1 + random() % 200;
    ASSERT_EQ(decoded_in_room(bytes, big_endian, block), decoded(bytes, big_endian))
        << "round " << round << ", blocks of " << block;
  }
}

// The end of the file as a piece with no place at all, as a read of
// nothing gives it, ends a character cut short like any other end.
TEST(Utf16Text, AnEmptyPieceWithNoPlaceEndsTheText) {
  for (bool big_endian : {false, true}) {
    Utf16Decoder d(big_endian);
    const std::string bytes = unit('7', big_endian) + "x";
    char room[Utf16Decoder::room(3)];
    char* end = d.decode(bytes, false, room);
    end = d.decode(std::string_view(), true, end);
    EXPECT_EQ(std::string(room, end), std::string("7") + kCutUnit);
  }
}

}  // namespace
