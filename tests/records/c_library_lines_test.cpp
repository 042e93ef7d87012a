// Every line made of a grade book is the line the plain C way makes of it:
// fscanf("%d%s%f%ld") into a struct, then printf with the line's format.
// Each reader is tried, as each operation takes it: the record reader with
// tokens (listing, band report), without (values), and each record's
// values as the look-ups and the modify take them (by number and by name,
// the shown record, out.dat). The books
// hold the numbers whose text stands or does not stand for their value
// (signs, leading zeros, the int32 limits, "-0"), scores on and around
// the band edges, and records at every offset from a 64-byte chunk and
// across the readers' blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "records/record_format.h"
#include "records/record_reader.h"
#include "support/gbk.h"
#include "support/loaded_book.h"
#include "support/temp_dir.h"

namespace {

struct CRecord {
  int num;
  char name[64];
  float score;
  long time;
};

// The book as fscanf reads it, until a record fails.
std::vector<CRecord> c_read(std::string book) {
  std::vector<CRecord> out;
  std::FILE* f = fmemopen(book.data(), book.size(), "r");
  if (f == nullptr) return out;
  CRecord r;
  while (std::fscanf(f, "%d%63s%f%ld", &r.num, r.name, &r.score, &r.time) == 4) out.push_back(r);
  std::fclose(f);
  return out;
}

template <typename... Args>
std::string c_line(const char* format, Args... args) {
  char b[256];
  int n = std::snprintf(b, sizeof b, format, args...);
  return std::string(b, static_cast<std::size_t>(n));
}

std::string c_listing(const CRecord& r) {
  return c_line("\t\t\t%d\t%s\t%.1f\t%ld\n", r.num, r.name, static_cast<double>(r.score), r.time);
}
std::string c_band_line(const CRecord& r) {
  return c_line("\t\t\t%d%s%.1f%ld\n", r.num, r.name, static_cast<double>(r.score), r.time);
}
std::string c_lookup(const CRecord& r) {
  return c_line("%d%s%.1f%ld\n", r.num, r.name, static_cast<double>(r.score), r.time);
}
std::string c_out_dat(const CRecord& r) {
  return c_line("%d  %s  %.1f  %ld\n", r.num, r.name, static_cast<double>(r.score), r.time);
}
// The band as the plain program tests it, highest first; 4: none (NaN).
int c_band(float score) {
  if (score >= 90) return 0;
  if (score >= 80) return 1;
  if (score >= 60) return 2;
  if (score < 60) return 3;
  return 4;
}

// The record's line as the readers make it (its tokens copied where they
// are its values' own text) or, without `copy`, its values formatted.
std::string line(const LineLayout& layout, const student& s, bool copy) {
  char b[kMaxLineBytes];
  return std::string(b, copy ? put_line(b, layout, s) : put_values_line(b, layout, s));
}

// Tokens of each field: ones that are their value's own text, and ones
// that are not but read as a value all the same.
const std::vector<std::string> kNums = {
    "0",          "7",          "007",         "-0",          "+5",         "-5",
    "5",          "2147483647", "-2147483648", "-2147483647", "2147483646", "1999999999",
    "1000000000", "0000000001", "+2147483647", "02147483647", "999999999",  "-0000000005",
    "1002",       "20240101",   "-00",         "+0",          "10",         "2147483640"};
const std::vector<std::string> kScores = {
    "0.0",     "-0.0",     "-0.5",  "0.5",    "59.9",      "59.96",     "60.0", "60",
    "79.9",    "79.96",    "80.0",  "89.9",   "89.96",     "89.95",     "90.0", "90",
    "99999.9", "100000.0", "1e2",   "59.95",  "59.949997", "-59.9",     "0.05", "00.5",
    "9.99999", "100.0",    "85.5",  "95.5",   "75.25",     "+60.0",     "60.",  ".5",
    "12345.6", "5.0",      "-90.0", "89.999", "7.45e1",    "1234567.8", "0.1",  "99.9"};
const std::vector<std::string> kTimes = {"0",        "1",          "-1",          "01",
                                         "+3",       "2147483647", "-2147483648", "1000000000",
                                         "20240101", "0000000000", "1766400000",  "-0"};
const std::vector<std::string> kGaps = {" ", "  ", "\t", " \t ", "\r\n", "\n", "\v\f"};

// `count` records of the fields above in varied combinations, with gaps of
// every length from 0 to 70 bytes before some, so that records start at
// every offset from a chunk's start. `names` gives each record's name.
template <typename Names>
std::string make_book(std::size_t count, unsigned seed, Names names) {
  std::mt19937 gen(seed);
  auto pick = [&gen](const std::vector<std::string>& v) {
    return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(gen)];
  };
  std::string book;
  for (std::size_t i = 0; i < count; ++i) {
    // Most records plain, as a real book's are.
    bool plain = gen() % 4 != 0;
    if (gen() % 8 == 0) book += std::string(gen() % 71, gen() % 2 ? ' ' : '\n');
    book += plain ? std::to_string(gen() % 100000) : pick(kNums);
    book += plain ? "  " : pick(kGaps);
    book += names(i);
    book += plain ? "  " : pick(kGaps);
    book += plain ? std::to_string(gen() % 100) + "." + std::to_string(gen() % 10) : pick(kScores);
    book += plain ? "  " : pick(kGaps);
    book += plain ? std::to_string(20240000 + gen() % 10000) : pick(kTimes);
    book += plain ? "\n" : pick({"\n", "\r\n", " ", "\n\n"});
  }
  return book;
}

