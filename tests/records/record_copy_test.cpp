// Lines copied from a record's own tokens must be byte for byte the lines
// its values format to, and the copy must be taken for every token written
// in the formats' own form.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "records/number_text.h"
#include "records/record_format.h"
#include "records/record_parsers.h"
#include "support/gbk.h"
#include "support/records.h"

namespace {

std::string_view written(const char* begin, const char* end) {
  return {begin, static_cast<std::size_t>(end - begin)};
}

// A score of 1 to 5 integer digits and one decimal, at most 6 significant
// digits in all, is what "%.1f" prints for the float it reads as.
TEST(CanonicalScore, EveryOneDecimalScoreBelowOneHundredThousandPrintsBackTheSame) {
  char text[32];
  char printed[64];
  char put[kMaxScoreChars];
  for (const char* sign : {"", "-"}) {
    for (std::int32_t tenths = 0; tenths <= 999999; ++tenths) {
      int n = std::snprintf(text, sizeof text, "%s%d.%d", sign, tenths / 10, tenths % 10);
      std::string_view want(text, static_cast<std::size_t>(n));
      Scanned<float> s = scan_float(want, FloatSyntax::c_library);
      ASSERT_EQ(s.length, want.size()) << want;
      ASSERT_EQ(written(put, put_score(put, s.value)), want);
      std::snprintf(printed, sizeof printed, "%.1f", static_cast<double>(s.value));
      ASSERT_EQ(std::string_view(printed), want);
    }
  }
}

struct Lines {
  std::string out_dat, listing, lookup, band;
};

// The lines of the record's values, formatted.
Lines formatted(const student& s) {
  char b[kMaxLineBytes];
  return {std::string(written(b, put_values_line(b, kOutDatLine, s))),
          std::string(written(b, put_values_line(b, kListingLine, s))),
          std::string(written(b, put_values_line(b, kLookupLine, s))),
          std::string(written(b, put_values_line(b, kBandLine, s)))};
}

// The lines as every reader makes them: copied from a canonical record's
// tokens.
Lines from_text(const student& s) {
  char b[kMaxLineBytes];
  return {std::string(written(b, put_line(b, kOutDatLine, s))),
          std::string(written(b, put_line(b, kListingLine, s))),
          std::string(written(b, put_line(b, kLookupLine, s))),
          std::string(written(b, put_line(b, kBandLine, s)))};
}

std::string int_text(std::int32_t v) {
  char b[kMaxIntChars];
  return std::string(written(b, put_int(b, v)));
}
std::string score_text(float v) {
  char b[kMaxScoreChars];
  return std::string(written(b, put_score(b, v)));
}

// Canonical tokens and those just beside them, each read whole as its field.
const std::vector<std::string> kInts = {
    "0",          "-0",          "00",         "007",        "1",   "-1", "42",         "-42",
    "2147483647", "-2147483648", "2147483646", "1000000000", "-00", "+5", "0012",       "999999999",
    "-999999999", "20240901",    "1726823180", "10",         "-10", "5",  "-2147483647"};
const std::vector<std::string> kScores = {
    "0.0",      "-0.0",     "0.5",     "1.50",       "1.5",  "00.5", "99999.9",
    "-99999.9", "100000.0", "12345.6", "2147483648", "85",   "85.",  ".5",
    "-.5",      "0.05",     "89.95",   "89.9",       "90.0", "-0",   "123456.7",
    "1e2",      "60.0",     "59.9",    "7.0",        "-7.0", "+7.0", "0.25",
    "10.0",     "-10.5",    "9.99",    "1234.5",     "01.5", "inf",  "nan"};
const std::vector<std::string> kNames = {"a", "zz", "abcd", "Abcdefghijklmnopqrstuvwxyz01234"};
const std::vector<std::string> kBreaks = {" ", "  ", "\t", "\n", "\r\n", "   \n"};

// Records read as the record reader reads them: runs of plain records by
// the fast reader, the general reader between them. `recs` gets each
// record's values as the general reader converts them, `texts` the record
// the readers give (the fast one's, its canonical values not converted),
// `fast` whether the fast reader gave it; the two are checked to agree on
// number, name and band.
void read_all(std::string_view text, std::vector<student>& recs, std::vector<student>& texts,
              std::vector<bool>* fast = nullptr) {
  std::size_t pos = 0;
  std::vector<student> batch(64);
  while (true) {
    std::size_t used = 0;
    std::size_t n = parse_plain_records(byte_scan::PaddedView::within(text.substr(pos)),
                                        batch.data(), batch.size(), used);
    std::size_t end = pos + used;
    for (std::size_t i = 0; i < n; ++i) {
      Parsed p = parse_general(text.substr(pos), true);
      ASSERT_EQ(p.status, ParseStatus::record);
      const student& t = batch[i];
      ASSERT_EQ(t.canonical() ? number_of_token(t.token(student::kNum)) : t.num(), p.rec.num());
      ASSERT_EQ(t.name(), p.rec.name());
      ASSERT_EQ(t.band(), band_of(p.rec.score()));
      recs.push_back(p.rec);
      texts.push_back(t);
      if (fast != nullptr) fast->push_back(true);
      pos += p.used;
    }
    if (n > 0) {
      ASSERT_EQ(pos, end);
      continue;
    }
    Parsed p = parse_general(text.substr(pos), true);
    if (p.status != ParseStatus::record) return;
    recs.push_back(p.rec);
    texts.push_back(p.rec);
    if (fast != nullptr) fast->push_back(false);
    pos += p.used;
  }
}

// read_all of `text`, made of twenty copies of `line`, which the records view.
void read_twenty(const std::string& line, std::string& text, std::vector<student>& recs,
                 std::vector<student>& texts) {
  for (int i = 0; i < 20; ++i) text += line;
  ASSERT_NO_FATAL_FAILURE(read_all(text, recs, texts)) << line;
  ASSERT_EQ(recs.size(), 20u) << line;
}

TEST(CopiedLines, EqualTheFormattedLinesForRandomCanonicalAndNearCanonicalTokens) {
  std::mt19937 rng(4);
  auto pick = [&rng](const std::vector<std::string>& from) -> const std::string& {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
  };
  std::string text;
  const std::string gbk_name = gbk("张三丰");
  for (int i = 0; i < 20000; ++i) {
    // Most records canonical, as files the program writes are.
    bool plain = rng() % 2 == 0;
    text += plain ? int_text(static_cast<std::int32_t>(rng())) : pick(kInts);
    text += pick(kBreaks);
    text += rng() % 4 == 0 ? gbk_name : pick(kNames);
    text += pick(kBreaks);
    text +=
        plain ? score_text(static_cast<float>(rng() % 2000001) / 10.0f - 100000.0f) : pick(kScores);
    text += pick(kBreaks);
    text += plain ? int_text(static_cast<std::int32_t>(rng())) : pick(kInts);
    text += rng() % 3 == 0 ? "\r\n" : "\n";
  }

  std::vector<student> recs;
  std::vector<student> texts;
  std::vector<bool> fast;
  ASSERT_NO_FATAL_FAILURE(read_all(text, recs, texts, &fast));
  ASSERT_GT(recs.size(), 10000u);
  std::size_t copied = 0;
  for (std::size_t i = 0; i < recs.size(); ++i) {
    const student& s = recs[i];
    const student& t = texts[i];
    Lines want = formatted(s);
    Lines got = from_text(t);
    ASSERT_EQ(got.out_dat, want.out_dat) << "record " << i;
    ASSERT_EQ(got.listing, want.listing) << "record " << i;
    ASSERT_EQ(got.lookup, want.lookup) << "record " << i;
    ASSERT_EQ(got.band, want.band) << "record " << i;
    if (!fast[i]) continue;
    // A plain record is copied when its tokens are its values' own forms,
    // scores of up to 5 integer digits, and only then.
    auto token = [&t](unsigned f) { return t.token(f); };
    bool own_form = token(0) == int_text(s.num()) && token(2) == score_text(s.score()) &&
                    token(3) == int_text(s.time());
    bool short_score = token(2).size() - (token(2)[0] == '-') <= 7;
    ASSERT_EQ(t.canonical(), own_form && short_score)
        << token(0) << " " << token(2) << " " << token(3);
    // Its values, converted when asked for, are the general reader's.
    ASSERT_EQ(t.num(), s.num()) << "record " << i;
    ASSERT_EQ(score_text(t.score()), score_text(s.score())) << "record " << i;
    ASSERT_EQ(t.time(), s.time()) << "record " << i;
    copied += t.canonical();
    // A token said to be its value's own text is, in any record.
    ASSERT_TRUE(!t.own_text(student::kNum) || token(0) == int_text(s.num())) << "record " << i;
    ASSERT_TRUE(!t.own_text(student::kScore) || token(2) == score_text(s.score()))
        << "record " << i;
    ASSERT_TRUE(!t.own_text(student::kTime) || token(3) == int_text(s.time())) << "record " << i;
  }
  EXPECT_GT(copied, recs.size() / 3) << "the copy is the common case";
}

TEST(CopiedLines, TakenOnlyForTheFormsTheFormatsWrite) {
  struct Case {
    std::string line;
    bool canonical;
  };
  const Case cases[] = {
      {"1  a  1.0  1\n", true},
      {"0  a  0.0  0\n", true},
      {"-2147483648  a  -99999.9  2147483647\n", true},
      {"2147483647  a  99999.9  -2147483648\n", true},
      {"1  a  -0.0  1\n", true},
      {"-0  a  1.0  1\n", false},
      {"00  a  1.0  1\n", false},
      {"1  a  1.50  1\n", false},
      {"1  a  100000.0  1\n", false},
      {"1  a  01.5  1\n", false},
      {"1  a  1.0  -0\n", false},
      {"1  a  85  1\n", false},
  };
  for (const Case& c : cases) {
    std::string text;
    std::vector<student> recs;
    std::vector<student> texts;
    ASSERT_NO_FATAL_FAILURE(read_twenty(c.line, text, recs, texts));
    EXPECT_EQ(texts[0].canonical(), c.canonical) << c.line;
    EXPECT_EQ(from_text(texts[0]).out_dat, formatted(recs[0]).out_dat) << c.line;
  }
}

// A record whose score has more decimals than "%.1f" writes keeps its
// other tokens for its lines, and its score is formatted between them.
TEST(CopiedLines, BesideAScoreFormattedAgain) {
  struct Case {
    std::string line;
    bool num_own, score_own, time_own;
  };
  const Case cases[] = {
      {"20240901  a  89.95  1726823180\n", true, false, true},
      {"-7  b  0.25  0\n", true, false, true},
      {"2147483647  c  -9999.95  -2147483648\n", true, false, true},
      {"7  a  1.50  007\n", true, false, false},
      {"007  a  1.5  7\n", false, true, true},
  };
  for (const Case& c : cases) {
    std::string text;
    std::vector<student> recs;
    std::vector<student> texts;
    ASSERT_NO_FATAL_FAILURE(read_twenty(c.line, text, recs, texts));
    const student& t = texts[0];
    EXPECT_EQ(t.own_text(student::kNum), c.num_own) << c.line;
    EXPECT_EQ(t.own_text(student::kScore), c.score_own) << c.line;
    EXPECT_EQ(t.own_text(student::kTime), c.time_own) << c.line;
    Lines got = from_text(t);
    Lines want = formatted(recs[0]);
    EXPECT_EQ(got.out_dat, want.out_dat) << c.line;
    EXPECT_EQ(got.listing, want.listing) << c.line;
    EXPECT_EQ(got.lookup, want.lookup) << c.line;
    EXPECT_EQ(got.band, want.band) << c.line;
  }
}

// A name can be shown longer than 31 bytes (converted to UTF-8 for the
// console) while the other tokens still stand for their values.
TEST(CopiedLines, CarryANameShownLongerThanTheFileHeldIt) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "7  a  85.0  3\n";
  std::vector<student> recs;
  std::vector<student> texts;
  ASSERT_NO_FATAL_FAILURE(read_all(text, recs, texts));
  ASSERT_TRUE(texts[0].canonical());
  for (std::size_t size : {kNameCapacity, kNameCapacity + 1, std::size_t{47}, kMaxNameFileBytes}) {
    std::string shown;
    for (std::size_t i = 0; i < size; ++i) shown += static_cast<char>('A' + i % 26);
    student s = student::of_values(recs[0].num(), shown, recs[0].score(), recs[0].time());
    // With room after it for a fixed-size copy, as a shown name has.
    std::string room = shown + std::string(kNameCapacity, '\0');
    student t = texts[0];
    t.set_token(student::kName, room.data(), size);
    Lines got = from_text(t);
    std::string want = "\t\t\t7\t";
    want += shown;
    want += "\t85.0\t3\n";
    EXPECT_EQ(got.listing, want) << size;
    EXPECT_EQ(got.band, formatted(s).band) << size;
  }
}

}  // namespace
