#!/usr/bin/env python3
"""Draws the pictures of the loot containers into Resources/Bundle/.

Textures/InfoPortraits/Items/supply_crate.png: a 200 x 200 wooden crate with iron
bands and a stencilled mark, the closed box the loot menu shows.
Textures/InfoPortraits/Items/coin_pouch.png: a 200 x 200 tied leather pouch with
a coin peeking out.
Both on a transparent ground, outlined like the other item pictures. Needs
python3-pil; the output is deterministic.
"""

import pathlib

from PIL import Image, ImageDraw

ROOT = pathlib.Path(__file__).resolve().parent.parent
ITEMS = ROOT / "Resources" / "Bundle" / "Textures" / "InfoPortraits" / "Items"

SIZE = 200
OUTLINE = (30, 32, 40, 255)


def draw_crate():
    image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    wood = (168, 118, 66, 255)
    dark = (122, 82, 44, 255)
    band = (96, 100, 112, 255)
    draw.rectangle([24, 44, 176, 176], fill=wood, outline=OUTLINE, width=5)
    for y in (78, 112, 146):
        draw.line([(28, y), (172, y)], fill=dark, width=3)
    draw.line([(30, 50), (170, 170)], fill=dark, width=8)
    for x in (44, 156):
        draw.rectangle([x - 7, 46, x + 7, 174], fill=band, outline=OUTLINE, width=2)
    draw.rectangle([84, 92, 116, 128], fill=(228, 212, 170, 255), outline=OUTLINE, width=3)
    draw.line([(92, 110), (108, 110)], fill=OUTLINE, width=4)
    draw.line([(100, 100), (100, 120)], fill=OUTLINE, width=4)
    return image


def draw_pouch():
    image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    leather = (150, 96, 58, 255)
    draw.ellipse([40, 70, 160, 182], fill=leather, outline=OUTLINE, width=5)
    draw.polygon([(74, 78), (126, 78), (140, 40), (60, 40)], fill=leather, outline=OUTLINE)
    draw.rectangle([70, 70, 130, 84], fill=(96, 60, 34, 255), outline=OUTLINE, width=3)
    draw.ellipse([118, 120, 168, 170], fill=(235, 190, 70, 255), outline=OUTLINE, width=4)
    draw.ellipse([130, 132, 156, 158], outline=(170, 120, 30, 255), width=3)
    return image


def main():
    ITEMS.mkdir(parents=True, exist_ok=True)
    draw_crate().save(ITEMS / "supply_crate.png")
    draw_pouch().save(ITEMS / "coin_pouch.png")


if __name__ == "__main__":
    main()
