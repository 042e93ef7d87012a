// The fast reader must read every grade book exactly as the general one:
// the same records, the same bytes used, the same place where reading stops.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "text/byte_scan.h"
#include "text/control_bytes.h"
#include "records/number_text.h"
#include "records/record_parsers.h"
#include "support/gbk.h"
#include "support/loaded_book.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;

struct Outcome {
  std::vector<student> records;
  std::vector<std::size_t> ends;  // where each record ended in the text
  ParseStatus last = ParseStatus::end;
  // Read with tokens, for each record of the fast reader: its band, whether
  // its tokens are canonical, its score and time tokens.
  struct Tokens {
    std::uint8_t band = kNoBand;
    bool canonical = false;
    std::string score_time;
  };
  std::vector<Tokens> tokens;
};

// One record by the general reader; false once reading stops.
bool general_step(std::string_view text, std::size_t& pos, Outcome& o) {
  Parsed p = parse_general(text.substr(pos), true);
  if (p.status != ParseStatus::record) {
    o.last = p.status;
    return false;
  }
  pos += p.used;
  o.records.push_back(p.rec);
  o.ends.push_back(pos);
  return true;
}

// The general reader alone, record after record.
Outcome read_general(std::string_view text) {
  Outcome o;
  std::size_t pos = 0;
  while (general_step(text, pos, o)) {
  }
  return o;
}

// As the reader goes: runs of plain records, the general reader between.
// A canonical record's number, score and time are its tokens, converted
// when the comparison asks for its values.
Outcome read_fast(std::string_view text) {
  Outcome o;
  std::size_t pos = 0;
  std::vector<student> batch(64);
  while (true) {
    std::size_t used = 0;
    std::size_t n = parse_plain_records(byte_scan::PaddedView::within(text.substr(pos)),
                                        batch.data(), batch.size(), used);
    if (n == 0) {
      if (!general_step(text, pos, o)) return o;
      o.tokens.resize(o.records.size());
      continue;
    }
    for (std::size_t i = 0; i < n; ++i) {
      const student& t = batch[i];
      o.tokens.push_back({t.band(), t.canonical(),
                          std::string(t.token(student::kScore)) + " " +
                              std::string(t.token(student::kTime))});
    }
    o.records.insert(o.records.end(), batch.begin(), batch.begin() + static_cast<long>(n));
    pos += used;
    // Only the run's end is known: the ends inside it stay 0.
    o.ends.resize(o.records.size(), 0);
    o.ends.back() = pos;
    o.tokens.resize(o.records.size());
  }
}

std::uint32_t bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

std::string printed(const student& s) {
  char b[kMaxScoreChars + 1 + kMaxIntChars];
  char* p = put_score(b, s.score());
  *p++ = ' ';
  return std::string(b, put_int(p, s.time()));
}

void expect_same_reading(const std::string& plain) {
  for (bool wide : {false, true}) {
    const std::string text = wide ? widened(plain) : plain;
    Outcome want = read_general(text);
    Outcome got = read_fast(text);
    ASSERT_EQ(got.records.size(), want.records.size()) << readable(text);
    EXPECT_EQ(got.last, want.last) << readable(text);
    for (std::size_t i = 0; i < want.records.size(); ++i) {
      const student& w = want.records[i];
      const student& g = got.records[i];
      ASSERT_EQ(g.num(), w.num()) << "record " << i << " of " << readable(text);
      ASSERT_EQ(g.name(), w.name()) << "record " << i << " of " << readable(text);
      ASSERT_EQ(bits(g.score()), bits(w.score())) << "record " << i << " of " << readable(text);
      ASSERT_EQ(g.time(), w.time()) << "record " << i << " of " << readable(text);
      if (got.ends[i] != 0) {
        ASSERT_EQ(got.ends[i], want.ends[i]) << "record " << i;
      }
      if (got.tokens[i].score_time.empty()) continue;
      const Outcome::Tokens& t = got.tokens[i];
      ASSERT_EQ(t.band, band_of(w.score())) << "record " << i << " of " << readable(text);
      // Canonical tokens are what the formats print for the values.
      if (t.canonical) {
        ASSERT_EQ(t.score_time, printed(w)) << "record " << i;
      }
    }
  }
}

