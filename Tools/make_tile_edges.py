#!/usr/bin/env python3
"""Draws the edge pieces the tile drawing puts around a ship's tiles.

- Resources/Bundle/Tiles/plain/: the "plain" fringe set, the numbered pieces drawn
  along floors, ceilings, walls and slopes (every list has one or two pieces, the
  floor two). Tile layers ask for "Tiles/" plus their tileset's FringeSet, and all
  the ship tilesets name "plain". The tile images beside them carry no number, so
  no list picks them up.
- Resources/Bundle/Tiles/special/: the three black edge tiles (soft, half soft,
  diagonal) that darken the edges of hidden tiles.
- Tests/Fixtures/Fringe/: a fringe folder for the tests, with gaps on purpose:
  wall pieces 01, 02 and 04 (03 is missing), a floor piece 02 without 01, one
  ceiling piece and a piece numbered 100.

Needs python3-pil; the output is deterministic.
"""

import pathlib

from PIL import Image, ImageDraw

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUNDLE = ROOT / "Resources" / "Bundle"
PLAIN = BUNDLE / "Tiles" / "plain"
SPECIAL = BUNDLE / "Tiles" / "special"
FIXTURE = ROOT / "Tests" / "Fixtures" / "Fringe"

TRIM = (164, 172, 184, 255)
TRIM_DARK = (96, 102, 114, 255)
SHADOW = (20, 22, 28, 160)
CLEAR = (0, 0, 0, 0)

# Piece sizes by the surface they run along: floors and ceilings lie along a tile's
# width, walls along its height, edges sit in corners, slopes cover a whole tile.
FLAT = (120, 16)
UPRIGHT = (16, 60)
CORNER = (16, 16)
SLOPED = (120, 60)

# (list prefix, size, piece count)
LISTS = [
    ("ceiling_", FLAT, 2),
    ("ceiling_double_end_", FLAT, 1),
    ("ceiling_end_", FLAT, 1),
    ("ceiling_slope_", SLOPED, 2),
    ("ceiling_slope_double_end_", SLOPED, 1),
    ("ceiling_slope_end_bottom_", SLOPED, 1),
    ("ceiling_slope_end_top_", SLOPED, 1),
    ("edge_", CORNER, 2),
    ("edge_double_end_", CORNER, 1),
    ("floor_", FLAT, 2),
    ("floor_double_end_", FLAT, 1),
    ("floor_end_", FLAT, 1),
    ("floor_slope_", SLOPED, 2),
    ("floor_slope_double_end_", SLOPED, 1),
    ("floor_slope_end_bottom_", SLOPED, 1),
    ("floor_slope_end_top_", SLOPED, 1),
    ("wall_", UPRIGHT, 2),
    ("wall_double_end_", UPRIGHT, 1),
    ("wall_end_bottom_", UPRIGHT, 1),
    ("wall_end_top_", UPRIGHT, 1),
]


def piece(prefix, size, number):
    """A trim strip; the second piece of a list has its rivets shifted."""
    width, height = size
    image = Image.new("RGBA", size, CLEAR)
    draw = ImageDraw.Draw(image)
    if "slope" in prefix:
        # A band along the diagonal of the tile.
        rising = prefix.startswith("floor")
        line = [(0, height - 1), (width - 1, 0)] if rising else [(0, 0), (width - 1, height - 1)]
        draw.line(line, fill=TRIM, width=8)
        draw.line(line, fill=TRIM_DARK, width=2)
    else:
        draw.rectangle([0, 0, width - 1, height - 1], fill=TRIM, outline=TRIM_DARK)
        long_side = max(width, height)
        step = 24
        offset = 6 if number == 1 else 18
        for at in range(offset, long_side - 2, step):
            x, y = (at, height // 2) if width >= height else (width // 2, at)
            draw.rectangle([x - 1, y - 1, x + 1, y + 1], fill=TRIM_DARK)
    if "end" in prefix:
        # Ends fade into a shadow on their outer side.
        draw.rectangle([0, 0, min(3, width - 1), height - 1], fill=SHADOW)
    return image


def black_tile(kind):
    """64 x 64 black with a soft alpha edge: all round, on the top half, or across the diagonal."""
    size = 64
    image = Image.new("RGBA", (size, size), CLEAR)
    pixels = image.load()
    for y in range(size):
        for x in range(size):
            if kind == "soft":
                inside = min(x, y, size - 1 - x, size - 1 - y)
                alpha = min(255, inside * 16)
            elif kind == "half_soft":
                alpha = min(255, y * 8)
            else:
                # Opaque above the rising diagonal, fading across it: as loaded the clear
                # corner is the lower right, where the fog's revealed neighbour lies; the
                # mirrored copies turn it towards the other three corners.
                alpha = max(0, min(255, (size - 1 - x - y) * 16 + 128))
            pixels[x, y] = (0, 0, 0, alpha)
    return image


def save(image, path):
    path.parent.mkdir(parents=True, exist_ok=True)
    image.save(path, optimize=False)


def main():
    for prefix, size, count in LISTS:
        for number in range(1, count + 1):
            save(piece(prefix, size, number), PLAIN / f"{prefix}{number:02d}.png")
    for kind in ("soft", "half_soft", "diagonal_soft"):
        save(black_tile(kind), SPECIAL / f"black_{kind}.png")
    for name, prefix, size in (
        ("wall_01", "wall_", UPRIGHT),
        ("wall_02", "wall_", UPRIGHT),
        ("wall_04", "wall_", UPRIGHT),
        ("floor_02", "floor_", FLAT),
        ("ceiling_01", "ceiling_", FLAT),
        ("edge_100", "edge_", CORNER),
    ):
        save(piece(prefix, size, 1), FIXTURE / f"{name}.png")


if __name__ == "__main__":
    main()
