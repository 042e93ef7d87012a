#!/usr/bin/python3
"""Packs the committed drawings of the icon, icon/SIZE.png beside this file,
into gradebook.ico, byte for byte the same on any machine (Python alone):
  pack_icon.py sizes       the sizes, one a line (make_icon.sh draws them)
  pack_icon.py pack OUT    writes the .ico to OUT
  pack_icon.py check ICO   ICO holds each size once, in the form Windows 7
                           reads: 32-bit bitmaps with their masks, and the
                           256-pixel one as a PNG
"""
import os
import struct
import sys
import zlib

# The sizes Explorer, the Start menu and the taskbar ask for, at 100% to 200%.
SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
# Larger than this, an image is kept as the PNG it is; smaller, Windows wants
# a bitmap.
LARGEST_BITMAP = 64
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
HERE = os.path.dirname(os.path.abspath(__file__))


def fail(message):
    sys.exit("FAILED: " + message)


def png_chunks(data, path):
    if not data.startswith(PNG_SIGNATURE):
        fail(f"{path} is not a PNG")
    pos = len(PNG_SIGNATURE)
    while pos + 8 <= len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def png_header(data, path):
    kind, header = next(png_chunks(data, path))
    if kind != b"IHDR" or len(header) != 13:
        fail(f"{path} does not start with its header")
    return struct.unpack(">IIBBBBB", header)


def png_rows(data, path):
    """The rows of an 8-bit RGBA PNG, top first, as bytes of R, G, B, A."""
    width, height, depth, colour, _, _, interlace = png_header(data, path)
    if (depth, colour, interlace) != (8, 6, 0):
        fail(f"{path} is not 8-bit RGBA without interlacing")
    raw = zlib.decompress(b"".join(body for kind, body in png_chunks(data, path)
                                   if kind == b"IDAT"))
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up = previous[x]
            corner = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                           (abs(guess - corner), 2, corner))[2]
                line[x] = (line[x] + near) & 0xFF
            elif kind != 0:
                fail(f"{path}: unknown filter {kind} in row {y}")
        rows.append(bytes(line))
        previous = line
    return rows


def bitmap(rows, size):
    """A 32-bit icon bitmap: its header, the colours bottom row first (BGRA),
    and the mask, whose bit is set where the image is clear."""
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, size * size * 4, 0, 0, 0, 0)
    colours, mask = bytearray(), bytearray()
    mask_stride = (size + 31) // 32 * 4
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x in range(size):
            r, g, b, a = row[4 * x:4 * x + 4]
            colours += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(colours) + bytes(mask)


def image(size):
    path = os.path.join(HERE, "icon", f"{size}.png")
    data = open(path, "rb").read()
    width, height = png_header(data, path)[:2]
    if (width, height) != (size, size):
        fail(f"{path} is {width}x{height}, not {size}x{size}")
    return data if size > LARGEST_BITMAP else bitmap(png_rows(data, path), size)


def pack(out):
    images = [image(size) for size in SIZES]
    offset = 6 + 16 * len(images)
    directory, body = struct.pack("<HHH", 0, 1, len(images)), b""
    for size, data in zip(SIZES, images):
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data),
                                 offset + len(body))
        body += data
    with open(out, "wb") as f:
        f.write(directory + body)


def check(ico):
    data = open(ico, "rb").read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if (reserved, kind) != (0, 1):
        fail(f"{ico} is not an icon")
    sizes = []
    for i in range(count):
        width, height, _, _, planes, bits, length, offset = struct.unpack_from(
            "<BBBBHHII", data, 6 + 16 * i)
        size = width or 256
        body = data[offset:offset + length]
        if width != height or (planes, bits) != (1, 32) or len(body) != length:
            fail(f"{ico}: image {i} is {width}x{height}, {planes} planes of {bits} bits")
        if size > LARGEST_BITMAP:
            if png_header(body, f"{ico}'s {size}-pixel image")[:5] != (size, size, 8, 6, 0):
                fail(f"{ico}: the {size}-pixel image is not an 8-bit RGBA PNG of that size")
        else:
            mask = (size + 31) // 32 * 4 * size
            header = struct.unpack_from("<IiiHHI", body, 0)
            if header != (40, size, 2 * size, 1, 32, 0) or length != 40 + 4 * size * size + mask:
                fail(f"{ico}: the {size}-pixel image is not a 32-bit bitmap with its mask")
        sizes.append(size)
    if tuple(sizes) != SIZES:
        fail(f"{ico} holds the sizes {sizes}, not {list(SIZES)}")
    print("icon:", ", ".join(f"{s}x{s}" for s in sizes))


if __name__ == "__main__":
    if sys.argv[1:] == ["sizes"]:
        print("\n".join(map(str, SIZES)))
    elif len(sys.argv) == 3 and sys.argv[1] in ("pack", "check"):
        {"pack": pack, "check": check}[sys.argv[1]](sys.argv[2])
    else:
        sys.exit(__doc__)
