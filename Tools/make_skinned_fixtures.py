#!/usr/bin/env python3
"""Writes the small skinned-character file the loader tests and the fuzz seeds use.

Run from anywhere; output goes to Tests/Fixtures/Skinned and
Tests/Fuzz/corpus/SkinnedCharacterFuzz below the repository root. The output
is deterministic, so rerunning reproduces it byte for byte.

The character: two bones (a root and an arm hinged at x = 1), two mesh parts
of four vertices each (a body square, an arm square), one texture region
"skin", and two animations: "idle" (two keys, at rest) and "wave" (three keys
turning the arm 0, 90 and 180 degrees about z; the arm is hidden in the middle one).
"""

import math
import pathlib
import struct

ROOT = pathlib.Path(__file__).resolve().parent.parent
MAGIC = 0x00435349  # "ISC" and 0


def short_string(text):
    data = text.encode("utf-8")
    return struct.pack("<H", len(data)) + data


def matrix(rows):
    return b"".join(struct.pack("<4f", *row) for row in rows)


def identity():
    return [(1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 1, 0), (0, 0, 0, 1)]


def translation(x, y, z=0.0):
    return [(1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 1, 0), (x, y, z, 1)]


def rotation_z(degrees, x=0.0, y=0.0):
    a = math.radians(degrees)
    c, s = round(math.cos(a), 6), round(math.sin(a), 6)
    return [(c, s, 0, 0), (-s, c, 0, 0), (0, 0, 1, 0), (x, y, 0, 1)]


def mesh_part(first, count, region):
    # Bytes 0-7 and 14-15 are not read by the loader; fill them recognisably.
    return b"PART" + bytes(4) + struct.pack("<HHH", first, count, region) + bytes(2)


def vertex(x, y, u, v, bone):
    return struct.pack("<5f4B4B", x, y, 0.0, u, v, bone, 0, 0, 0, 255, 0, 0, 0)


def square(x0, y0, size, bone):
    corners = [(0, 0), (1, 0), (1, 1), (0, 1)]
    return [vertex(x0 + cx * size, y0 + cy * size, cx, cy, bone) for cx, cy in corners]


def build():
    out = struct.pack("<I", MAGIC)
    regions = ["skin.png"]
    out += struct.pack("<H", len(regions)) + b"".join(short_string(r) for r in regions)
    out += struct.pack("<B", 10)  # frames per second

    parts = [mesh_part(0, 4, 0), mesh_part(4, 4, 0)]
    out += struct.pack("<H", len(parts)) + b"".join(parts)

    vertices = square(-1.0, -1.0, 2.0, 0) + square(1.0, -0.25, 0.5, 1)
    out += struct.pack("<H", len(vertices)) + b"".join(vertices)

    indices = [0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7]
    out += struct.pack("<H", len(indices)) + struct.pack("<%dH" % len(indices), *indices)

    # Bind transforms take a vertex into its bone's space.
    bones = [(0, "root", identity()), (0, "arm", translation(-1.0, 0.0))]
    out += struct.pack("<H", len(bones))
    for parent, name, bind in bones:
        out += struct.pack("<I", parent) + short_string(name) + matrix(bind)

    rest = [identity(), translation(1.0, 0.0)]
    animations = [
        ("idle", [(rest, [0, 0]), (rest, [0, 0])]),
        ("wave", [([identity(), rotation_z(0, 1.0)], [0, 0]),
                  ([identity(), rotation_z(90, 1.0)], [0, 1]),
                  ([identity(), rotation_z(180, 1.0)], [0, 0])]),
    ]
    out += struct.pack("<H", len(animations))
    for name, keys in animations:
        out += short_string(name) + struct.pack("<H", len(keys))
        for poses, hidden in keys:
            out += b"".join(matrix(p) for p in poses) + bytes(hidden)
    return out


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def main():
    data = build()
    write(ROOT / "Tests" / "Fixtures" / "Skinned" / "waver.isc", data)
    corpus = ROOT / "Tests" / "Fuzz" / "corpus" / "SkinnedCharacterFuzz"
    write(corpus / "waver.isc", data)
    write(corpus / "cut_in_animation.isc", data[: len(data) - 40])
    write(corpus / "header_only.isc", data[:4] + bytes(8))


if __name__ == "__main__":
    main()
