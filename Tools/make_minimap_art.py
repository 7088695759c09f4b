#!/usr/bin/env python3
"""Draws the mini map's textures and the two frames its panels use:

  Resources/Bundle/Textures/Minimap/*.png   the seven tile pieces of the map image
      (filled, inner, ladder, platform and the three corner pieces, whose art fills
      towards the lower right; the map mirrors them), the camera corner (top-left
      corner art), the selection, evacuation, objective-zone and destination icons,
      and the crate, door, crew and enemy icons the object definitions name
  Resources/Bundle/Frames/Map/map1..9.png   the frame around the big map
  Resources/Bundle/Frames/TacticStats/tacticstats1..9.png   the tactics stats frame

Frames are nine pieces named base + "1" to "9" (see make_frames.py). Colours are plain
(not premultiplied). Needs python3-pil; deterministic, so rerunning reproduces the
committed files.
"""

import pathlib

from PIL import Image, ImageDraw

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUNDLE = ROOT / "Resources" / "Bundle"
TEXTURES = BUNDLE / "Textures" / "Minimap"

WALL = (150, 170, 200, 255)
ROOM = (46, 64, 88, 235)
LADDER = (210, 180, 90, 255)
PLATFORM = (120, 150, 185, 255)
SPACE = (0, 0, 0, 0)


def save(image, path):
    path.parent.mkdir(parents=True, exist_ok=True)
    image.save(path, optimize=True)
    print(path.relative_to(ROOT))


def piece(fill):
    return Image.new("RGBA", (12, 6), fill)


def tile_pieces():
    out = {"filled": piece(WALL), "inner": piece(ROOM)}
    ladder = piece(ROOM)
    draw = ImageDraw.Draw(ladder)
    draw.rectangle((3, 0, 3, 5), fill=LADDER)
    draw.rectangle((8, 0, 8, 5), fill=LADDER)
    draw.line((3, 3, 8, 3), fill=LADDER)
    out["ladder"] = ladder
    platform = piece(ROOM)
    ImageDraw.Draw(platform).rectangle((0, 0, 11, 1), fill=PLATFORM)
    out["platform"] = platform
    # Corner pieces: the lower-right triangle filled, the rest open space.
    for name, fill in (("slope_outer", WALL), ("slope_inner", WALL), ("slope_platform", PLATFORM)):
        image = piece(SPACE)
        ImageDraw.Draw(image).polygon([(12, 0), (12, 6), (0, 6)], fill=fill)
        out[name] = image
    return out


def icon(size, shape, fill, outline=(20, 24, 32, 255)):
    image = Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    w, h = size
    if shape == "disc":
        draw.ellipse((0, 0, w - 1, h - 1), fill=outline)
        draw.ellipse((1, 1, w - 2, h - 2), fill=fill)
    elif shape == "box":
        draw.rectangle((0, 0, w - 1, h - 1), fill=outline)
        draw.rectangle((1, 1, w - 2, h - 2), fill=fill)
    elif shape == "pin":
        draw.polygon([(0, 0), (w - 1, 0), (w // 2, h - 1)], fill=outline)
        draw.polygon([(2, 1), (w - 3, 1), (w // 2, h - 3)], fill=fill)
    elif shape == "door":
        draw.rectangle((w // 2 - 2, 0, w // 2 + 1, h - 1), fill=fill)
    return image


def camera_corner():
    image = Image.new("RGBA", (10, 10), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 0, 9, 1), fill=(240, 240, 240, 255))
    draw.rectangle((0, 0, 1, 9), fill=(240, 240, 240, 255))
    return image


def frame(base, folder, fill, border):
    size, cut = 48, (0, 12, 36, 48)
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((1, 1, size - 2, size - 2), radius=8, fill=(10, 12, 18, 255))
    draw.rounded_rectangle((2, 2, size - 3, size - 3), radius=7, fill=border)
    draw.rounded_rectangle((5, 5, size - 6, size - 6), radius=4, fill=fill)
    for index in range(9):
        column, row = index % 3, index // 3
        part = image.crop((cut[column], cut[row], cut[column + 1], cut[row + 1]))
        save(part, BUNDLE / "Frames" / folder / f"{base}{index + 1}.png")


def main():
    for name, image in tile_pieces().items():
        save(image, TEXTURES / f"{name}.png")
    save(camera_corner(), TEXTURES / "camera_corner.png")
    save(icon((12, 12), "disc", (255, 230, 90, 255)), TEXTURES / "icon_selection.png")
    save(icon((10, 10), "box", (90, 220, 120, 255)), TEXTURES / "icon_evac.png")
    save(icon((10, 10), "box", (240, 200, 80, 255)), TEXTURES / "icon_objective_zone.png")
    save(icon((10, 12), "pin", (255, 255, 255, 255)), TEXTURES / "icon_marker.png")
    save(icon((8, 8), "disc", (110, 200, 255, 255)), TEXTURES / "icon_crew.png")
    save(icon((8, 8), "disc", (235, 80, 70, 255)), TEXTURES / "icon_enemy.png")
    save(icon((8, 8), "box", (200, 150, 90, 255)), TEXTURES / "icon_crate.png")
    save(icon((8, 12), "door", (170, 190, 220, 255)), TEXTURES / "icon_door.png")
    frame("map", "Map", (20, 26, 38, 0), (190, 175, 130, 255))
    frame("tacticstats", "TacticStats", (24, 30, 44, 230), (120, 140, 170, 255))


if __name__ == "__main__":
    main()
