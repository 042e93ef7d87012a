#include "text/char_width.h"

#include <algorithm>

int char_width(char32_t cp) {
  // Below the first wide range: ASCII, Latin, Greek, Cyrillic, at once.
  if (cp < kWideRanges[0].first) return 1;
  const WideRange* end = kWideRanges + kWideRangeCount;
  const WideRange* r = std::upper_bound(kWideRanges, end, cp,
                                        [](char32_t c, const WideRange& w) { return c < w.first; });
  return r != kWideRanges && cp <= r[-1].last ? 2 : 1;
}