// A line alone, then many copies of it in a row, so that the fast reader
// meets it at the start, inside and at the end of its runs.
void expect_line_read_alike(const std::string& line) {
  expect_same_reading(line);
  std::string many;
  for (int i = 0; i < 40; ++i) many += line;
  expect_same_reading(many);
  expect_same_reading("1  a  1.0  1\n" + many + "2  b  2.0  2\n");
}

TEST(FastReader, NearTheLimitsOfEachField) {
  const std::string lines[] = {
      // Integers at and past the 32-bit limits, with signs and leading zeros.
      "2147483647  a  1.0  2147483647\n",
      "2147483648  a  1.0  1\n",
      "1  a  1.0  2147483648\n",
      "-2147483648  a  1.0  -2147483648\n",
      "-2147483649  a  1.0  1\n",
      "1  a  1.0  -2147483649\n",
      "9999999999  a  1.0  1\n",
      "4294967296  a  1.0  4294967295\n",
      "12345678901  a  1.0  1\n",
      "00000000001  a  1.0  00000000000000000007\n",
      "0012345678  a  1.0  0000000001\n",
      "-0  a  1.0  -0\n",
      "+5  a  1.0  +7\n",
      "-  a  1.0  1\n",
      "99999999  a  1.0  100000000\n",
      "123456789  a  1.0  12345678\n",
      // Scores of 7 and 8 digits, ties of the second decimal, other forms.
      "1  a  1234567  1\n",
      "1  a  12345678  1\n",
      "1  a  999999.9  1\n",
      "1  a  99999.99  1\n",
      "1  a  1234.5678  1\n",
      "1  a  0.0000001  1\n",
      "1  a  0.00000001  1\n",
      "1  a  16777217  1\n",
      // Eight digits whose value no float holds: one rounding, not two.
      "1  a  2000000.1  1\n",
      "1  a  16777.219  1\n",
      "1  a  0.25  1\n0  b  0.35  1\n0  c  2.45  1\n0  d  89.95  1\n0  e  72.35  1\n",
      "1  a  -0.0  1\n",
      "1  a  -0.05  1\n",
      "1  a  .5  1\n",
      "1  a  5.  1\n",
      "1  a  -.5  1\n",
      "1  a  .  1\n",
      "1  a  -  1\n",
      "1  a  +85.5  1\n",
      "1  a  1e2  1\n",
      "1  a  7.25E1  1\n",
      "1  a  0x10  1\n",
      "1  a  inf  1\n",
      "1  a  nan  1\n",
      "1  a  1.5.3  1\n",
      "1  a  85.2x  1\n",
      // Names: 31 and 32 bytes, NUL and other control bytes, GBK, digits.
      "1  " + std::string(31, 'n') + "  1.0  1\n",
      "1  " + std::string(32, 'n') + "  1.0  1\n",
      "1  " + std::string(30, 'n') + "\x01" + "  1.0  1\n",
      "1  a\0b  1.0  1\n"s,
      "1  \0  1.0  1\n"s,
      "1  a\x7f\x1f  1.0  1\n",
      "1  " + gbk("沈韩杨朱秦尤许何吕施张孔曹严华") + "A  59.95  9\n",
      "1  " + gbk("乗風億") + "  64.5  11\n",
      "1055  3000  70.0  18\n",
      // Fields run together, or split where fscanf would split them.
      "12abc  85  5\n",
      "1  a  1  2x\n",
      "1  a  1  2-5  b  1  1\n",
      "1  a  1.5-3  4  5  6  7\n",
      // Separators: tabs, CR LF, \v \f, long runs, a record over lines.
      "1050\t" + gbk("陈") + "\t79.95\t7\r\n",
      "1052 \t " + gbk("曹") + " \t 88.8 \t 9 \r\n",
      "1\v\fa\v\f1.0\v\f1\v\f\n",
      "1        a         1.0          1\n\n\n\n\n\n\n\n\n\n",
      "1053  x\n  77.7\n  16\n",
  };
  for (const std::string& line : lines) expect_line_read_alike(line);
}

