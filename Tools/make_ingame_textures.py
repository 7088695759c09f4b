#!/usr/bin/env python3
"""Draws the loose textures of the mission view into Resources/Bundle/Textures/IngameMisc/.

  laser_smoke.png          128 x 128 grey smoke that tiles in both directions; the
                           world view scrolls it over particles that ask for smoke
  blobsqalpha.png          32 x 32 white square blob whose alpha falls off softly
                           towards the edges; flight paths are drawn with it
  explosion_radius.png     128 x 128 one quarter of a ring around the top-left corner
                           (the view mirrors it four times), white with a faint fill
  crystal_shield_beam.png  64 x 32 beam running left to right, bright in the middle
                           row and fading to the top and bottom edges; tiles along x

White images are tinted by the view. Colours are plain (not premultiplied); the
loader premultiplies. Needs python3-pil; the output is deterministic, so rerunning
reproduces the committed files.
"""

import math
import pathlib

from PIL import Image

ROOT = pathlib.Path(__file__).resolve().parent.parent
TEXTURES = ROOT / "Resources" / "Bundle" / "Textures" / "IngameMisc"


def lattice(cells, seed):
    """A cells x cells grid of values in [0, 1] from a small fixed generator."""
    state = seed
    values = []
    for _ in range(cells * cells):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        values.append((state >> 8) / float(1 << 23))
    return values


def tiling_noise(size, cells, seed):
    """Smoothly interpolated lattice noise that wraps at the image edges."""
    grid = lattice(cells, seed)
    step = size / cells
    out = []
    for y in range(size):
        gy, fy = divmod(y / step, 1.0)
        gy = int(gy)
        sy = fy * fy * (3.0 - 2.0 * fy)
        row = []
        for x in range(size):
            gx, fx = divmod(x / step, 1.0)
            gx = int(gx)
            sx = fx * fx * (3.0 - 2.0 * fx)

            def at(i, j):
                return grid[(j % cells) * cells + (i % cells)]

            top = at(gx, gy) + (at(gx + 1, gy) - at(gx, gy)) * sx
            bottom = at(gx, gy + 1) + (at(gx + 1, gy + 1) - at(gx, gy + 1)) * sx
            row.append(top + (bottom - top) * sy)
        out.append(row)
    return out


def laser_smoke(size):
    octaves = [(4, 0.5, 11), (8, 0.3, 23), (16, 0.2, 37)]
    layers = [tiling_noise(size, cells, seed) for cells, _, seed in octaves]
    image = Image.new("RGBA", (size, size))
    pixels = image.load()
    for y in range(size):
        for x in range(size):
            v = sum(layer[y][x] * weight for layer, (_, weight, _) in zip(layers, octaves))
            # Wisps, not fog: only the denser half of the noise shows.
            a = max(0.0, min(1.0, (v - 0.45) * 2.5))
            grey = int(round(170 + 60 * v))
            pixels[x, y] = (grey, grey, grey, int(round(255 * a)))
    return image


def blob(size):
    image = Image.new("RGBA", (size, size))
    pixels = image.load()
    half = size / 2.0
    for y in range(size):
        for x in range(size):
            # A rounded square: the larger of the two distances from the middle.
            d = max(abs(x + 0.5 - half), abs(y + 0.5 - half)) / half
            a = max(0.0, min(1.0, (1.0 - d) * 1.5))
            pixels[x, y] = (255, 255, 255, int(round(255 * a * a * (3.0 - 2.0 * a))))
    return image


def ring_quarter(size):
    image = Image.new("RGBA", (size, size))
    pixels = image.load()
    edge = size - 3.0
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5, y + 0.5)
            line = max(0.0, 1.0 - abs(d - edge) / 2.5)
            fill = 0.12 * (d / edge) ** 2 if d < edge else 0.0
            a = max(line, fill)
            pixels[x, y] = (255, 255, 255, int(round(255 * a)))
    return image


def shield_beam(width, height):
    image = Image.new("RGBA", (width, height))
    pixels = image.load()
    middle = (height - 1) / 2.0
    for y in range(height):
        across = 1.0 - abs(y - middle) / (height / 2.0)
        for x in range(width):
            # A slow ripple along the beam, whole periods so it tiles.
            ripple = 0.85 + 0.15 * math.sin(2.0 * math.pi * x / width * 2.0)
            core = across ** 3
            glow = across ** 1.2 * 0.5
            a = min(1.0, (core + glow) * ripple)
            blue = 255
            green = int(round(200 + 55 * core))
            red = int(round(120 + 135 * core))
            pixels[x, y] = (red, green, blue, int(round(255 * a)))
    return image


def save(image, name):
    TEXTURES.mkdir(parents=True, exist_ok=True)
    image.save(TEXTURES / (name + ".png"), optimize=False)


def main():
    save(laser_smoke(128), "laser_smoke")
    save(blob(32), "blobsqalpha")
    save(ring_quarter(128), "explosion_radius")
    save(shield_beam(64, 32), "crystal_shield_beam")


if __name__ == "__main__":
    main()
