// How many columns a character takes at a terminal, by the program's own
// table rather than the C library's, whose answer depends on the locale
// installed: two for East Asian Wide and Fullwidth, one for all else.
#pragma once

#include <cstddef>

struct WideRange {
  char32_t first;
  char32_t last;
};
// In order, apart; made by tools/make_width_table.py.
extern const WideRange kWideRanges[];
extern const std::size_t kWideRangeCount;

// 2 or 1.
int char_width(char32_t cp);
