#!/usr/bin/env python3
"""Draws the particle images that the effect files in Resources/Bundle/Effects name.

Effects/Particles/ (for Effects/ui.pe and Effects/ingame.pe, named
"Particles/<name>" relative to Effects/):
  dot.png    16 x 16 soft round dot, white (the effects tint it)
  spark.png  16 x 16 four-pointed glint, white
  ring.png   32 x 32 thin ring, white
  smoke.png  64 x 64 sheet of 2 x 2 cells, grey puffs growing cell by cell
Effects/ (the ribbons of Definitions/trails.xml, named "Effects/<name>"):
  trail_smoke.png  64 x 32 grey ribbon, soft across and lumpy along, tiling along x
  trail_glow.png   32 x 16 white ribbon, bright along the middle, fading to the edges
Effects/Backdrops/ (for Effects/Backdrops/backdrops.pe):
  mote.png   16 x 16 faint blue-white mote
  streak.png 32 x 8 horizontal streak, fading at both ends

Colours are plain (not premultiplied); the loader premultiplies. Needs
python3-pil; the output is deterministic, so rerunning reproduces the
committed files.
"""

import math
import pathlib

from PIL import Image

ROOT = pathlib.Path(__file__).resolve().parent.parent
EFFECTS = ROOT / "Resources" / "Bundle" / "Effects"


def radial(size, colour, falloff, inner=0.0):
    """A disc whose alpha falls from the centre outwards as (1 - d) ** falloff."""
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    pixels = image.load()
    centre = (size - 1) / 2.0
    radius = size / 2.0
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - centre, y - centre) / radius
            if d >= 1.0:
                continue
            a = (1.0 - d) ** falloff
            if d < inner:
                a = 1.0
            pixels[x, y] = colour + (int(round(255 * min(a, 1.0))),)
    return image


def spark(size):
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    pixels = image.load()
    centre = (size - 1) / 2.0
    for y in range(size):
        for x in range(size):
            dx = abs(x - centre) / centre
            dy = abs(y - centre) / centre
            # Two crossing thin diamonds make the glint's four points.
            a = max(0.0, 1.0 - dx - 4.0 * dy, 1.0 - dy - 4.0 * dx)
            if a > 0.0:
                pixels[x, y] = (255, 255, 255, int(round(255 * min(1.0, a * 1.5))))
    return image


def ring(size):
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    pixels = image.load()
    centre = (size - 1) / 2.0
    radius = size / 2.0 - 3.0
    for y in range(size):
        for x in range(size):
            d = abs(math.hypot(x - centre, y - centre) - radius)
            if d < 2.0:
                pixels[x, y] = (255, 255, 255, int(round(255 * (1.0 - d / 2.0))))
    return image


def smoke_sheet(cell):
    sheet = Image.new("RGBA", (cell * 2, cell * 2), (0, 0, 0, 0))
    for index in range(4):
        grow = 0.55 + 0.15 * index
        size = max(2, int(cell * grow))
        puff = radial(size, (200, 200, 200), 1.5)
        left = (index % 2) * cell + (cell - size) // 2
        top = (index // 2) * cell + (cell - size) // 2
        sheet.alpha_composite(puff, (left, top))
    return sheet


def streak(width, height):
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    pixels = image.load()
    for y in range(height):
        for x in range(width):
            along = 1.0 - abs(x - (width - 1) / 2.0) / (width / 2.0)
            across = 1.0 - abs(y - (height - 1) / 2.0) / (height / 2.0)
            a = max(0.0, along) * max(0.0, across) ** 2
            if a > 0.0:
                pixels[x, y] = (210, 225, 255, int(round(255 * a)))
    return image


def ribbon(width, height, colour, lumps, sharpness):
    """A band along x whose alpha falls off across it; lumps > 0 varies it along x in
    whole periods so the band tiles."""
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    pixels = image.load()
    for y in range(height):
        across = 1.0 - abs(y - (height - 1) / 2.0) / (height / 2.0)
        for x in range(width):
            along = 1.0
            if lumps:
                phase = 2.0 * math.pi * x / width
                along = 0.75 + 0.15 * math.sin(phase * lumps) + 0.1 * math.sin(phase * (lumps + 2) + 1.0)
            a = max(0.0, across) ** sharpness * along
            if a > 0.0:
                pixels[x, y] = colour + (int(round(255 * min(1.0, a))),)
    return image


def save(image, path):
    path.parent.mkdir(parents=True, exist_ok=True)
    image.save(path, optimize=False)


def main():
    particles = EFFECTS / "Particles"
    save(radial(16, (255, 255, 255), 1.2), particles / "dot.png")
    save(spark(16), particles / "spark.png")
    save(ring(32), particles / "ring.png")
    save(smoke_sheet(32), particles / "smoke.png")
    save(ribbon(64, 32, (215, 215, 220), 3, 1.5), EFFECTS / "trail_smoke.png")
    save(ribbon(32, 16, (255, 255, 255), 0, 2.0), EFFECTS / "trail_glow.png")
    backdrops = EFFECTS / "Backdrops"
    save(radial(16, (190, 210, 255), 2.0), backdrops / "mote.png")
    save(streak(32, 8), backdrops / "streak.png")


if __name__ == "__main__":
    main()
