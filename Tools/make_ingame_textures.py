#!/usr/bin/env python3
"""Draws the loose textures of the mission view into Resources/Bundle/Textures/IngameMisc/
and the move display's into Resources/Bundle/Textures/Path/.

  laser_smoke.png          128 x 128 grey smoke that tiles in both directions; the
                           world view scrolls it over particles that ask for smoke
  blobsqalpha.png          32 x 32 white square blob whose alpha falls off softly
                           towards the edges; flight paths are drawn with it
  explosion_radius.png     128 x 128 one quarter of a ring around the top-left corner
                           (the view mirrors it four times), white with a faint fill
  crystal_shield_beam.png  64 x 32 beam running left to right, bright in the middle
                           row and fading to the top and bottom edges; tiles along x
  pointer_arrow_<kind>.png     48 x 32 arrow pointing right (the view turns it toward
                               its target), one per pointer kind
  pointer_crosshair_<kind>.png 48 x 48 ring with four inward ticks, one per pointer kind

Move display (Textures/Path), drawn additively except the boxes:
  line_<active|passive>_<walk|run>.png  32 x 32 line profiles: across the width
                           the left edge runs along one side of the line and the
                           right edge along the other; the top half is the round
                           cap, the lower half the body. Walk lines are pale blue,
                           run lines orange; the passive (reach) ones are dimmer
  line_overlay_<active|passive>.png     64 x 64 tiling grey noise the lines are
                           multiplied with as it scrolls
  box_<action|sprint>_corner.png        16 x 16 L bracket whose corner sits at
                           the image's middle, arms right and down
  box_<action|sprint>.png               16 x 16 faint fill stretched over the box

Pointer kinds and their colours: objective (amber), subtle (pale blue), conversation
(mint); none of them pure red, which the smoke test's outline probes count.

White images are tinted by the view. Colours are plain (not premultiplied); the
loader premultiplies. Needs python3-pil; the output is deterministic, so rerunning
reproduces the committed files.
"""

import math
import pathlib

from PIL import Image

ROOT = pathlib.Path(__file__).resolve().parent.parent
TEXTURES = ROOT / "Resources" / "Bundle" / "Textures" / "IngameMisc"
PATH_TEXTURES = ROOT / "Resources" / "Bundle" / "Textures" / "Path"

# Walk and run colours of the move display: (active, passive).
PATH_COLOURS = {
    "walk": ((150, 225, 255), (70, 130, 200)),
    "run": ((255, 180, 80), (190, 115, 45)),
}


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


POINTER_COLOURS = {
    "objective": (255, 196, 64),
    "subtle": (190, 215, 255),
    "conversation": (120, 240, 190),
}


def coverage(inside, samples=4):
    """Fraction of a pixel's sub-samples for which inside(x, y) holds, as a function of the pixel."""
    offsets = [(i + 0.5) / samples for i in range(samples)]

    def at(px, py):
        hits = sum(1 for oy in offsets for ox in offsets if inside(px + ox, py + oy))
        return hits / float(samples * samples)

    return at


def rimmed(width, height, colour, shape, rim_width):
    """shape(x, y, grow) filled with colour inside a near-black rim rim_width wide."""
    fill = coverage(lambda x, y: shape(x, y, 0))
    rim = coverage(lambda x, y: shape(x, y, rim_width))
    image = Image.new("RGBA", (width, height))
    pixels = image.load()
    for y in range(height):
        for x in range(width):
            f = fill(x, y)
            r = rim(x, y)
            # Colour where filled, near-black where only the rim reaches.
            rgb = tuple(int(round(c * f + 24 * (1.0 - f))) for c in colour)
            pixels[x, y] = rgb + (int(round(255 * max(f, r))),)
    return image


def pointer_arrow(colour, width=48, height=32):
    """A right-pointing head on a short shaft, with a dark rim so it reads over any floor."""
    middle = height / 2.0

    def head(x, y, grow):
        # The head spans x 18..46; its half height shrinks to 0 at the tip.
        if x < 18 - grow or x > 46 + grow:
            return False
        half = (46 + grow - x) * (middle - 2 + grow) / 28.0
        return abs(y - middle) <= half

    def shaft(x, y, grow):
        return 3 - grow <= x <= 19 + grow and abs(y - middle) <= 4 + grow

    return rimmed(width, height, colour, lambda x, y, grow: head(x, y, grow) or shaft(x, y, grow), 1.5)


