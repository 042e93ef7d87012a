/*
 * Cuts lines off the front of a view, without copying, and counts those not blank.
 */
#include "console/unused_input.h"

std::size_t count_unused_lines(std::string_view input) {
  std::size_t count = 0;
  while (!input.empty()) {
    std::size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") != std::string_view::npos) ++count;
    // npos + 1 would wrap to 0, removing nothing and looping forever.
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return count;
}
