#!/usr/bin/env python3
"""Draws the images of the backdrops (Definitions/backdrops.xml): "default" behind the
menus and "sector_one" behind the missions of that territory.

Resources/Bundle/Backdrops/:
  starfield.png        512 x 512 tile of scattered stars on black, seamless (tiled layer)
  nebula.png           1920 x 1080 dark teal sky with two soft clouds and stars (the
                       layer that covers the screen; the effects are placed over it)
  nebula_sector.png    the same in dark purple, for the territory's missions
  deep_space.png       64 x 36 teal-black gradient, stretched to cover the screen when
                       the dynamic backdrop is switched off
  deep_space_sector.png  the same in purple

The skies keep the hue of the state behind them (teal for the menus, purple in game)
in their top left corner, where no star falls.

Palette PNGs keep the files small. Needs python3-pil; the output is deterministic,
so rerunning reproduces the committed files.
"""

import math
import pathlib
import random

from PIL import Image

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "Resources" / "Bundle" / "Backdrops"

MENU_SKY = (8, 24, 24)
SECTOR_SKY = (24, 6, 18)
# No stars here: the corner shows the sky's own colour.
CLEAR_CORNER = 200


def stars(image, count, seed, corner=0):
    """Single-pixel stars with a dimmer cross on the bright ones, wrapping at the edges."""
    rng = random.Random(seed)
    width, height = image.size
    pixels = image.load()
    for _ in range(count):
        x = rng.randrange(width)
        y = rng.randrange(height)
        if x < corner and y < corner:
            continue
        level = rng.choice((90, 140, 200, 255))
        tint = rng.choice(((1.0, 1.0, 1.0), (0.8, 0.9, 1.0), (1.0, 0.9, 0.75)))
        colour = tuple(int(level * t) for t in tint)
        pixels[x, y] = colour
        if level == 255:
            dim = tuple(c // 3 for c in colour)
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                pixels[(x + dx) % width, (y + dy) % height] = dim


def starfield():
    image = Image.new("RGB", (512, 512), (0, 0, 0))
    stars(image, 180, 512)
    return image


def nebula(sky, clouds):
    width, height = 1920, 1080
    image = Image.new("RGB", (width, height), sky)
    pixels = image.load()
    # Clouds drawn in coarse steps of 8 pixels so the palette holds few colours.
    step = 8
    for y0 in range(0, height, step):
        for x0 in range(0, width, step):
            r, g, b = sky
            for cx, cy, radius, colour in clouds:
                d = math.hypot(x0 - cx, (y0 - cy) * 1.6) / radius
                if d < 1.0:
                    a = round((1.0 - d) ** 2 * 4) / 4
                    r += int(colour[0] * a)
                    g += int(colour[1] * a)
                    b += int(colour[2] * a)
            if (r, g, b) == sky:
                continue
            for y in range(y0, min(y0 + step, height)):
                for x in range(x0, min(x0 + step, width)):
                    pixels[x, y] = (min(r, 255), min(g, 255), min(b, 255))
    stars(image, 900, 1920, CLEAR_CORNER)
    return image


def deep_space(sky):
    image = Image.new("RGB", (64, 36), sky)
    pixels = image.load()
    for y in range(36):
        t = 1.0 + y / 35.0
        colour = tuple(int(c * t) for c in sky)
        for x in range(64):
            pixels[x, y] = colour
    return image


def save(image, name):
    OUT.mkdir(parents=True, exist_ok=True)
    paletted = image.quantize(colors=64, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    paletted.save(OUT / name, optimize=True)


def main():
    save(starfield(), "starfield.png")
    save(nebula(MENU_SKY, ((560, 380, 420, (20, 60, 50)), (1400, 720, 360, (30, 40, 90)))), "nebula.png")
    save(nebula(SECTOR_SKY, ((1300, 300, 420, (80, 20, 40)), (500, 760, 360, (60, 20, 90)))), "nebula_sector.png")
    save(deep_space(MENU_SKY), "deep_space.png")
    save(deep_space(SECTOR_SKY), "deep_space_sector.png")


if __name__ == "__main__":
    main()
