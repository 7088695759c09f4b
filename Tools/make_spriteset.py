#!/usr/bin/env python3
"""Writes sprite sets (spriteset.dat with its atlas.lst and atlas) from JSON
descriptions in Tools/spritesets/*.json.

A description names its output folder below Resources/Bundle (or below
"root", a folder relative to the repository, for test fixtures) and holds:
  frameRate     frames per second of every timeline
  atlas         the atlas name; the images are packed with make_atlas.pack_atlas
                into <folder>/<atlas>.png and .txt, and atlas.lst lists it
  images        {name: {"size": [w, h], "shape": "rect" | "ellipse" | "round",
                 "fill": [r, g, b, a], "outline": [r, g, b, a], "caption":
                 {"text", "font" (a DejaVu file), "size", "color": [r, g, b, a]}}},
                 drawn here; a caption is centred on the shape
  definitions   [{"name", "texture", "offset": [x, y], "frameCount",
                  "placements": [{"instance", "definition", "depth", "position",
                                  "rotation" (radians), "scale", "frames": [first, last],
                                  "color": [r, g, b, a] (0..1), "keys": [key...]}],
                  "labels": {name: frame}, "markers": [{"name", "type": "line" |
                  "rect" | "point" | "polygon", "keys": [key...], "points": [[x, y]...]}]}]
  a key         {"frames": [first, last], "x", "y", "scale": [sx, sy],
                 "rotation", "color": [r, g, b, a] (0..255)}; absent fields
                 take the default key's values
  seed          optional: a copy of spriteset.dat goes to the fuzz corpus
  looseImages   optional: {path: image} written as <root>/<path>.png on their
                own (frame pieces and other textures loaded by name)

A large set may be split: every Tools/spritesets/<name>/*.json beside
<name>.json holds more "images", "definitions" and "looseImages", appended in
file-name order, so each menu's layout can live in a file of its own.

Every placement gets a key when it lists none. The header totals are the
true ones. Deterministic: rerunning reproduces the committed files. Run with
Debian's /usr/bin/python3 (python3-pil).
"""

import json
import pathlib
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import make_atlas  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUNDLE = ROOT / "Resources" / "Bundle"
DESCRIPTIONS = ROOT / "Tools" / "spritesets"
CORPUS = ROOT / "Tests" / "Fuzz" / "corpus" / "SpriteSetFuzz"
MARKER_TYPES = {"line": 0, "rect": 1, "point": 2, "polygon": 3}
DEJAVU = pathlib.Path("/usr/share/fonts/truetype/dejavu")


def text(value):
    data = value.encode("utf-8")
    return struct.pack("<H", len(data)) + data


def key_record(key):
    first, last = key.get("frames", [0, 0])
    sx, sy = key.get("scale", [1.0, 1.0])
    r, g, b, a = key.get("color", [255, 255, 255, 255])
    return struct.pack("<HHfffffHHHHB", first, last, key.get("x", 0.0), key.get("y", 0.0), sx, sy,
                       key.get("rotation", 0.0), r, g, b, a, 0)


def encode(description):
    definitions = description["definitions"]
    body = b""
    placement_total = key_total = 0
    for d in definitions:
        placements = d.get("placements", [])
        labels = sorted(d.get("labels", {}).items(), key=lambda item: (item[1], item[0]))
        markers = d.get("markers", [])
        ox, oy = d.get("offset", [0.0, 0.0])
        body += struct.pack("<i", 0) + text(d["name"]) + text(d.get("texture", ""))
        body += struct.pack("<ffiiiiHHH", ox, oy, d.get("frameCount", 1), 0, 0, 0, len(placements), len(labels),
                            len(markers))
        for p in placements:
            keys = p.get("keys") or [{"frames": [0, 65535]}]
            px, py = p.get("position", [0.0, 0.0])
            sx, sy = p.get("scale", [1.0, 1.0])
            first, last = p.get("frames", [0, 0])
            body += text(p["instance"]) + text(p["definition"])
            body += struct.pack("<ffffffII", p.get("depth", 0.0), px, py, p.get("rotation", 0.0), sx, sy, first, last)
            body += struct.pack("<ffff", *p.get("color", [1.0, 1.0, 1.0, 1.0]))
            body += struct.pack("<BH", 1, len(keys)) + b"".join(key_record(k) for k in keys)
            placement_total += 1
            key_total += len(keys)
        for name, frame in labels:
            body += struct.pack("<i", frame) + text(name)
        for m in markers:
            keys = m.get("keys") or [{"frames": [0, 65535]}]
            shape = b"".join(struct.pack("<ff", x, y) for x, y in m["points"])
            body += text(m["name"]) + struct.pack("<BHH", MARKER_TYPES[m["type"]], len(keys), len(shape))
            body += b"".join(key_record(k) for k in keys) + shape
    header = struct.pack("<4siifHII", b"SPRT", 1, 0, description.get("frameRate", 30.0), len(definitions),
                         placement_total, key_total)
    return header + body


def draw_image(look):
    w, h = look["size"]
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    fill = tuple(look.get("fill", [255, 255, 255, 255]))
    outline = tuple(look["outline"]) if "outline" in look else None
    shape = look.get("shape", "rect")
    box = [0, 0, w - 1, h - 1]
    if shape == "ellipse":
        draw.ellipse(box, fill=fill, outline=outline, width=2)
    elif shape == "round":
        draw.rounded_rectangle(box, radius=min(w, h) // 4, fill=fill, outline=outline, width=2)
    else:
        draw.rectangle(box, fill=fill, outline=outline, width=2 if outline else 0)
    caption = look.get("caption")
    if caption:
        font = ImageFont.truetype(str(DEJAVU / caption["font"]), caption["size"])
        draw.text((w / 2, h / 2), caption["text"], font=font, fill=tuple(caption["color"]), anchor="mm")
    return image


def write(description):
    root = ROOT / description["root"] if "root" in description else BUNDLE
    folder = root / description["folder"]
    folder.mkdir(parents=True, exist_ok=True)
    atlas = description["atlas"]
    images = [(name, draw_image(look)) for name, look in description["images"].items()]
    make_atlas.pack_atlas(folder, atlas, images)
    (folder / "atlas.lst").write_text(f"atlases:\n{atlas}\n")
    data = encode(description)
    (folder / "spriteset.dat").write_bytes(data)
    for name, look in description.get("looseImages", {}).items():
        path = root / f"{name}.png"
        path.parent.mkdir(parents=True, exist_ok=True)
        draw_image(look).save(path)
    if "seed" in description:
        CORPUS.mkdir(parents=True, exist_ok=True)
        (CORPUS / description["seed"]).write_bytes(data)


def load(path):
    description = json.loads(path.read_text())
    for part_path in sorted(path.with_suffix("").glob("*.json")):
        part = json.loads(part_path.read_text())
        description.setdefault("images", {}).update(part.get("images", {}))
        description.setdefault("definitions", []).extend(part.get("definitions", []))
        description.setdefault("looseImages", {}).update(part.get("looseImages", {}))
    return description


def main():
    for path in sorted(DESCRIPTIONS.glob("*.json")):
        write(load(path))


if __name__ == "__main__":
    main()
