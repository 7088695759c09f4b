#!/usr/bin/env python3
"""Draws the space map's textures into Resources/Bundle/Textures/Space/ and the
particle image of its direction arrows into Resources/Bundle/Effects/Particles/.

  node_friendly.png   48 x 48 pale blue ring with a dot: a place without a fight
  node_hostile.png    48 x 48 red diamond: a mission
  node_challenge.png  48 x 48 gold four-pointed star in a ring: a challenge
  gate.png            40 x 48 barred arch of a reputation gate
  rep_active.png      18 x 18 gold star: reputation earned (or the gate's price)
  rep_passive.png     18 x 18 dim star outline: reputation still to earn
  line_overlay.png    64 x 64 tiling grey noise the connection lines are multiplied
                      with as it scrolls (repeat-wrapped by Definitions/textures.xml)
  Effects/Particles/space_arrow.png  48 x 32 right-pointing arrow, white, that the
                      "possible_directions" effect turns toward each way out

Every shape has a near-black rim so it reads over the backdrop. Colours are plain
(not premultiplied); the loader premultiplies. Needs python3-pil; the output is
deterministic, so rerunning reproduces the committed files.
"""

import math
import pathlib

from make_ingame_textures import path_overlay, pointer_arrow, rimmed

ROOT = pathlib.Path(__file__).resolve().parent.parent
SPACE = ROOT / "Resources" / "Bundle" / "Textures" / "Space"
PARTICLES = ROOT / "Resources" / "Bundle" / "Effects" / "Particles"


def ring_with_dot(size, colour):
    centre = size / 2.0

    def shape(x, y, grow):
        d = math.hypot(x - centre, y - centre)
        return abs(d - (centre - 7)) <= 3 + grow or d <= 5 + grow

    return rimmed(size, size, colour, shape, 1.5)


def diamond(size, colour):
    centre = size / 2.0

    def shape(x, y, grow):
        d = abs(x - centre) + abs(y - centre)
        return d <= centre - 4 + grow and (d >= centre - 12 - grow or d <= 6 + grow)

    return rimmed(size, size, colour, shape, 1.5)


def star_points(x, y, centre, outer, inner, points=4):
    """Whether (x, y) lies inside a star of that many points about centre."""
    dx, dy = x - centre, y - centre
    d = math.hypot(dx, dy)
    if d == 0:
        return True
    angle = math.atan2(dy, dx) + math.pi / 2
    sector = 2 * math.pi / points
    t = abs(((angle % sector) / sector) - 0.5) * 2  # 1 at a point, 0 between two
    return d <= inner + (outer - inner) * t


def challenge(size, colour):
    centre = size / 2.0

    def shape(x, y, grow):
        ring = abs(math.hypot(x - centre, y - centre) - (centre - 4)) <= 2 + grow
        return ring or star_points(x, y, centre, centre - 9 + grow, 5 + grow)

    return rimmed(size, size, colour, shape, 1.5)


def gate(width, height, colour):
    def shape(x, y, grow):
        arch_centre = (width / 2.0, 16.0)
        d = math.hypot(x - arch_centre[0], y - arch_centre[1])
        arch = y <= 16 and abs(d - 15) <= 3 + grow
        posts = y >= 16 - grow and y <= height - 3 + grow and (abs(x - 5) <= 3 + grow or abs(x - (width - 5)) <= 3 + grow)
        bars = 16 <= y <= height - 3 + grow and any(abs(x - bx) <= 1.2 + grow for bx in (13, 20, 27))
        return arch or posts or bars

    return rimmed(width, height, colour, shape, 1.5)


def star(size, colour, hollow):
    centre = size / 2.0

    def shape(x, y, grow):
        inside = star_points(x, y, centre, centre - 1 + grow, 3.5 + grow, 5)
        if hollow:
            return inside and not star_points(x, y, centre, centre - 4 - grow, 1.5 - grow, 5)
        return inside

    return rimmed(size, size, colour, shape, 1.0)


def save(image, folder, name):
    folder.mkdir(parents=True, exist_ok=True)
    image.save(folder / (name + ".png"), optimize=False)


def main():
    save(ring_with_dot(48, (150, 220, 255)), SPACE, "node_friendly")
    save(diamond(48, (235, 80, 70)), SPACE, "node_hostile")
    save(challenge(48, (250, 200, 70)), SPACE, "node_challenge")
    save(gate(40, 48, (170, 180, 200)), SPACE, "gate")
    save(star(18, (255, 210, 80), False), SPACE, "rep_active")
    save(star(18, (150, 150, 165), True), SPACE, "rep_passive")
    save(path_overlay(64, 67, 0.45, 1.0), SPACE, "line_overlay")
    save(pointer_arrow((255, 255, 255)), PARTICLES, "space_arrow")


if __name__ == "__main__":
    main()
