#!/usr/bin/env python3
"""Writes the seed files of the PNG decoder's fuzz target.

Run from anywhere; output goes to Tests/Fuzz/corpus/PngDecodeFuzz below the
repository root. Every colour type and the awkward cases of the decoder
(low bit depths, transparency chunks, 16-bit samples, interlacing) get one
tiny file; the output is deterministic.
"""

import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "Tests" / "Fuzz" / "corpus" / "PngDecodeFuzz"

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, colour, depth, rows, palette=b"", trns=b"", interlaced=False):
    """rows: packed sample bytes per row, without filter bytes."""
    if interlaced:
        size = CHANNELS[colour] * depth // 8
        raw = b""
        for x0, y0, dx, dy in ADAM7:
            if x0 >= width or y0 >= height:
                continue
            for y in range(y0, height, dy):
                raw += b"\0" + b"".join(rows[y][x * size:(x + 1) * size] for x in range(x0, width, dx))
    else:
        raw = b"".join(b"\0" + row for row in rows)
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 1 if interlaced else 0))
    if palette:
        out += chunk(b"PLTE", palette)
    if trns:
        out += chunk(b"tRNS", trns)
    out += chunk(b"IDAT", zlib.compress(raw, 9))
    out += chunk(b"IEND", b"")
    return out


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    palette = bytes([255, 0, 0, 0, 255, 0, 0, 0, 255])
    rgb = [bytes(v for x in range(5) for v in (x * 40, y * 60, x + y)) for y in range(4)]
    seeds = {
        "grey.png": png(4, 2, 0, 8, [bytes([0, 80, 160, 255]), bytes([1, 2, 3, 4])]),
        "grey1.png": png(9, 2, 0, 1, [bytes([0b10110011, 0b10000000]), bytes([0xFF, 0])]),
        "grey_trns.png": png(3, 1, 0, 8, [bytes([5, 9, 200])], trns=b"\x00\x09"),
        "grey_alpha.png": png(2, 2, 4, 8, [bytes([10, 20, 30, 40]), bytes([50, 60, 70, 80])]),
        "grey16.png": png(2, 1, 0, 16, [bytes([0xAB, 0xCD, 0x01, 0x02])]),
        "palette.png": png(3, 1, 3, 8, [bytes([2, 0, 1])], palette=palette),
        "palette4_trns.png": png(3, 1, 3, 4, [bytes([0x01, 0x20])], palette=palette, trns=b"\x00\x80"),
        "rgb.png": png(5, 4, 2, 8, rgb),
        "rgb_trns.png": png(2, 1, 2, 8, [bytes([1, 2, 3, 4, 5, 6])], trns=b"\x00\x01\x00\x02\x00\x03"),
        "rgba16.png": png(1, 1, 6, 16, [bytes([0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0])]),
        "rgb_interlaced.png": png(5, 4, 2, 8, rgb, interlaced=True),
    }
    for name, data in seeds.items():
        (OUT / name).write_bytes(data)


if __name__ == "__main__":
    main()
