#!/usr/bin/env python3
"""Writes the program's table of GBK characters (src/text/gbk_unicode_table.cpp).

The table is iconv's "GBK" (glibc's), plus the 2,149 two-byte codes that
glibc refuses and that Windows' code page 936 maps into the Private Use
Area: first the user-defined areas AAA1-AFFE, F8A1-FEFE and A140-A7A0, then
every other refused code in the order of its bytes, each area's codes row
by row, to U+E000 on, one after the other. So every lead byte (0x81-0xFE)
and trail byte (0x40-0xFE but 0x7F) is a character, as on Windows. The one
GBK character of one byte, 0x80, is the euro sign and is not in the table.

Before writing, it checks that iconv converts back exactly as the table
says: every code point of the BMP that iconv takes to GBK is the table's
character, ASCII or the euro sign, and nothing else.

    python3 tools/make_gbk_table.py [OUTPUT]   (standard output without one)
"""
import ctypes
import ctypes.util
import sys

LEADS = range(0x81, 0xFF)
TRAILS = [t for t in range(0x40, 0xFF) if t != 0x7F]
PUA_START = 0xE000
PUA_CODES = 2149
EURO = 0x20AC

# The areas that code page 936 maps into the Private Use Area first: lead
# bytes and trail bytes.
USER_DEFINED_AREAS = [
    (range(0xAA, 0xB0), range(0xA1, 0xFF)),
    (range(0xF8, 0xFF), range(0xA1, 0xFF)),
    (range(0xA1, 0xA8), range(0x40, 0xA1)),
]


class Iconv:
    """One conversion of glibc's iconv(3), a character at a time."""

    def __init__(self, to, from_):
        self.libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        self.libc.iconv_open.restype = ctypes.c_void_p
        self.libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        self.libc.iconv.restype = ctypes.c_size_t
        self.libc.iconv.argtypes = [ctypes.c_void_p] + [
            ctypes.POINTER(ctypes.c_char_p),
            ctypes.POINTER(ctypes.c_size_t),
        ] * 2
        self.cd = self.libc.iconv_open(to.encode(), from_.encode())
        if self.cd is None or self.cd == ctypes.c_void_p(-1).value:
            sys.exit(f"iconv cannot convert {from_} to {to} here")

    def convert(self, data):
        """`data` converted whole, or None when iconv refuses any of it."""
        self.libc.iconv(self.cd, None, None, None, None)
        src = ctypes.create_string_buffer(data, len(data))
        dst = ctypes.create_string_buffer(16)
        src_ptr = ctypes.c_char_p(ctypes.addressof(src))
        dst_ptr = ctypes.c_char_p(ctypes.addressof(dst))
        src_left = ctypes.c_size_t(len(data))
        dst_left = ctypes.c_size_t(len(dst))
        r = self.libc.iconv(self.cd, ctypes.byref(src_ptr), ctypes.byref(src_left),
                            ctypes.byref(dst_ptr), ctypes.byref(dst_left))
        if r == ctypes.c_size_t(-1).value or src_left.value != 0:
            return None
        return dst.raw[:len(dst) - dst_left.value]


def code_points_of_gbk():
    """The code point of every two-byte code, lead byte by lead byte."""
    to_unicode = Iconv("UTF-16BE", "GBK")
    table = {}
    refused = []
    for lead in LEADS:
        for trail in TRAILS:
            u = to_unicode.convert(bytes([lead, trail]))
            if u is None:
                refused.append((lead, trail))
            elif len(u) != 2 or 0xD800 <= int.from_bytes(u, "big") <= 0xDFFF:
                sys.exit(f"{lead:02X}{trail:02X} is not one character of the BMP")
            else:
                table[(lead, trail)] = int.from_bytes(u, "big")
    if to_unicode.convert(b"\x80") != EURO.to_bytes(2, "big"):
        sys.exit("iconv's GBK does not take 0x80 for the euro sign")
    return table, refused


def private_use(refused):
    """The code points of code page 936 for the codes that iconv refuses."""
    refused_set = set(refused)
    order = []
    for leads, trails in USER_DEFINED_AREAS:
        order += [(l, t) for l in leads for t in trails if t != 0x7F and (l, t) in refused_set]
    taken = set(order)
    order += [c for c in refused if c not in taken]
    if len(order) != PUA_CODES:
        sys.exit(f"iconv refuses {len(order)} codes, not {PUA_CODES}")
    return {c: PUA_START + i for i, c in enumerate(order)}


def check_back(table):
    """Every code point that iconv takes to GBK is one the table holds."""
    to_gbk = Iconv("GBK", "UTF-16BE")
    gbk_of = {u: bytes(c) for c, u in table.items()}
    gbk_of[EURO] = b"\x80"
    for u in range(0x10000):
        if 0xD800 <= u <= 0xDFFF or PUA_START <= u < PUA_START + PUA_CODES:
            continue
        want = bytes([u]) if u < 0x80 else gbk_of.get(u)
        got = to_gbk.convert(u.to_bytes(2, "big"))
        if got != want:
            sys.exit(f"iconv takes U+{u:04X} to {got!r}, the table to {want!r}")


def source(table):
    lines = [
        "// Every two-byte GBK code and its code point, lead byte by lead byte and",
        "// trail byte by trail byte (0x40 to 0xFE but 0x7F). Made by",
        "// tools/make_gbk_table.py from iconv's GBK and code page 936's codes in",
        "// the Private Use Area: run it again rather than edit this file.",
        '#include "text/gbk_unicode.h"',
        "",
        "namespace encoding {",
        "",
        "// clang-format off",
        "const char16_t kGbkToUnicode[kGbkCodes] = {",
    ]
    per_line = 10
    for lead in LEADS:
        lines.append(f"    // 0x{lead:02X}")
        row = [f"0x{table[(lead, t)]:04X}," for t in TRAILS]
        for i in range(0, len(row), per_line):
            lines.append("    " + " ".join(row[i:i + per_line]))
    lines += ["};", "// clang-format on", "", "}  // namespace encoding", ""]
    return "\n".join(lines)


def main():
    table, refused = code_points_of_gbk()
    table.update(private_use(refused))
    if len(set(table.values())) != len(table):
        sys.exit("two codes share a code point")
    check_back(table)
    text = source(table)
    if len(sys.argv) > 1:
        with open(sys.argv[1], "w", encoding="ascii", newline="\n") as f:
            f.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