// Random records built from pieces near every boundary, with random
// separators, compared in long runs.
TEST(FastReader, RandomRecordsReadAlike) {
  std::mt19937 rng(20240101);
  auto pick = [&rng](const auto& list) { return list[rng() % std::size(list)]; };
  const std::string ints[] = {"0",          "7",           "-7",          "12",
                              "20243136",   "123456789",   "1726823180",  "2147483647",
                              "2147483648", "-2147483648", "-2147483649", "4294967295",
                              "0000000042", "00000000042", "+3",          "-0",
                              "99999999",   "100000000",   "9x",          "-"};
  const std::string names[] = {"a",
                               "Li",
                               "Anna",
                               "Christopher",
                               gbk("张"),
                               gbk("欧阳明"),
                               gbk("黃蘇"),
                               std::string(31, 'z'),
                               std::string(32, 'z'),
                               "12",
                               "a\x01b",
                               "x\0y"s};
  const std::string scores[] = {"0.0",    "85.0",     "67.8",      "89.95",    "0.25",
                                "-12.25", "100",      "1234567",   "12345678", "999999.9",
                                "0.05",   ".5",       "5.",        "-0.0",     "1e2",
                                "+85.5",  "nan",      "inf",       "0x1p3",    "72.3499999999",
                                "1.2.3",  "16777217", "2000000.1", "16777.219"};
  const std::string seps[] = {" ",  "  ",   "    ", "\t", "\r\n",
                              "\n", " \t ", "\v",   "\f", "         "};
  for (int round = 0; round < 300; ++round) {
    std::string text;
    int records = 1 + static_cast<int>(rng() % 120);
    for (int r = 0; r < records; ++r) {
      // Mostly plain records, so that runs form between the odd ones.
      bool odd = rng() % 8 == 0;
      text += odd ? pick(ints) : std::to_string(rng() % 100000000);
      text += pick(seps);
      text += odd ? pick(names) : std::string(1 + rng() % 6, static_cast<char>('a' + rng() % 26));
      text += pick(seps);
      text += odd ? pick(scores) : std::to_string(rng() % 1000) + "." + std::to_string(rng() % 10);
      text += pick(seps);
      text += odd ? pick(ints) : std::to_string(rng() % 2147483648u);
      text += r % 5 == 0 ? pick(seps) : "\n";
    }
    expect_same_reading(text);
  }
}

// Generated grade books with bytes changed, inserted and removed at random,
// as a fuzzer would: wherever the fast reader still reads, it reads alike.
TEST(FastReader, DamagedRecordsReadAlike) {
  std::mt19937 rng(77);
  const char odd[] = {' ', '\t', '\n', '\r', '\0', '.',    '-',
                      '+', 'e',  'x',  '0',  '9',  '\x1a', '\xd5'};
  for (int round = 0; round < 400; ++round) {
    std::string text;
    for (int r = 0; r < 40; ++r) {
      text += std::to_string(rng() % 100000000) + "  " +
              std::string(1 + rng() % 6, static_cast<char>('a' + rng() % 26)) + "  " +
              std::to_string(rng() % 1000) + "." + std::to_string(rng() % 10) + "  " +
              std::to_string(rng() % 2147483648u) + "\n";
    }
    for (int damage = 1 + static_cast<int>(rng() % 6); damage > 0; --damage) {
      std::size_t at = rng() % text.size();
      char c = rng() % 2 ? odd[rng() % sizeof odd] : static_cast<char>(rng());
      switch (rng() % 3) {
        case 0:
          text[at] = c;
          break;
        case 1:
          text.insert(at, 1, c);
          break;
        default:
          text.erase(at, 1 + rng() % 4);
      }
    }
    expect_same_reading(text);
  }
}

