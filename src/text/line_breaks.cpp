/*
 * Rewrites the line breaks of a text, counting them first to size the result once: "a\nb" with CR
 * LF reserves 3 + 1 * (2 - 1) = 4 bytes.
 */
#include "text/line_breaks.h"

#include <algorithm>
#include <cstddef>

std::string with_line_break(std::string_view text, std::string_view line_break) {
  if (line_break == "\n") return std::string(text);
  std::string out;
  const auto breaks = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  out.reserve(text.size() + breaks * (line_break.size() - 1));
  for (char c : text) {
    if (c == '\n') {
      out += line_break;
    } else {
      out += c;
    }
  }
  return out;
}
