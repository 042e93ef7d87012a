// Values from the console as whitespace-separated tokens; a full-width
// space (GBK A1 A1) separates them as a space does. A number is a whole
// token: one with anything after the number ("2abc") is refused, as is one
// longer than any number needs.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"

enum class ReadStatus {
  ok,
  bad,  // not a number, or one out of range; consumed
  end,  // input is over
};

template <typename T>
struct Read {
  ReadStatus status = ReadStatus::end;
  T value{};
};

// A signed 32-bit decimal integer.
Read<std::int32_t> read_int(Console& con);
// A finite decimal number, rounded to the nearest float.
Read<float> read_score(Console& con);

enum class NameStatus { ok, too_long, unsaveable, end };
struct NameRead {
  NameStatus status = NameStatus::end;
  std::string value;  // 1 to 31 bytes, no NUL, when ok
};
// A run of non-whitespace bytes. One that holds a control byte (NUL, ESC,
// any byte below 0x20, DEL), or that is not a sequence of GBK characters
// (ASCII, 0x80, a lead byte and a trail byte), is unsaveable (this wins
// over too long): a byte a console can type but a look-up can never match.
NameRead read_name(Console& con);

// The very next byte, whitespace included, or Console::kEnd.
int read_char(Console& con);
// Consumes input up to and including the next line break; false when input
// ends first.
bool discard_line(Console& con);
