#!/usr/bin/env python3
"""Renders the game's bitmap fonts from DejaVu into our font-file format.

Writes below Resources/Bundle/Fonts of the repository root, for each font:
  <name>.png   the page: every glyph in white, coverage in alpha (straight
               alpha: the loader premultiplies)
  <name>.fnt   the binary tables, little-endian:
                 4 bytes "QMF1", u16 line height, u32 default code,
                 u16 length + bytes of the page name (beside the file, no ".png"),
                 u16 glyph count + 32-byte records ascending by code
                   (u32 code, f32 x y w h in the page, f32 xoff yoff, i32 advance),
                 u32 kerning count + 8-byte records ascending by key
                   (u32 (first << 16) | second, f32 amount)

Coverage is Latin-1 (U+0020-U+007E, U+00A0-U+00FF) plus a few typographic
marks. Kerning comes from shaping each pair with ligatures off. Needs Debian's
python3-pil and fonts-dejavu-core; run it with /usr/bin/python3 from anywhere.
The output is deterministic, so rerunning reproduces it.
"""

import pathlib
import struct

from PIL import Image, ImageDraw, ImageFont

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "Resources" / "Bundle" / "Fonts"
DEJAVU = pathlib.Path("/usr/share/fonts/truetype/dejavu")

# name: (face file, pixel size). The names are the font files that
# Definitions/fontsets.xml assigns to the font roles.
FONTS = {
    "debug_small": ("DejaVuSansMono.ttf", 12),
    "body_xsmall": ("DejaVuSans.ttf", 13),
    "ingame_small": ("DejaVuSans.ttf", 16),
    "indicator": ("DejaVuSans-Bold.ttf", 16),
    "body_medium": ("DejaVuSans.ttf", 20),
    "body_large": ("DejaVuSerif.ttf", 24),
    "header_medium": ("DejaVuSans-Bold.ttf", 28),
}

CODES = (
    list(range(0x20, 0x7F))
    + list(range(0xA0, 0x100))
    + [0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026]
)
DEFAULT_CODE = ord("?")
# Pairs shaped for kerning: letters, digits and the common punctuation.
KERNED = [chr(c) for c in range(0x20, 0x7F) if chr(c).isalnum() or chr(c) in ".,:;'\"-()"]
PAGE_WIDTH = 256
PADDING = 1
NO_LIGATURES = ["-liga", "-clig", "-dlig"]


def next_power_of_two(n):
    size = 1
    while size < n:
        size *= 2
    return size


def render(name, face, size):
    font = ImageFont.truetype(str(DEJAVU / face), size)
    ascent, descent = font.getmetrics()
    line_height = ascent + descent

    # Measure every glyph, then shelf-pack them into rows of the page.
    glyphs = []
    x = y = row_height = 0
    for code in CODES:
        ch = chr(code)
        left, top, right, bottom = font.getbbox(ch)
        width, height = max(right - left, 0), max(bottom - top, 0)
        if x + width + PADDING > PAGE_WIDTH:
            x, y = 0, y + row_height + PADDING
            row_height = 0
        glyphs.append({
            "code": code, "x": x, "y": y, "w": width, "h": height,
            "xoff": left, "yoff": top, "advance": round(font.getlength(ch)),
        })
        x += width + PADDING
        row_height = max(row_height, height)
    page_height = next_power_of_two(y + row_height)

    coverage = Image.new("L", (PAGE_WIDTH, page_height), 0)
    draw = ImageDraw.Draw(coverage)
    for glyph in glyphs:
        if glyph["w"] and glyph["h"]:
            draw.text((glyph["x"] - glyph["xoff"], glyph["y"] - glyph["yoff"]), chr(glyph["code"]),
                      font=font, fill=255)
    page = Image.new("RGBA", coverage.size, (255, 255, 255, 0))
    page.putalpha(coverage)
    page.save(OUT / f"{name}.png", optimize=True)

    kerning = []
    for a in KERNED:
        for b in KERNED:
            pair = font.getlength(a + b, features=NO_LIGATURES)
            amount = round((pair - font.getlength(a) - font.getlength(b)) * 4) / 4
            if amount:
                kerning.append(((ord(a) << 16) | (ord(b) & 0xFFFF), amount))
    kerning.sort()

    page_name = name.encode("ascii")
    data = bytearray(b"QMF1")
    data += struct.pack("<HIH", line_height, DEFAULT_CODE, len(page_name)) + page_name
    data += struct.pack("<H", len(glyphs))
    for g in glyphs:
        data += struct.pack("<Iffffffi", g["code"], g["x"], g["y"], g["w"], g["h"], g["xoff"], g["yoff"],
                            g["advance"])
    data += struct.pack("<I", len(kerning))
    for key, amount in kerning:
        data += struct.pack("<If", key, amount)
    (OUT / f"{name}.fnt").write_bytes(bytes(data))
    return len(glyphs), len(kerning), page.size


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, (face, size) in FONTS.items():
        glyphs, pairs, page = render(name, face, size)
        print(f"{name}: {glyphs} glyphs, {pairs} kerning pairs, page {page[0]}x{page[1]}")


if __name__ == "__main__":
    main()
