// Line breaks other than the program's own '\n': CR LF, which Windows'
// text files and its console take.
#pragma once

#include <string>
#include <string_view>

// `text` with each '\n' written as `line_break`.
std::string with_line_break(std::string_view text, std::string_view line_break);
