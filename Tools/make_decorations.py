#!/usr/bin/env python3
"""Draws the decoration textures that level patches place in a ship's layers.

Resources/Bundle/Textures/Decor/:
- lamp_glow: a soft warm disc, placed on "Light" layers where a lamp hangs.
- pipe_run: a length of pipe with two flanges, for layers behind the play plane.
- vent_grille: a slatted vent panel, likewise.

Needs python3-pil; the output is deterministic.
"""

import math
import pathlib

from PIL import Image, ImageDraw

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "Resources" / "Bundle" / "Textures" / "Decor"

PIPE = (104, 112, 124, 255)
PIPE_DARK = (66, 72, 82, 255)
CLEAR = (0, 0, 0, 0)


def glow(size=128):
    image = Image.new("RGBA", (size, size), CLEAR)
    pixels = image.load()
    centre = (size - 1) / 2.0
    for y in range(size):
        for x in range(size):
            distance = math.hypot(x - centre, y - centre) / centre
            level = max(0.0, 1.0 - distance)
            alpha = int(255 * level * level)
            pixels[x, y] = (255, 226, 170, alpha)
    return image


def pipe_run(width=240, height=24):
    image = Image.new("RGBA", (width, height), CLEAR)
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 6, width - 1, height - 7], fill=PIPE, outline=PIPE_DARK)
    for x in (20, width - 28):
        draw.rectangle([x, 0, x + 8, height - 1], fill=PIPE_DARK)
    return image


def vent_grille(width=80, height=48):
    image = Image.new("RGBA", (width, height), PIPE)
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 0, width - 1, height - 1], outline=PIPE_DARK, width=3)
    for y in range(8, height - 6, 7):
        draw.rectangle([8, y, width - 9, y + 2], fill=PIPE_DARK)
    return image


def main():
    OUTPUT.mkdir(parents=True, exist_ok=True)
    for name, image in (("lamp_glow", glow()), ("pipe_run", pipe_run()), ("vent_grille", vent_grille())):
        image.save(OUTPUT / (name + ".png"), optimize=False)


if __name__ == "__main__":
    main()
