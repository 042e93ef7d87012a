// The fast reader converts a short score itself, and must make of it the
// float the C library makes: every one is tried, of each sign and in every
// length of its parts, against strtof.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "records/number_text.h"
#include "text/byte_scan.h"

namespace {

using byte_scan::PaddedView;
using byte_scan::whole_score;

std::uint32_t bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// A token at the start of a padded buffer, followed by whitespace as a
// token is in the fast reader's text.
class Token {
 public:
  Token() { std::memset(bytes_, ' ', sizeof bytes_); }
  char* data() { return bytes_; }
  void end_at(std::size_t n) {
    n_ = n;
    bytes_[n] = ' ';
  }
  std::string_view text() const { return {bytes_, n_}; }
  bool read(float& value, bool& canonical) const {
    return whole_score(PaddedView::within({bytes_, sizeof bytes_}), n_, value, canonical);
  }
  // strtof of the token, which it ends for the while.
  float strtof() {
    bytes_[n_] = '\0';
    float f = std::strtof(bytes_, nullptr);
    bytes_[n_] = ' ';
    return f;
  }

 private:
  char bytes_[16 + byte_scan::kPadding];
  std::size_t n_ = 0;
};

// Every score m / 10^d of up to four integer digits and d = 0 to 3
// decimals, or five integer digits and d = 0 or 1, with `sign`, or with
// none or a plus in turn when `sign` is empty. Each value is written once,
// its integer part with leading zeros up to its most digits (or no digit
// at all before a point), in turn, and without decimals with or without a
// point.
void expect_every_score_as_strtof(std::string_view sign) {
  Token token;
  int failures = 0;
  for (unsigned d = 0; d <= 3; ++d) {
    std::uint32_t scale = 1;
    for (unsigned i = 0; i < d; ++i) scale *= 10;
    const unsigned most = d <= 1 ? 5 : 4;
    const std::uint32_t count = (most == 5 ? 100000 : 10000) * scale;
    for (std::uint32_t m = 0; m < count; ++m) {
      char* p = token.data();
      if (!sign.empty()) {
        *p++ = sign[0];
      } else if (m % 2 == 1) {
        *p++ = '+';
      }
      std::uint32_t whole = m / scale;
      char digits[5];
      auto written = static_cast<unsigned>(std::to_chars(digits, digits + 5, whole).ptr - digits);
      // A zero alone may be left out before a point.
      unsigned spellings = most + 1 - written + (whole == 0 && d > 0);
      unsigned zeros = (m / 3) % spellings;
      if (whole == 0 && d > 0 && zeros == spellings - 1) {
        written = 0;
        zeros = 0;
      }
      for (unsigned i = 0; i < zeros; ++i) *p++ = '0';
      std::memcpy(p, digits, written);
      p += written;
      if (d > 0 || (m / 5) % 2 == 1) *p++ = '.';
      for (std::uint32_t f = m % scale, s = scale / 10; s > 0; f %= s, s /= 10) {
        *p++ = static_cast<char>('0' + f / s);
      }
      token.end_at(static_cast<std::size_t>(p - token.data()));

      float got = 0;
      bool canonical = false;
      bool read = token.read(got, canonical);
      float want = token.strtof();
      // A canonical token is copied into lines for its value.
      char printed[kMaxScoreChars];
      bool prints_back =
          !canonical || std::string_view(printed, put_score(printed, got)) == token.text();
      if (!read || bits(got) != bits(want) || !prints_back) {
        ADD_FAILURE() << token.text()
                      << (!read          ? " refused"
                          : !prints_back ? " prints otherwise"
                                         : " read as another float");
        if (++failures == 10) return;
      }
    }
  }
}

TEST(ExactScore, EveryShortPositiveScoreIsTheFloatStrtofMakes) { expect_every_score_as_strtof(""); }

TEST(ExactScore, EveryShortNegativeScoreIsTheFloatStrtofMakes) {
  expect_every_score_as_strtof("-");
}

// Anything longer or of another form is left to the general reader.
TEST(ExactScore, OtherScoresAreLeftToTheGeneralReader) {
  const char* refused[] = {"123456",   "000001",   "1.2345",    "0.0001", "12345.67",
                           "00000.55", "000000.5", "123456789", "1e2",    "0x1",
                           "1.2.3",    "-",        "+",         ".",      "-.",
                           "+.",       "+-1",      "-+1",       "--1",    "++1",
                           "1-",       "inf",      "nan",       "1,5",    "99999.99"};
  for (std::string_view text : refused) {
    Token token;
    std::memcpy(token.data(), text.data(), text.size());
    token.end_at(text.size());
    float value = 0;
    bool canonical = false;
    EXPECT_FALSE(token.read(value, canonical)) << text;
  }
}

// What "%.1f" prints is taken as canonical, and nothing else.
TEST(ExactScore, CanonicalIsTheOneDecimalFormOnly) {
  struct Case {
    const char* text;
    bool canonical;
  } cases[] = {
      {"0.0", true},     {"85.5", true},   {"-85.5", true},  {"-0.0", true},
      {"99999.9", true}, {"+85.5", false}, {"085.5", false}, {".5", false},
      {"85.50", false},  {"85", false},    {"85.", false},   {"00.0", false},
  };
  for (const Case& c : cases) {
    Token token;
    std::memcpy(token.data(), c.text, std::strlen(c.text));
    token.end_at(std::strlen(c.text));
    float value = 0;
    bool canonical = !c.canonical;
    ASSERT_TRUE(token.read(value, canonical)) << c.text;
    EXPECT_EQ(canonical, c.canonical) << c.text;
  }
}

}  // namespace
