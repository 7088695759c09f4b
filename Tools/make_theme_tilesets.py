#!/usr/bin/env python3
"""Writes the five ship themes the game loads next to the plain one.

Each theme ("ranger", "citadel", "bar", "scavenger", "loyalist") gets the plain
theme's tile shapes in flat colours of its own, drawn into
Resources/Bundle/Tiles/<theme>/, and two tilesets, Tilesets/<theme>.xml and
Tilesets/<theme>_midground.xml, listing the same tiles in the same order as
Tilesets/plain.xml so that tile numbers mean the same in every theme. Needs
python3-pil; the output is deterministic.
"""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import make_tiles  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUNDLE = ROOT / "Resources" / "Bundle"

# Hull plate, its edge and the ladder rungs of each theme.
THEMES = {
    "ranger": ((92, 128, 84, 255), (52, 78, 48, 255), (214, 196, 120, 255)),
    "citadel": ((150, 150, 164, 255), (92, 92, 110, 255), (210, 210, 222, 255)),
    "bar": ((142, 98, 66, 255), (86, 56, 36, 255), (226, 176, 92, 255)),
    "scavenger": ((150, 96, 58, 255), (84, 60, 44, 255), (170, 170, 160, 255)),
    "loyalist": ((120, 54, 70, 255), (70, 28, 40, 255), (220, 190, 110, 255)),
}

# (name, slope, special, solid): the order of Tilesets/plain.xml.
TILES = [
    ("floor", None, None, True),
    ("wall", None, None, True),
    ("slope_floor_up", "FloorUp", None, True),
    ("slope_floor_down", "FloorDown", None, True),
    ("slope_ceiling_up", "CeilingUp", None, True),
    ("slope_ceiling_down", "CeilingDown", None, True),
    ("ladder", None, "ladder", False),
    ("hole", None, "hole", False),
    ("remove", None, "remove", False),
]

DRAWN = {"floor", "wall", "ladder", "slope_floor_up", "slope_floor_down", "slope_ceiling_up", "slope_ceiling_down"}


def back_rib(fill, outline):
    """The midground's floor tile: a back wall plate with the floor's strip across it.
    The ribbed back wall is made of it, so it must cover its whole cell: a bare strip
    would let the space behind the ship show through the room."""
    image = make_tiles.plate(fill, outline)
    image.alpha_composite(make_tiles.floor(make_tiles.shade(fill, 1.25), outline))
    return image


def draw_theme(theme, hull, edge, rung):
    output = BUNDLE / "Tiles" / theme
    output.mkdir(parents=True, exist_ok=True)
    for prefix, factor in (("", 1.0), ("mid_", 0.55)):
        fill = make_tiles.shade(hull, factor)
        outline = make_tiles.shade(edge, factor)
        images = {
            "wall": make_tiles.plate(fill, outline),
            "floor": back_rib(fill, outline) if prefix == "mid_" else make_tiles.floor(fill, outline),
            "ladder": make_tiles.ladder(make_tiles.shade(rung, factor)),
        }
        for name, points in make_tiles.SLOPES.items():
            images[name] = make_tiles.slope(points, fill, outline)
        for name, image in images.items():
            image.save(output / (prefix + name + ".png"), optimize=False)


def tileset_text(theme, prefix, layer):
    lines = [
        '<?xml version="1.0" encoding="utf-8"?>',
        f"<!-- The {theme} ship theme, {layer}; written by Tools/make_theme_tilesets.py. Same tiles",
        "     in the same order as Tilesets/plain.xml. -->",
        "<Tileset>",
        "  <FringeSet>plain</FringeSet>",
        "  <TileSize>120;60</TileSize>",
        "  <LadderAnimation>Climb</LadderAnimation>",
        "  <LadderClimbSpeed>2</LadderClimbSpeed>",
        "  <LadderEffect>ladder_clank</LadderEffect>",
        "  <Tiles>",
    ]
    for name, slope, special, solid in TILES:
        attributes = [f'Name="{name}"']
        if name in DRAWN:
            attributes.append(f'File="{theme}/{prefix}{name}.png"')
            attributes.append('Material="metal"')
        if slope:
            attributes.append(f'Slope="{slope}"')
        if special:
            attributes.append(f'Special="{special}"')
        if solid:
            attributes.append('Solid="true"')
        lines.append("    <Tile " + " ".join(attributes) + "/>")
    lines += ["  </Tiles>", "</Tileset>", ""]
    return "\n".join(lines)


def main():
    tilesets = BUNDLE / "Tilesets"
    for theme, (hull, edge, rung) in THEMES.items():
        draw_theme(theme, hull, edge, rung)
        (tilesets / f"{theme}.xml").write_text(tileset_text(theme, "", "main layer"), encoding="utf-8")
        (tilesets / f"{theme}_midground.xml").write_text(tileset_text(theme, "mid_", "midground"), encoding="utf-8")


if __name__ == "__main__":
    main()
