// The one record the grade book keeps: a student's C-language score.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/control_bytes.h"

// A name holds 1 to 31 bytes of GBK without whitespace or NUL, as the
// files have always allowed; in a UTF-8 grade book the same names take up
// to 62 bytes (records/file_encoding.h).
inline constexpr std::size_t kMaxNameBytes = 31;
inline constexpr std::size_t kMaxNameFileBytes = 2 * kMaxNameBytes;
// The bytes a token of up to 31 is copied in, in one fixed-size piece.
inline constexpr std::size_t kNameCapacity = kMaxNameBytes + 1;

// The score bands of the band report, highest first: 90 and above, 80,
// 60, below 60. A NaN score fails every test and so stands in no band.
inline constexpr std::uint8_t kNoBand = 4;
constexpr std::uint8_t band_of(float score) {
  if (score >= 90.0f) return 0;
  if (score >= 80.0f) return 1;
  if (score >= 60.0f) return 2;
  if (score < 60.0f) return 3;
  return kNoBand;
}

// A record: its four tokens, num, name, score and time, as they stand in
// the text that holds its line, and its values, converted from them when
// asked for. A record read from out.txt views the reader's block and is
// valid until the next read; one made from its values views the name it was
// given, and has no other tokens.
class student {
 public:
  enum Field : unsigned { kNum = 0, kName = 1, kScore = 2, kTime = 3 };

  student() = default;
  // A record of these values, the working record `stu` or a changed one;
  // `name` fits a file, holds no NUL and outlives the record.
  static student of_values(std::int32_t num, std::string_view name, float score,
                           std::int32_t time) {
    student s;
    s.set_values(num, score, time);
    s.set_token(kName, name.data(), name.size());
    s.find_control_in_name();
    return s;
  }

  // The same record with another score and time: a modify's change.
  student changed_to(float score, std::int32_t time) const {
    return of_values(num(), name(), score, time);
  }

  std::int32_t num() const { return own_text(kNum) ? num_of_token() : num_; }
  std::string_view name() const { return token(kName); }
  float score() const { return own_text(kScore) ? score_of_token() : score_; }
  std::int32_t time() const { return own_text(kTime) ? time_of_token() : time_; }
  // Whether its number is `n`, which "%d" writes as `text`: a number
  // token that is its value's own text is compared with the text, without
  // converting it.
  bool has_number(std::int32_t n, std::string_view text) const {
    return own_text(kNum) ? token(kNum) == text : num_ == n;
  }
  // The band of its score (band_of).
  std::uint8_t band() const { return canonical() ? band_of_token() : band_; }

  // The token of a field as it stands in the text.
  std::string_view token(unsigned f) const { return {token_[f], size_[f]}; }
  // Whether the number, score and time tokens are exactly what the
  // formats write for the values ("%d", "%.1f", "%ld"), so that a line can
  // copy them rather than format the values again. Every token of such a
  // record, the name's too, has kNameCapacity readable bytes from its start
  // (a byte_scan::PaddedView: the reader's block, or the console's shown
  // names), for a fixed-size copy.
  bool canonical() const { return own_ == kAllOwn; }
  // Whether the token of field `f` (the number, the score or the time) is
  // what its format writes for its value; a record that is not canonical
  // may still have some such, each with the same readable bytes, which a
  // line copies while it formats the others.
  bool own_text(unsigned f) const { return (own_ >> f & 1) != 0; }

  // Whether its name holds a byte the console must not get as it is
  // (text/control_bytes.h): its lines must be checked on their way there.
  bool name_has_control() const { return name_control_; }

  // For the readers, which make records from their text.
  void set_token(unsigned f, const char* p, std::size_t n) {
    token_[f] = p;
    size_[f] = static_cast<std::uint8_t>(n);
  }
  // Looks for such a byte in the name, which a reader that finds one in
  // the text around its records calls.
  void find_control_in_name() {
    std::string_view n = name();
    name_control_ = showable_prefix(n) != n.size();
  }
  // Tokens that are the values' own text.
  void set_canonical() { own_ = kAllOwn; }
  // The values as read from tokens that are not all their own text.
  void set_values(std::int32_t num, float score, std::int32_t time) {
    own_ = 0;
    num_ = num;
    score_ = score;
    time_ = time;
    band_ = band_of(score);
  }
  // After set_values: which of the number, the score and the time have
  // tokens that are their values' own text, as own_text says.
  void set_own_text(bool num, bool score, bool time) {
    own_ = static_cast<std::uint8_t>(num << kNum | score << kScore | time << kTime);
  }
  // The score as read, of a record whose number and time tokens are their
  // own text, and its score token too when `own`.
  void set_score(float score, bool own) {
    own_ = static_cast<std::uint8_t>(1 << kNum | own << kScore | 1 << kTime);
    score_ = score;
    band_ = band_of(score);
  }

 private:
  std::int32_t num_of_token() const;
  float score_of_token() const;
  std::int32_t time_of_token() const;
  // The band of a score token as "%.1f" writes it, from its whole part:
  // the float nearest such a score (at most six significant digits) lies
  // at or above its whole part and below the next integer, so the whole
  // part decides every bound as band_of does.
  std::uint8_t band_of_token() const {
    const char* s = token_[kScore];
    if (*s == '-') return 3;
    unsigned whole = size_[kScore] - 2u;
    unsigned two = static_cast<unsigned>(s[0] - '0') * 10 + static_cast<unsigned>(s[1] - '0');
    unsigned at_least = whole >= 3 ? 100 : whole == 2 ? two : 0;
    return static_cast<std::uint8_t>((at_least < 90) + (at_least < 80) + (at_least < 60));
  }

  const char* token_[4] = {"", "", "", ""};
  std::uint8_t size_[4] = {};
  // Bit f for field f whose token is its value's own text; every one in
  // a canonical record.
  static constexpr std::uint8_t kAllOwn = 1 << kNum | 1 << kScore | 1 << kTime;
  std::uint8_t own_ = 0;
  bool name_control_ = false;
  std::uint8_t band_ = kNoBand;
  // The values of the fields whose tokens are not their own text.
  std::int32_t num_ = 0;
  float score_ = 0;
  std::int32_t time_ = 0;
};

// The grade book and its modified copy, in the current directory.
inline constexpr const char* kOutTxt = "out.txt";
inline constexpr const char* kOutDat = "out.dat";
