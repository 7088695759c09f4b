#!/usr/bin/env python3
"""Draws the mouse cursor image Resources/Bundle/UI/Cursors/cursor.png.

A plain arrow, white with a dark outline and a soft shadow, on a transparent
32 x 32 RGBA canvas. The program shows it with its hotspot at pixel (13, 11),
so the arrow's tip is drawn exactly there. Needs python3-pil; the output is
deterministic, so rerunning reproduces the committed file.
"""

import pathlib

from PIL import Image, ImageDraw, ImageFilter

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "Resources" / "Bundle" / "UI" / "Cursors" / "cursor.png"

SIZE = 32
HOTSPOT = (13, 11)


def arrow(dx=0, dy=0):
    """The arrow's outline, tip at the hotspot, pointing up and to the left."""
    tx, ty = HOTSPOT
    points = [
        (0, 0),    # tip
        (0, 16),   # bottom of the left edge
        (4, 12),   # notch
        (7, 19),   # tail, left corner
        (10, 18),  # tail, right corner
        (7, 11),   # notch
        (12, 11),  # right wing
    ]
    return [(tx + x + dx, ty + y + dy) for x, y in points]


def main():
    shadow = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    ImageDraw.Draw(shadow).polygon(arrow(1, 1), fill=(0, 0, 0, 110))
    shadow = shadow.filter(ImageFilter.GaussianBlur(0.8))

    image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    image.alpha_composite(shadow)
    draw = ImageDraw.Draw(image)
    draw.polygon(arrow(), fill=(250, 248, 240, 255), outline=(24, 28, 36, 255))

    OUTPUT.parent.mkdir(parents=True, exist_ok=True)
    image.save(OUTPUT, optimize=True)
    print(OUTPUT.relative_to(ROOT))


if __name__ == "__main__":
    main()