def pointer_crosshair(colour, size=48):
    """A ring with four ticks pointing at its middle."""
    centre = size / 2.0
    radius = size / 2.0 - 6.0

    def mark(x, y, grow):
        dx, dy = x - centre, y - centre
        d = math.hypot(dx, dy)
        ring = abs(d - radius) <= 1.6 + grow
        tick = (abs(dx) <= 1.5 + grow and radius - 10 - grow <= abs(dy) <= radius + grow) or (
            abs(dy) <= 1.5 + grow and radius - 10 - grow <= abs(dx) <= radius + grow)
        return ring or tick

    return rimmed(size, size, colour, mark, 1.2)


def path_line(colour, strength, size=32):
    """A line profile: a bright core with a soft rim; the top half rounds off the end."""
    image = Image.new("RGBA", (size, size))
    pixels = image.load()
    half = size / 2.0
    for y in range(size):
        for x in range(size):
            dx = (x + 0.5 - half) / half
            dy = max(0.0, half - (y + 0.5)) / half
            d = math.sqrt(dx * dx + dy * dy)
            a = max(0.0, min(1.0, (1.0 - d) * 2.2)) * strength
            core = max(0.0, 1.0 - d * 2.5)
            r, g, b = (int(round(c + (255 - c) * core)) for c in colour)
            pixels[x, y] = (r, g, b, int(round(255 * a)))
    return image


def path_overlay(size, seed, low, high):
    layers = [tiling_noise(size, 4, seed), tiling_noise(size, 8, seed + 7)]
    image = Image.new("RGBA", (size, size))
    pixels = image.load()
    for y in range(size):
        for x in range(size):
            v = layers[0][y][x] * 0.6 + layers[1][y][x] * 0.4
            grey = int(round(255 * (low + (high - low) * v)))
            pixels[x, y] = (grey, grey, grey, 255)
    return image


def box_corner(colour, size=16):
    """An L bracket: its corner at the middle of the image, its arms running right and down."""
    image = Image.new("RGBA", (size, size))
    pixels = image.load()
    corner = size // 2 - 2
    for y in range(size):
        for x in range(size):
            arm = (corner <= y < corner + 3 and x >= corner) or (corner <= x < corner + 3 and y >= corner)
            if arm:
                pixels[x, y] = colour + (255,)
    return image


def box_fill(colour, size=16):
    return Image.new("RGBA", (size, size), colour + (40,))


def save(image, name, folder=TEXTURES):
    folder.mkdir(parents=True, exist_ok=True)
    image.save(folder / (name + ".png"), optimize=False)


def main():
    save(laser_smoke(128), "laser_smoke")
    save(blob(32), "blobsqalpha")
    save(ring_quarter(128), "explosion_radius")
    save(shield_beam(64, 32), "crystal_shield_beam")
    for kind, colour in POINTER_COLOURS.items():
        save(pointer_arrow(colour), "pointer_arrow_" + kind)
        save(pointer_crosshair(colour), "pointer_crosshair_" + kind)
    for kind, (active, passive) in PATH_COLOURS.items():
        save(path_line(active, 1.0), "line_active_" + kind, PATH_TEXTURES)
        save(path_line(passive, 0.6), "line_passive_" + kind, PATH_TEXTURES)
    save(path_overlay(64, 41, 0.65, 1.0), "line_overlay_active", PATH_TEXTURES)
    save(path_overlay(64, 53, 0.35, 0.9), "line_overlay_passive", PATH_TEXTURES)
    for kind, (active, _) in PATH_COLOURS.items():
        name = "action" if kind == "walk" else "sprint"
        save(box_corner(active), "box_" + name + "_corner", PATH_TEXTURES)
        save(box_fill(active), "box_" + name, PATH_TEXTURES)


if __name__ == "__main__":
    main()
