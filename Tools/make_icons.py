#!/usr/bin/env python3
"""Draws the game's stand-alone icons into Resources/Bundle/Icons/.

Icons/Symbols/game_saved.png: the 64 x 64 symbol the game shows spinning in a
corner after an autosave, a white disc with a dark check mark on a transparent
ground. Needs python3-pil; the output is deterministic.
"""

import pathlib

from PIL import Image, ImageDraw

ROOT = pathlib.Path(__file__).resolve().parent.parent
SYMBOLS = ROOT / "Resources" / "Bundle" / "Icons" / "Symbols"

SIZE = 64
DISC = (236, 240, 244, 255)
RIM = (120, 132, 150, 255)
MARK = (48, 112, 72, 255)


def game_saved():
    image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse([2, 2, SIZE - 3, SIZE - 3], fill=DISC, outline=RIM, width=3)
    draw.line([(18, 33), (28, 44), (47, 21)], fill=MARK, width=7)
    return image


def main():
    SYMBOLS.mkdir(parents=True, exist_ok=True)
    game_saved().save(SYMBOLS / "game_saved.png", optimize=False)


if __name__ == "__main__":
    main()
