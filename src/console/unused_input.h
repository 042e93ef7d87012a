// The input left over at the end of a run, as the user is told of it.
#pragma once

#include <cstddef>
#include <string_view>

// The lines of `input` that hold more than spaces and tabs; the CR of a CR LF
// belongs to the line break, and a last line without a break counts too.
// Bytes other than those are never part of a GBK or a UTF-8 character's
// tail, so the count holds in either encoding, and in a mix of the two.
std::size_t count_unused_lines(std::string_view input);
