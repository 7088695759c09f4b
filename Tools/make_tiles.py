#!/usr/bin/env python3
"""Draws the flat tile images of the "plain" ship theme into Resources/Bundle/Tiles/plain/.

Every tile is 120 x 60 pixels, the size of one tile of a ship's grid. The main
tileset (Tilesets/plain.xml) uses floor, wall, the four slopes and the ladder; the
midground tileset (Tilesets/plain_midground.xml) uses the darker "mid_" set drawn
behind them. Slopes are named after the surface they make: floor_up rises to the
right, floor_down falls to the right, and the ceiling slopes hang from the top.
Needs python3-pil; the output is deterministic, so rerunning reproduces the
committed files.
"""

import pathlib

from PIL import Image, ImageDraw

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "Resources" / "Bundle" / "Tiles" / "plain"

WIDTH = 120
HEIGHT = 60

HULL = (122, 130, 142, 255)
HULL_EDGE = (78, 84, 96, 255)
RUNG = (196, 160, 64, 255)
CLEAR = (0, 0, 0, 0)

# Each slope as the polygon of its solid part.
SLOPES = {
    "slope_floor_up": [(0, HEIGHT), (WIDTH, 0), (WIDTH, HEIGHT)],
    "slope_floor_down": [(0, 0), (WIDTH, HEIGHT), (0, HEIGHT)],
    "slope_ceiling_up": [(0, 0), (WIDTH, 0), (0, HEIGHT)],
    "slope_ceiling_down": [(0, 0), (WIDTH, 0), (WIDTH, HEIGHT)],
}


def shade(colour, factor):
    r, g, b, a = colour
    return (int(r * factor), int(g * factor), int(b * factor), a)


def plate(fill, edge):
    image = Image.new("RGBA", (WIDTH, HEIGHT), fill)
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 0, WIDTH - 1, HEIGHT - 1], outline=edge, width=2)
    return image


def floor(fill, edge):
    image = Image.new("RGBA", (WIDTH, HEIGHT), CLEAR)
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, HEIGHT - 12, WIDTH - 1, HEIGHT - 1], fill=fill, outline=edge)
    return image


def slope(points, fill, edge):
    image = Image.new("RGBA", (WIDTH, HEIGHT), CLEAR)
    draw = ImageDraw.Draw(image)
    draw.polygon(points, fill=fill, outline=edge)
    return image


def ladder(rung):
    image = Image.new("RGBA", (WIDTH, HEIGHT), CLEAR)
    draw = ImageDraw.Draw(image)
    draw.rectangle([36, 0, 41, HEIGHT - 1], fill=rung)
    draw.rectangle([78, 0, 83, HEIGHT - 1], fill=rung)
    for y in range(6, HEIGHT, 15):
        draw.rectangle([36, y, 83, y + 3], fill=rung)
    return image


def tiles(prefix, factor):
    fill = shade(HULL, factor)
    edge = shade(HULL_EDGE, factor)
    made = {
        prefix + "wall": plate(fill, edge),
        prefix + "floor": floor(fill, edge),
        prefix + "ladder": ladder(shade(RUNG, factor)),
    }
    for name, points in SLOPES.items():
        made[prefix + name] = slope(points, fill, edge)
    return made


def main():
    OUTPUT.mkdir(parents=True, exist_ok=True)
    for prefix, factor in (("", 1.0), ("mid_", 0.55)):
        for name, image in tiles(prefix, factor).items():
            image.save(OUTPUT / (name + ".png"), optimize=False)


if __name__ == "__main__":
    main()
