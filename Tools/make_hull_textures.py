#!/usr/bin/env python3
"""Draws the art of the plain ship hull into Resources/Bundle/Textures/Hull/plain/.

One texel is one world unit; a tile is 120 x 60. Border-strip pieces are drawn with
their outer edge at the top (y = 0 lies outside the ship, the bottom row just inside
the outline), so the builder can turn them to any side:

  border.png          240 x 40  plating with a seam every 60 units; runs overlap by 55
  border_end.png       60 x 40  the strip's end where the outline opens, rounded off
  corner_in.png        48 x 48  fills the strip where it turns inward
  corner_out.png       56 x 56  rounds an outer right-angle corner
  diagonal_sw_ne.png   80 x 70  plating across a one-tile step, rising to the right
  diagonal_se_nw.png   80 x 70  the same, rising to the left

Decals stand out from the hull, their x axis pointing away from the ship:

  decal_vent.png       36 x 72  a grille
  decal_fin.png        64 x 40  a cooling fin, for the east and west faces
  decal_antenna.png    90 x 24  a mast with a light at its tip, one per ship
  decal_beacon.png     30 x 48  an amber warning lamp, only by rooms on emergency light

Greys and blues with amber accents; no pure red, which the smoke tests look for.
Needs python3-pil; the output is deterministic.
"""

import pathlib

from PIL import Image, ImageDraw

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "Resources" / "Bundle" / "Textures" / "Hull" / "plain"

PLATE = (92, 104, 122, 255)
PLATE_DARK = (58, 66, 80, 255)
PLATE_LIGHT = (140, 152, 170, 255)
AMBER = (236, 168, 60, 255)


def strip(width, height):
    """Plating: a light outer lip, a body, a dark inner edge."""
    image = Image.new("RGBA", (width, height), PLATE)
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 0, width - 1, 3), fill=PLATE_LIGHT)
    draw.rectangle((0, height - 6, width - 1, height - 1), fill=PLATE_DARK)
    return image, draw


def border():
    image, draw = strip(240, 40)
    for x in range(0, 240, 60):
        draw.line((x, 4, x, 33), fill=PLATE_DARK)
        draw.point((x + 4, 10), fill=PLATE_LIGHT)
        draw.point((x + 4, 28), fill=PLATE_LIGHT)
    return image


def border_end():
    image = Image.new("RGBA", (60, 40), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((0, 0, 59, 39), radius=14, fill=PLATE)
    draw.rectangle((0, 0, 20, 39), fill=PLATE)
    draw.line((8, 3, 46, 3), fill=PLATE_LIGHT, width=3)
    draw.rectangle((0, 34, 59, 39), fill=PLATE_DARK)
    return image


def corner(size, rounded):
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    if rounded:
        draw.pieslice((0, 0, 2 * size - 1, 2 * size - 1), 180, 270, fill=PLATE)
        draw.arc((0, 0, 2 * size - 1, 2 * size - 1), 180, 270, fill=PLATE_LIGHT, width=3)
    else:
        draw.rectangle((0, 0, size - 1, size - 1), fill=PLATE)
        draw.rectangle((size - 6, size - 6, size - 1, size - 1), fill=PLATE_DARK)
    return image


def diagonal(mirror):
    image = Image.new("RGBA", (80, 70), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.polygon([(0, 70), (80, 0), (80, 30), (34, 70)], fill=PLATE)
    draw.line((0, 69, 79, 0), fill=PLATE_LIGHT, width=3)
    if mirror:
        image = image.transpose(Image.FLIP_LEFT_RIGHT)
    return image


def vent():
    image = Image.new("RGBA", (36, 72), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 0, 35, 71), fill=PLATE_DARK)
    for y in range(6, 66, 8):
        draw.line((6, y, 29, y), fill=PLATE_LIGHT, width=2)
    return image


def fin():
    image = Image.new("RGBA", (64, 40), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.polygon([(0, 4), (63, 16), (63, 24), (0, 36)], fill=PLATE)
    draw.line((0, 20, 63, 20), fill=PLATE_DARK, width=2)
    return image


def antenna():
    image = Image.new("RGBA", (90, 24), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 6, 10, 17), fill=PLATE_DARK)
    draw.line((10, 12, 80, 12), fill=PLATE_LIGHT, width=3)
    draw.ellipse((78, 6, 89, 17), fill=AMBER)
    return image


def beacon():
    image = Image.new("RGBA", (30, 48), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 10, 8, 37), fill=PLATE_DARK)
    draw.ellipse((6, 8, 29, 39), fill=AMBER)
    draw.ellipse((14, 16, 22, 30), fill=(255, 226, 150, 255))
    return image


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    images = {
        "border": border(),
        "border_end": border_end(),
        "corner_in": corner(48, False),
        "corner_out": corner(56, True),
        "diagonal_sw_ne": diagonal(False),
        "diagonal_se_nw": diagonal(True),
        "decal_vent": vent(),
        "decal_fin": fin(),
        "decal_antenna": antenna(),
        "decal_beacon": beacon(),
    }
    for name, image in images.items():
        image.save(OUT / (name + ".png"), optimize=True)


if __name__ == "__main__":
    main()