// The fast reader looks at no byte past the end of its text, whether it
// takes a record's tokens as they are or converts them.
TEST(FastReader, StaysInsideItsText) {
  for (const std::string line :
       {"20243136  Anna  67.8  20200607\n", "20243136  Anna  67.85  0200607\n"}) {
    for (std::size_t size = 0; size <= 200; ++size) {
      std::string text;
      while (text.size() < size) text += line;
      text.resize(size);
      // An exact heap allocation, so that a sanitizer sees any overrun.
      std::unique_ptr<char[]> exact(new char[size + 1]);
      std::memcpy(exact.get(), text.data(), size);
      std::vector<student> out(16);
      std::size_t used = 0;
      std::size_t n =
          parse_plain_records(byte_scan::PaddedView::within(std::string_view(exact.get(), size)),
                              out.data(), out.size(), used);
      EXPECT_LE(used, size);
      EXPECT_EQ(used, n * (line.size() - 1) + (n > 0 ? n - 1 : 0)) << size;
    }
  }
}

TEST(FastReader, ClassifiesBytesAsThePortableWay) {
  std::mt19937 rng(5);
  const char common[] = {' ',    '\t',   '\n',   '\v',   '\f',   '\r',   '\0',
                         'a',    '0',    '9',    '/',    ':',    '\x08', '\x0e',
                         '\x1f', '!',    '\x80', '\xa0', '\xff', '\x89', '\x8d',
                         '\x1a', '\x19', '\x1b', '\x9a', '\xb0', '\xb9', '\x7f'};
  for (int round = 0; round < 2000; ++round) {
    char bytes[64];
    for (char& b : bytes) {
      b = rng() % 2 ? common[rng() % sizeof common] : static_cast<char>(rng());
      // Half the chunks without NUL, so that a control byte is seen alone.
      if (round % 2 == 0 && b == '\0') b = ' ';
    }
    // Byte by byte, as the general reader sees them.
    byte_scan::ByteClasses each;
    for (unsigned i = 0; i < 64; ++i) {
      each.odd |= std::uint64_t{bytes[i] == '\0' ||
                                (is_unshowable(bytes[i]) && !is_file_space(bytes[i]))}
                  << i;
      each.space |= std::uint64_t{is_file_space(bytes[i])} << i;
      each.digit |= std::uint64_t{bytes[i] >= '0' && bytes[i] <= '9'} << i;
    }
    for (byte_scan::ByteClasses way :
         {byte_scan::classify(bytes), byte_scan::portable::classify(bytes)}) {
      ASSERT_EQ(way.space, each.space);
      ASSERT_EQ(way.digit, each.digit);
      // Only whether there is one.
      ASSERT_EQ(way.odd != 0, each.odd != 0);
    }
  }
}

// A grade book larger than the reader's blocks, with odd records here and
// there, loads as the general reader reads it.
TEST(FastReader, LargeFileLoadsAsTheGeneralReaderReadsIt) {
  std::mt19937 rng(9);
  std::string text;
  for (int i = 0; text.size() < (3u << 20); ++i) {
    text += std::to_string(rng() % 100000000);
    text += i % 997 == 0 ? "\n\t  \r\n          " : "  ";
    text += i % 1009 == 0 ? std::string(31, 'q') : std::string(1 + rng() % 8, 'n');
    text += "  ";
    text += i % 101 == 0 ? "85.12345e-1" : std::to_string(rng() % 100) + ".5";
    text += "  ";
    text += std::to_string(rng() % 2147483648u);
    text += "\n";
  }
  TempDir dir;
  dir.write("out.txt", text);
  auto list = load_book((dir / "out.txt").c_str());
  ASSERT_TRUE(list);
  Outcome want = read_general(text);
  ASSERT_EQ(list->k(), want.records.size());
  EXPECT_EQ(list->unreadable_at, 0u);
  std::size_t i = 0;
  for (const student& s : records_of(*list)) {
    const student& w = want.records[i++];
    ASSERT_EQ(s.num(), w.num()) << i;
    ASSERT_EQ(s.name(), w.name()) << i;
    ASSERT_EQ(bits(s.score()), bits(w.score())) << i;
    ASSERT_EQ(s.time(), w.time()) << i;
  }
}

}  // namespace
