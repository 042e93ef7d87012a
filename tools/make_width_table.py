#!/usr/bin/env python3
"""Writes the program's table of wide characters (src/text/char_width_table.cpp).

The table is the ranges of code points whose East Asian Width is Wide (W)
or Fullwidth (F) in the Unicode character database that this Python
carries (unicodedata.unidata_version), with the defaults of
EastAsianWidth.txt for code points not yet assigned (Wide in the CJK
ideograph blocks and planes 2 and 3), merged where they touch. Every other
character, ambiguous ones and combining marks included, takes one column.

    python3 tools/make_width_table.py [OUTPUT]   (standard output without one)
"""
import sys
import unicodedata


# Where a code point not yet assigned is Wide (EastAsianWidth.txt's
# defaults); elsewhere this Python's database says nothing true of one.
UNASSIGNED_WIDE = [(0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF), (0x20000, 0x3FFFD)]


def is_wide(cp):
    c = chr(cp)
    if unicodedata.category(c) == "Cn":
        return any(a <= cp <= b for a, b in UNASSIGNED_WIDE)
    return unicodedata.east_asian_width(c) in ("W", "F")


def wide_ranges():
    ranges = []
    for cp in range(0x110000):
        if not is_wide(cp):
            continue
        if ranges and ranges[-1][1] == cp - 1:
            ranges[-1][1] = cp
        else:
            ranges.append([cp, cp])
    return ranges


def main():
    ranges = wide_ranges()
    lines = [
        "// The code points that take two columns at a terminal: East Asian Wide and",
        "// Fullwidth, Unicode %s. Made by tools/make_width_table.py: run it again" % unicodedata.unidata_version,
        "// rather than edit this file.",
        '#include "text/char_width.h"',
        "",
        "// clang-format off",
        "const WideRange kWideRanges[] = {",
    ]
    lines += ["    {0x%04X, 0x%04X}," % (a, b) for a, b in ranges]
    lines += [
        "};",
        "// clang-format on",
        "const std::size_t kWideRangeCount = sizeof kWideRanges / sizeof kWideRanges[0];",
        "",
    ]
    text = "\n".join(lines)
    count = len(ranges)
    if len(sys.argv) > 1:
        with open(sys.argv[1], "w", encoding="utf-8") as f:
            f.write(text)
    else:
        sys.stdout.write(text)
    sys.stderr.write("%d ranges\n" % count)


if __name__ == "__main__":
    main()
