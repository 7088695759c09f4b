#!/usr/bin/env python3
"""Draws the small UI glyphs and packs them into one texture atlas; other
content scripts (make_spriteset.py) pack their own atlases with pack_atlas.

Writes below Resources/Bundle/Atlases of the repository root:
  ui_glyphs.png   the atlas image (RGBA, straight alpha: the loader premultiplies)
  ui_glyphs.txt   one line per region: "<texture name> = x y w h" in pixels
  atlases.map     ":ui_glyphs", then one "<texture name> = ui_glyphs" line per region

The texture rule "UI/Glyphs/*" in Definitions/textures.xml marks these names as
atlas regions. Needs Debian's python3-pil; run it with /usr/bin/python3 from
anywhere. The output is deterministic, so rerunning reproduces it.
"""

import pathlib

from PIL import Image, ImageDraw

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "Resources" / "Bundle" / "Atlases"
ATLAS = "ui_glyphs"
FOLDER = "UI/Glyphs"
CELL = 32       # glyph size in pixels
PADDING = 2     # transparent pixels between cells, so linear filtering does not bleed
COLUMNS = 4
WHITE = (255, 255, 255, 255)


def arrow(draw, direction):
    points = {
        "left": [(22, 6), (22, 26), (8, 16)],
        "right": [(10, 6), (10, 26), (24, 16)],
        "up": [(6, 22), (26, 22), (16, 8)],
        "down": [(6, 10), (26, 10), (16, 24)],
    }[direction]
    draw.polygon(points, fill=WHITE)


def check(draw):
    draw.line([(6, 17), (13, 24), (26, 8)], fill=WHITE, width=4)


def cross(draw):
    draw.line([(8, 8), (24, 24)], fill=WHITE, width=4)
    draw.line([(24, 8), (8, 24)], fill=WHITE, width=4)


def plus(draw):
    draw.rectangle([14, 6, 18, 26], fill=WHITE)
    draw.rectangle([6, 14, 26, 18], fill=WHITE)


def minus(draw):
    draw.rectangle([6, 14, 26, 18], fill=WHITE)


def dot(draw):
    draw.ellipse([8, 8, 24, 24], fill=WHITE)


def ring(draw):
    draw.ellipse([5, 5, 27, 27], outline=WHITE, width=3)


def box(draw):
    draw.rectangle([5, 5, 26, 26], outline=WHITE, width=3)


def star(draw):
    draw.polygon([(16, 4), (19, 13), (28, 13), (21, 19), (24, 28), (16, 22), (8, 28), (11, 19), (4, 13), (13, 13)],
                 fill=WHITE)


GLYPHS = [
    ("arrow_left", lambda d: arrow(d, "left")),
    ("arrow_right", lambda d: arrow(d, "right")),
    ("arrow_up", lambda d: arrow(d, "up")),
    ("arrow_down", lambda d: arrow(d, "down")),
    ("check", check),
    ("cross", cross),
    ("plus", plus),
    ("minus", minus),
    ("dot", dot),
    ("ring", ring),
    ("box", box),
    ("star", star),
]


def pack_atlas(out_dir, atlas, images, width=256, padding=PADDING, map_file=None):
    """Packs (name, PIL image) pairs in rows, tallest first, into
    <out_dir>/<atlas>.png with its <atlas>.txt ("<name> = x y w h" in pixels,
    in the given order). With map_file, also writes an atlas map there that
    lists every name under the atlas. Returns {name: (x, y, w, h)}."""
    # A sheet narrower than its widest image would cut that image off while
    # its region still claims the whole width.
    width = max([width] + [image.width for _, image in images])
    order = sorted(range(len(images)), key=lambda i: (-images[i][1].height, i))
    regions = {}
    x = y = row_height = 0
    for i in order:
        name, image = images[i]
        if x > 0 and x + image.width > width:
            x, y, row_height = 0, y + row_height + padding, 0
        regions[name] = (x, y, image.width, image.height)
        x += image.width + padding
        row_height = max(row_height, image.height)
    height = y + row_height
    sheet = Image.new("RGBA", (width, max(height, 1)), (0, 0, 0, 0))
    for name, image in images:
        sheet.paste(image, regions[name][:2])
    out_dir.mkdir(parents=True, exist_ok=True)
    sheet.save(out_dir / f"{atlas}.png", optimize=True)
    lines = [f"{name} = {' '.join(str(v) for v in regions[name])}" for name, _ in images]
    (out_dir / f"{atlas}.txt").write_text("\n".join(lines) + "\n")
    if map_file is not None:
        map_file.write_text(f":{atlas}\n" + "".join(f"{name} = {atlas}\n" for name, _ in images))
    return regions


def main():
    rows = (len(GLYPHS) + COLUMNS - 1) // COLUMNS
    step = CELL + PADDING
    atlas = Image.new("RGBA", (COLUMNS * step, rows * step), (0, 0, 0, 0))
    description = []
    for index, (name, paint) in enumerate(GLYPHS):
        glyph = Image.new("RGBA", (CELL, CELL), (0, 0, 0, 0))
        paint(ImageDraw.Draw(glyph))
        x = (index % COLUMNS) * step
        y = (index // COLUMNS) * step
        atlas.paste(glyph, (x, y))
        description.append(f"{FOLDER}/{name} = {x} {y} {CELL} {CELL}")

    OUT.mkdir(parents=True, exist_ok=True)
    atlas.save(OUT / f"{ATLAS}.png", optimize=True)
    (OUT / f"{ATLAS}.txt").write_text("\n".join(description) + "\n")
    names = [line.split(" = ")[0] for line in description]
    (OUT / "atlases.map").write_text(f":{ATLAS}\n" + "".join(f"{n} = {ATLAS}\n" for n in names))


if __name__ == "__main__":
    main()
