// A record's four tokens as they stand in the text it was read from, for
// lines that can copy them rather than format the values again.
#pragma once

#include <cstdint>

struct RecordText {
  // num, name, score and time; each start has kNameCapacity readable bytes
  // after it.
  const char* token[4] = {};
  std::uint8_t size[4] = {};
  // Whether num, score and time are written exactly as their formats
  // write the values ("%d", "%.1f", "%ld"), so that the tokens can stand
  // for them. False for a record whose text is not at hand.
  bool canonical = false;
};
