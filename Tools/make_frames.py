#!/usr/bin/env python3
"""Draws the nine-piece frame image set Resources/Bundle/Frames/Panel/panel*.png.

A frame is nine textures named base + "1" to base + "9", laid out as

    1 2 3
    4 5 6
    7 8 9

around the rectangle the frame surrounds: the corners are drawn at their own
size outside its corners, the edges outside its sides (stretched along them)
and the centre fills it. The set also holds the alternate corners base +
"1c", "3c", "7c" and "9c": the same corner with a pointer reaching into the
outer corner, switched in on the corner that faces what a box points at.

The panel is drawn once as a 64 x 64 image and cut at 16 and 48, so the
corners are 16 x 16, the edges 32 x 16 and 16 x 32 and the centre 32 x 32.
Colours are plain (not premultiplied); the loader premultiplies. Needs
python3-pil; the output is deterministic, so rerunning reproduces the
committed files.
"""

import pathlib

from PIL import Image, ImageDraw

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "Resources" / "Bundle" / "Frames" / "Panel"
BASE = "panel"

SIZE = 64
CUT = (0, 16, 48, 64)
RADIUS = 10

FILL = (30, 36, 50, 235)
BORDER = (214, 196, 150, 255)
OUTLINE = (12, 14, 20, 255)
INNER_LINE = (70, 80, 104, 255)


def panel(pointer_corner=None):
    """The whole panel; with pointer_corner (0..3: top-left, top-right,
    bottom-left, bottom-right) that corner carries a pointer."""
    image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    box = (3, 3, SIZE - 4, SIZE - 4)
    draw.rounded_rectangle(box, radius=RADIUS, fill=OUTLINE)
    draw.rounded_rectangle((4, 4, SIZE - 5, SIZE - 5), radius=RADIUS - 1, fill=BORDER)
    draw.rounded_rectangle((6, 6, SIZE - 7, SIZE - 7), radius=RADIUS - 3, fill=INNER_LINE)
    draw.rounded_rectangle((7, 7, SIZE - 8, SIZE - 8), radius=RADIUS - 4, fill=FILL)
    if pointer_corner is not None:
        # A triangle from the outer corner into the border, drawn for the
        # top-left corner and mirrored into place.
        tip = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
        tip_draw = ImageDraw.Draw(tip)
        tip_draw.polygon([(0, 0), (15, 4), (4, 15)], fill=OUTLINE)
        tip_draw.polygon([(2, 2), (13, 5), (5, 13)], fill=BORDER)
        if pointer_corner in (1, 3):
            tip = tip.transpose(Image.Transpose.FLIP_LEFT_RIGHT)
        if pointer_corner in (2, 3):
            tip = tip.transpose(Image.Transpose.FLIP_TOP_BOTTOM)
        image.alpha_composite(tip)
    return image


def piece(image, index):
    """Piece index 0..8 (name digit index + 1) of a panel image."""
    column, row = index % 3, index // 3
    return image.crop((CUT[column], CUT[row], CUT[column + 1], CUT[row + 1]))


def save(image, name):
    path = OUTPUT / (name + ".png")
    image.save(path, optimize=True)
    print(path.relative_to(ROOT))


def main():
    OUTPUT.mkdir(parents=True, exist_ok=True)
    plain = panel()
    for index in range(9):
        save(piece(plain, index), BASE + str(index + 1))
    # Corner digit, piece index, pointer corner.
    for digit, index, corner in (("1", 0, 0), ("3", 2, 1), ("7", 6, 2), ("9", 8, 3)):
        save(piece(panel(corner), index), BASE + digit + "c")


if __name__ == "__main__":
    main()
