#!/usr/bin/env python3
"""Draws the flat tile images of the "plain" ship theme into Resources/Bundle/Tiles/plain/.

Every tile is 120 x 60 pixels, the size of one tile of a ship's grid. The main
tileset (Tilesets/plain.xml) uses floor, wall, the four slopes and the ladder; the
midground tileset (Tilesets/plain_midground.xml) uses the darker "mid_" set drawn
behind them, and the main tileset's "solid" tile (a plain plate that the tile meshes
merge in runs) and its ladder pieces: bottom, two alternating middles, the platform at
the top and the end that stands above it. Slopes are named after the surface they make: floor_up rises to the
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


def ladder_piece(rung, kind):
    """The ladder as the world draws it: rails with rungs, plus a foot, a landing or a top."""
    image = ladder(rung)
    draw = ImageDraw.Draw(image)
    if kind == "bottom":
        draw.rectangle([30, HEIGHT - 6, 89, HEIGHT - 1], fill=shade(rung, 0.7))
    elif kind == "mid_02":
        # The second middle turns its rungs a little darker so long ladders do not look tiled.
        for y in range(6, HEIGHT, 15):
            draw.rectangle([42, y, 77, y + 3], fill=shade(rung, 0.8))
    elif kind == "platform":
        draw.rectangle([24, 0, 95, 5], fill=shade(rung, 0.9))
    elif kind == "end":
        image = Image.new("RGBA", (WIDTH, HEIGHT), CLEAR)
        draw = ImageDraw.Draw(image)
        draw.arc([36, HEIGHT - 40, 83, HEIGHT + 20], 180, 360, fill=rung, width=6)
    return image


def main_extras():
    made = {"solid": Image.new("RGBA", (WIDTH, HEIGHT), HULL)}
    for name, kind in (("ladder_bottom", "bottom"), ("ladder_mid_01", "mid_01"), ("ladder_mid_02", "mid_02"),
                       ("ladder_platform", "platform"), ("ladder_end_01", "end")):
        made[name] = ladder_piece(RUNG, kind)
    return made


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
    for name, image in main_extras().items():
        image.save(OUTPUT / (name + ".png"), optimize=False)


if __name__ == "__main__":
    main()
