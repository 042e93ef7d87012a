// A record's four tokens as they stand in the text it was read from, for
// lines that can copy them rather than format the values again.
#pragma once

#include <cstdint>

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

struct RecordText {
  // num, name, score and time; each start has kNameCapacity readable bytes
  // after it.
  const char* token[4] = {};
  std::uint8_t size[4] = {};
  // Whether num, score and time are written exactly as their formats
  // write the values ("%d", "%.1f", "%ld"), so that the tokens can stand
  // for them. False for a record whose text is not at hand.
  bool canonical = false;
  // The band of the record's score (band_of).
  std::uint8_t band = kNoBand;
};