// A name of 1 to 31 ASCII bytes, different from its neighbours'.
std::string ascii_name(std::size_t i) {
  std::string name(1 + i % 31, 'a');
  for (std::size_t k = i, at = 0; k > 0 && at < name.size(); k /= 26, ++at) {
    name[at] = static_cast<char>('a' + k % 26);
  }
  return name;
}

// Names of 1 to 15 Chinese characters and at most one ASCII letter, as a
// UTF-8 book holds them: 3 to 46 bytes, up to the 31 of GBK they stand for,
// and past what the fast reader takes; now and then one of 62 bytes.
std::string utf8_name(std::size_t i) {
  static const std::string kChars[] = {"张", "三", "李", "四", "王", "五", "赵", "钱"};
  // The longest a name may be: 62 bytes, euro signs being one byte in GBK.
  std::string name;
  if (i % 100 == 99) {
    for (int k = 0; k < 20; ++k) name += "€";
    return name + "ab";
  }
  for (std::size_t k = 0; k < 1 + i % 15; ++k) name += kChars[(i + k) % 8];
  return i % 2 ? name + "a" : name;
}

// Every reader's lines of `book`, after `head` (a byte-order mark or
// nothing), against the C library's.
void expect_c_lines(const std::string& book, std::size_t want_records, std::string_view head = {}) {
  const std::vector<CRecord> c = c_read(book);
  ASSERT_EQ(c.size(), want_records);
  TempDir dir;
  dir.write("out.txt", std::string(head) + book);
  const std::string path = (dir / "out.txt").string();

  // The record reader, with tokens and without, in batches of odd sizes.
  for (bool with_tokens : {true, false}) {
    SCOPED_TRACE(with_tokens ? "reader with tokens" : "reader without tokens");
    auto reader = RecordReader::open(path.c_str());
    ASSERT_TRUE(reader);
    std::vector<student> batch(256);
    std::size_t i = 0, want = 1;
    while (std::size_t n = reader->read(batch.data(), want)) {
      for (std::size_t k = 0; k < n; ++k, ++i) {
        ASSERT_LT(i, c.size());
        ASSERT_EQ(line(kListingLine, batch[k], with_tokens), c_listing(c[i])) << "record " << i;
        ASSERT_EQ(line(kBandLine, batch[k], with_tokens), c_band_line(c[i])) << "record " << i;
        ASSERT_EQ(batch[k].band(), c_band(c[i].score)) << "record " << i;
      }
      want = want == 1 ? 256 : want == 256 ? 7 : 1;
    }
    EXPECT_FALSE(reader->unreadable());
    EXPECT_EQ(i, c.size());
  }

  // Each record's values, as the look-ups and the modify take them.
  auto list = load_book(path.c_str());
  ASSERT_TRUE(list);
  ASSERT_EQ(list->k(), c.size());
  EXPECT_EQ(list->unreadable_at, 0u);
  for (std::size_t i = 0; i < c.size(); ++i) {
    ASSERT_EQ(list->num(i), c[i].num) << "record " << i;
    // A typed number's "%d" text, as the look-up makes it; the numbers
    // near each one's too.
    for (long n : {long{c[i].num}, -long{c[i].num}, c[i].num + 1L, c[i].num / 10L, 0L, 5L, -5L}) {
      if (n < INT32_MIN || n > INT32_MAX) continue;
      std::string key = c_line("%d", static_cast<int>(n));
      ASSERT_EQ(list->num_is(i, static_cast<std::int32_t>(n), key), c[i].num == n)
          << "record " << i << " key " << key;
    }
    ASSERT_EQ(list->name(i), std::string_view(c[i].name)) << "record " << i;
    ASSERT_EQ(line(kLookupLine, list->record(i), false), c_lookup(c[i])) << "record " << i;
    // As out.dat is written: the tokens where they stand for the values;
    // and the values formatted.
    ASSERT_EQ(line(kOutDatLine, list->record(i), true), c_out_dat(c[i])) << "record " << i;
    ASSERT_EQ(line(kOutDatLine, list->record(i), false), c_out_dat(c[i])) << "record " << i;
  }
}

TEST(CLibraryLines, SmallBooksOfEveryForm) {
  // Every token of each table in one book, beside plain records.
  std::string book;
  for (std::size_t i = 0; i < kNums.size(); ++i)
    book += kNums[i] + " n" + std::to_string(i) + " 1.0 1\n";
  for (std::size_t i = 0; i < kScores.size(); ++i)
    book += "1 s" + std::to_string(i) + " " + kScores[i] + " 1\n";
  for (std::size_t i = 0; i < kTimes.size(); ++i)
    book += "1 t" + std::to_string(i) + " 1.0 " + kTimes[i] + "\n";
  expect_c_lines(book, kNums.size() + kScores.size() + kTimes.size());
  // The same with plain records before, so that each is read by the fast reader.
  expect_c_lines(make_book(300, 3, ascii_name) + book,
                 300 + kNums.size() + kScores.size() + kTimes.size());
}

TEST(CLibraryLines, LargeBooksAcrossTheReadersBlocks) {
  // About 2.5 MB: several of the list's 1 MiB blocks and the reader's 256 KiB.
  for (unsigned seed : {1u, 2u}) {
    SCOPED_TRACE(seed);
    expect_c_lines(make_book(100000, seed, ascii_name), 100000);
  }
}

TEST(CLibraryLines, UTF8BookWithLongNames) {
  expect_c_lines(make_book(20000, 4, utf8_name), 20000);
  expect_c_lines(make_book(20000, 6, utf8_name), 20000, kUtf8Bom);
}

TEST(CLibraryLines, GbkBook) {
  expect_c_lines(
      make_book(20000, 5,
                [](std::size_t i) { return gbk(utf8_name(i % 7)) + ascii_name(i).substr(0, 14); }),
      20000);
}

}  // namespace
