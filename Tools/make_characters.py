#!/usr/bin/env python3
"""Writes the rigid-character files (.irc) and their part images.

A character file is a run of chunks, each an 8-byte header (three tag letters,
a version byte, a little-endian u32 payload size) and its payload:

    IRC 0  empty; marks the file
    HEA 0  u8 frames per second
    TEX 0  u16 n; n names (u16 length + bytes), relative to the file's folder
    BON 0  u16 n; n x {u16 parent (before the bone); name}
    QUA 1  u16 n; n x {u16 bone; u16 texture; name; 12 floats (axis rows, translation)}
    EMP 0  u16 n; n x {u16 bone; name; 12 floats; u8 m; m x {key; value}}
    SHA 0  u16 n; n x {name; u16 bone; u16 p; p x 3 floats}
    TRA 0  u16 t; u16 l; t x 3 floats (translations); l x 9 floats (linear parts)
    ACT 4  u16 a; a x {name; u16 k; k x {per bone u16 translation, u16 linear;
           one byte per quad then emitter, non-zero hides it; event name}}

The characters are small stand-ins: bones with flat-coloured parts and
animations whose names match the states of Definitions/animations.xml. The
crew and enemy figures carry what the character rules look up by name: two-bone
legs ending in "Foot.R"/"Foot.L", "Head", "Jaw", "Hat", the eyes "Eye.R"/"Eye.L",
the "Weapon" part, a "Muzzle" bone along the barrel with an emitter holding a
"Particle" property, shapes named after body parts, the aimed compound
"AimUp"/"AimFront"/"AimDown", the walk's "footstep" marker and one "nointerp"
key. Also writes the seed inputs of the character fuzz targets. Needs
python3-pil; the output is deterministic, so rerunning reproduces the
committed files.
"""

import math
import pathlib
import struct

from PIL import Image, ImageDraw

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUNDLE = ROOT / "Resources" / "Bundle"
CORPORA = [ROOT / "Tests" / "Fuzz" / "corpus" / name for name in ("RigidCharacterFuzz", "CharacterPartsFuzz")]


def text(value):
    data = value.encode("utf-8")
    return struct.pack("<H", len(data)) + data


def chunk(tag, version, payload):
    return tag.encode("ascii") + bytes([version]) + struct.pack("<I", len(payload)) + payload


def floats(values):
    return struct.pack("<%df" % len(values), *values)


def placement(angle, x, y):
    """Axis rows then translation of a turn in the screen plane."""
    c, s = math.cos(angle), math.sin(angle)
    return [c, s, 0.0, -s, c, 0.0, 0.0, 0.0, 1.0, x, y, 0.0]


class Character:
    """Bones, parts and animations of one character; write() gives the file."""

    def __init__(self, fps=12):
        self.fps = fps
        self.textures = []
        self.bones = []  # (parent, name, rest (angle, x, y))
        self.quads = []  # (bone, texture, name, transform)
        self.emitters = []  # (bone, name, transform, properties)
        self.shapes = []  # (name, bone, points)
        self.animations = []  # (name, keys); key = (poses by bone name, hidden part names, event)

    def bone(self, name, parent, x, y, angle=0.0):
        index = self.bone_index(parent) if parent else 0
        self.bones.append((index, name, (float(angle), float(x), float(y))))

    def bone_index(self, name):
        return [b[1] for b in self.bones].index(name)

    def quad(self, name, bone, texture, x=0.0, y=0.0, angle=0.0):
        if texture not in self.textures:
            self.textures.append(texture)
        self.quads.append((self.bone_index(bone), self.textures.index(texture), name, placement(angle, x, y)))

    def emitter(self, name, bone, x, y, properties):
        self.emitters.append((self.bone_index(bone), name, placement(0.0, x, y), properties))

    def shape(self, name, bone, points):
        self.shapes.append((name, self.bone_index(bone), points))

    def animation(self, name, keys):
        self.animations.append((name, keys))

    def write(self):
        parts = [q[2] for q in self.quads] + [e[1] for e in self.emitters]
        translations, linears, acts = [], [], []

        def pooled(pool, value):
            if value not in pool:
                pool.append(value)
            return pool.index(value)

        for name, keys in self.animations:
            body = text(name) + struct.pack("<H", len(keys))
            for poses, hidden, event in keys:
                for _, bone_name, rest in self.bones:
                    angle, dx, dy = poses.get(bone_name, (0.0, 0.0, 0.0))
                    m = placement(rest[0] + angle, rest[1] + dx, rest[2] + dy)
                    t = pooled(translations, tuple(round(v, 5) for v in m[9:]))
                    l = pooled(linears, tuple(round(v, 5) for v in m[:9]))
                    body += struct.pack("<HH", t, l)
                body += bytes(1 if p in hidden else 0 for p in parts)
                body += text(event)
            acts.append(body)

        out = chunk("IRC", 0, b"")
        out += chunk("HEA", 0, bytes([self.fps]))
        out += chunk("TEX", 0, struct.pack("<H", len(self.textures)) + b"".join(text(t) for t in self.textures))
        out += chunk("BON", 0, struct.pack("<H", len(self.bones)) +
                     b"".join(struct.pack("<H", p) + text(n) for p, n, _ in self.bones))
        out += chunk("QUA", 1, struct.pack("<H", len(self.quads)) +
                     b"".join(struct.pack("<HH", b, t) + text(n) + floats(m) for b, t, n, m in self.quads))
        emitters = b""
        for bone, name, m, properties in self.emitters:
            emitters += struct.pack("<H", bone) + text(name) + floats(m) + bytes([len(properties)])
            emitters += b"".join(text(k) + text(v) for k, v in properties)
        out += chunk("EMP", 0, struct.pack("<H", len(self.emitters)) + emitters)
        shapes = b""
        for name, bone, points in self.shapes:
            shapes += text(name) + struct.pack("<HH", bone, len(points))
            shapes += b"".join(floats([x, y, 0.0]) for x, y in points)
        out += chunk("SHA", 0, struct.pack("<H", len(self.shapes)) + shapes)
        out += chunk("TRA", 0, struct.pack("<HH", len(translations), len(linears)) +
                     b"".join(floats(t) for t in translations) + b"".join(floats(l) for l in linears))
        out += chunk("ACT", 4, struct.pack("<H", len(acts)) + b"".join(acts))
        return out


def box(points_w, points_h):
    w, h = points_w / 2, points_h / 2
    return [(-w, -h), (w, -h), (w, h), (-w, h)]


def draw_part(path, size, fill, shape="rect"):
    """A flat part with a dark outline, plain (not premultiplied) colours."""
    image = Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    outline = tuple(max(0, c - 90) for c in fill[:3]) + (255,)
    rect = (0, 0, size[0] - 1, size[1] - 1)
    if shape == "ellipse":
        draw.ellipse(rect, fill=fill, outline=outline, width=2)
    else:
        draw.rounded_rectangle(rect, radius=min(size) // 4, fill=fill, outline=outline, width=2)
    path.parent.mkdir(parents=True, exist_ok=True)
    image.save(path, optimize=False)


def draw_item(path, size, kind, fill):
    """A carried thing that must read as itself wherever it is shown large (a loadout slot,
    the bar's counter): drawn four times over and scaled down, so its edges stay soft.
    "cap": a dome with a pale band over a darker peak; "bowler": a round crown with a band over a full brim;
    "tin": a can with a pale lid and a label round its middle."""
    k = 4
    w, h = size[0] * k, size[1] * k
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    dark = tuple(max(0, c - 50) for c in fill[:3]) + (255,)
    outline = tuple(max(0, c - 90) for c in fill[:3]) + (255,)
    edge = 1 * k
    if kind == "cap":
        draw.chord([edge, edge, w - 6 * k, h * 2 - 3 * k], 180, 360, fill=fill, outline=outline, width=edge)
        draw.rectangle([3 * k, h - 5 * k, w - 8 * k, h - 3 * k], fill=(210, 214, 226, 255))
        draw.rounded_rectangle([edge, h - 3 * k, w - edge, h - edge], radius=k, fill=dark, outline=outline,
                               width=edge)
    elif kind == "bowler":
        draw.chord([4 * k, edge, w - 4 * k, h * 2 - 6 * k], 180, 360, fill=fill, outline=outline, width=edge)
        draw.rectangle([4 * k + edge, h - 6 * k, w - 4 * k - edge, h - 4 * k], fill=(120, 40, 36, 255))
        draw.ellipse([edge, h - 4 * k, w - edge, h - edge], fill=dark, outline=outline, width=edge)
    else:
        lid = 5 * k
        draw.rounded_rectangle([edge, lid // 2, w - edge, h - edge], radius=2 * k, fill=fill, outline=outline,
                               width=edge)
        draw.rectangle([edge * 2, h * 2 // 5, w - edge * 2, h * 3 // 5 + k], fill=(170, 60, 48, 255))
        draw.ellipse([edge, edge, w - edge, lid], fill=(222, 214, 190, 255), outline=outline, width=edge)
    image = image.resize(size, Image.LANCZOS)
    path.parent.mkdir(parents=True, exist_ok=True)
    image.save(path, optimize=False)


def swing(amount, count):
    return [math.sin(2 * math.pi * i / (count - 1)) * amount for i in range(count)]


def walker(folder, stem, skin, suit, head_shape):
    """A figure with two-bone legs, a jaw, eyes that blink, a gun in the right hand
    whose "Muzzle" bone points along the barrel, and a "Hat" bone for the hat.

    Part and shape names are body-part names: "arm.R" is hit as "arm". The eyes and
    the gun have no shape of their own; hits there count on the head and the arm.
    """
    c = Character()
    c.bone("root", None, 0, 0)
    c.bone("Pelvis", "root", 0, -44)
    for side, x in (("R", 4), ("L", -4)):
        c.bone("Thigh." + side, "Pelvis", x, 0)
        c.bone("Knee." + side, "Thigh." + side, 1, 20)
        c.bone("Foot." + side, "Knee." + side, -1, 20)
    c.bone("Spine", "Pelvis", 0, -4)
    c.bone("Head", "Spine", 0, -30)
    c.bone("Jaw", "Head", 0, -2)
    c.bone("Hat", "Head", 0, -19)
    c.bone("Arm.L", "Spine", -9, -24)
    c.bone("Arm.R", "Spine", 9, -24)
    c.bone("Gun", "Arm.R", 0, 18)
    # Turned a quarter so that its x axis runs along the barrel.
    c.bone("Muzzle", "Gun", 0, 16, math.pi / 2)

    def part(name, bone, texture, size, x=0.0, y=0.0, shaped=True, angle=0.0):
        c.quad(name, bone, stem + "/" + texture, x, y, angle)
        if shaped:
            w, h = size
            c.shape(name, bone, [(px + x, py + y) for px, py in box(w, h)])

    part("arm.L", "Arm.L", "arm", (7, 20), 0, 9)
    for side in ("L", "R"):
        part("leg." + side, "Thigh." + side, "leg", (8, 20), 0, 10)
        part("leg.shin." + side, "Knee." + side, "leg", (8, 20), 0, 10)
        part("leg.foot." + side, "Foot." + side, "foot", (12, 6), 3, 1)
    part("torso", "Spine", "torso", (22, 30), 0, -14)
    part("actor_head", "Head", "head", (20, 20), 0, -9)
    part("actor_head.jaw", "Jaw", "jaw", (14, 6), 0, 2)
    part("Eye.R", "Head", "eye", (4, 4), 4, -11, shaped=False)
    part("Eye.L", "Head", "eye", (4, 4), -3, -11, shaped=False)
    part("arm.R", "Arm.R", "arm", (7, 20), 0, 9)
    part("Weapon", "Gun", "gun", (18, 6), 0, 7, shaped=False, angle=math.pi / 2)
    c.emitter("muzzle_flash", "Muzzle", 0, 0, [("Particle", "hit_sparks")])

    # Key events are the frame markers of frame_markers.xml: each plays an actor sound.
    c.animation("Idle", [({"Spine": (0.0, 0.0, bob)}, set(), "") for bob in swing(1.5, 9)])
    walk = []
    for i, a in enumerate(swing(0.5, 9)):
        event = "footstep" if i in (2, 6) else ""
        walk.append(({"Thigh.R": (a, 0, 0), "Thigh.L": (-a, 0, 0), "Knee.R": (-abs(a), 0, 0),
                      "Knee.L": (-abs(a), 0, 0), "Arm.L": (a, 0, 0), "Arm.R": (-a, 0, 0),
                      "Pelvis": (0, 0, abs(a) * 3)}, set(), event))
    c.animation("Walk", walk)
    # The aimed compound: the gun arm straight up, ahead and down.
    for name, angle in (("AimUp", -math.pi), ("AimFront", -math.pi / 2), ("AimDown", 0.0)):
        c.animation(name, [({"Arm.R": (angle, 0, 0), "Arm.L": (angle * 0.8, 0, 0)}, set(), "")] * 2)
    # The recoil snaps back without blending: its last key is "nointerp".
    fire = [({"Arm.R": (-math.pi / 2, 0, 0)}, set(), ""), ({"Arm.R": (-math.pi / 2 - 0.25, 0, 0)}, set(), ""),
            ({"Arm.R": (-math.pi / 2, 0, 0)}, set(), "nointerp")]
    c.animation("Fire", fire)
    land = []
    for dip in (4.0, 8.0, 6.0, 3.0, 0.0):
        bend = dip / 20
        land.append(({"Pelvis": (0, 0, dip), "Thigh.R": (-bend, 0, 0), "Thigh.L": (-bend, 0, 0),
                      "Knee.R": (2 * bend, 0, 0), "Knee.L": (2 * bend, 0, 0)}, set(), ""))
    c.animation("Land", land)
    hit = [({"Spine": (0.25 * math.sin(i), 0, 0)}, {"Weapon"} if i == 2 else set(), "") for i in range(5)]
    c.animation("Hit", hit)

    base = BUNDLE / folder
    base.mkdir(parents=True, exist_ok=True)
    (base / (stem + ".irc")).write_bytes(c.write())
    draw_part(base / stem / "torso.png", (22, 30), suit)
    draw_part(base / stem / "head.png", (20, 20), skin, head_shape)
    draw_part(base / stem / "jaw.png", (14, 6), skin)
    draw_part(base / stem / "eye.png", (4, 4), (20, 20, 24, 255), "ellipse")
    draw_part(base / stem / "arm.png", (7, 20), suit)
    draw_part(base / stem / "leg.png", (8, 20), suit)
    draw_part(base / stem / "foot.png", (12, 6), (50, 44, 40, 255))
    draw_part(base / stem / "gun.png", (18, 6), (70, 74, 80, 255))
    return c


def prop(folder, stem, parts, animations):
    """A body with a lid or leaf that moves in its second animation."""
    c = Character()
    c.bone("root", None, 0, 0)
    c.bone("frame", "root", 0, 0)
    c.bone("leaf", "frame", 0, 0)
    for name, bone, size, fill, *look in parts:
        c.quad(name, bone, stem + "/" + name)
        c.shape(name, bone, box(*size))
        if look:
            draw_item(BUNDLE / folder / stem / (name + ".png"), size, look[0], fill)
        else:
            draw_part(BUNDLE / folder / stem / (name + ".png"), size, fill)
    (BUNDLE / folder).mkdir(parents=True, exist_ok=True)
    for name, keys in animations:
        c.animation(name, keys)
    (BUNDLE / folder / (stem + ".irc")).write_bytes(c.write())
    return c


def projectile(stem, size, fill, effect):
    """A slug along +x (projectiles face their flight) with an emitter at its tail whose
    "Particle" property names the effect definition it carries."""
    c = Character()
    c.bone("root", None, 0, 0)
    c.quad("slug", "root", stem + "/slug")
    c.emitter("glow", "root", -size[0] / 2, 0, [("Particle", effect)])
    c.animation("Idle", [({}, set(), "")])
    draw_part(BUNDLE / "Projectiles" / stem / "slug.png", size, fill, "ellipse")
    (BUNDLE / "Projectiles" / (stem + ".irc")).write_bytes(c.write())


def space_characters():
    """The space map's stand-ins (Characters/Space): the player's ship, whose engine
    flame flickers while it "Move"s; a mission outpost whose ring turns; a bar whose
    sign blinks. Drawn facing right; the map mirrors the ship when it flies left."""
    folder = BUNDLE / "Characters" / "Space"
    ship = Character()
    ship.bone("root", None, 0, 0)
    ship.bone("hull", "root", 0, 0)
    ship.bone("flame", "hull", -30, 2)
    for name, bone, texture, x, y in (("flame", "flame", "flame", -6, 0), ("hull", "hull", "hull", 0, 0),
                                      ("cabin", "hull", "cabin", 10, -9), ("fin", "hull", "fin", -20, -12)):
        ship.quad(name, bone, "space_ship/" + texture, x, y)
    ship.shape("hull", "hull", box(56, 20))
    ship.animation("Idle", [({"hull": (0.0, 0.0, bob)}, {"flame"}, "") for bob in swing(1.0, 9)])
    ship.animation("Move", [({"flame": (0.0, -2.0 * (i % 2), 0.0)}, set(), "") for i in range(4)])
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "space_ship.irc").write_bytes(ship.write())
    draw_part(folder / "space_ship" / "hull.png", (56, 20), (190, 196, 210, 255), "ellipse")
    draw_part(folder / "space_ship" / "cabin.png", (18, 10), (110, 200, 240, 255), "ellipse")
    draw_part(folder / "space_ship" / "fin.png", (14, 10), (150, 60, 60, 255))
    draw_part(folder / "space_ship" / "flame.png", (16, 8), (255, 170, 60, 255), "ellipse")

    turn = [({"leaf": (2 * math.pi * i / 12, 0.0, 0.0)}, set(), "") for i in range(13)]
    prop("Characters/Space", "space_mission", [("frame", "frame", (30, 30), (120, 110, 120, 255)),
                                               ("leaf", "leaf", (56, 10), (200, 90, 70, 255))],
         [("Idle", turn)])
    blink = [({}, {"leaf"} if i % 3 == 2 else set(), "") for i in range(6)]
    prop("Characters/Space", "space_bar", [("frame", "frame", (44, 28), (120, 90, 60, 255)),
                                           ("leaf", "leaf", (24, 8), (255, 120, 200, 255))],
         [("Idle", blink)])


def main():
    marlow = walker("Characters/Crew", "marlow", (232, 190, 150, 255), (40, 70, 130, 255), "ellipse")
    walker("Characters/Crew", "robot_deckhand", (180, 186, 196, 255), (120, 128, 140, 255), "rect")
    walker("Characters/Enemy", "gunner", (160, 60, 50, 255), (90, 40, 40, 255), "rect")
    # The crew's cap, worn on the "Hat" bone.
    prop("Characters/Hats", "crew_cap", [("cap", "frame", (22, 12), (60, 90, 160, 255), "cap")],
               [("Idle", [({}, set(), "")])])
    # The drifter waiting in the bar to be hired.
    walker("Characters/Crew", "drifter", (214, 170, 130, 255), (110, 84, 52, 255), "ellipse")
    # What the bar's counter sells: a bowler hat and a tin of rations, each shown on the
    # counter with the item's own look, and the sign that stands there once one is sold out.
    prop("Characters/Hats", "bowler", [("cap", "frame", (24, 10), (44, 40, 38, 255), "bowler")], [("Idle", [({}, set(), "")])])
    prop("Characters/Items", "ration_tin", [("frame", "frame", (16, 20), (176, 150, 92, 255), "tin")],
         [("Idle", [({}, set(), "")])])
    prop("Sprites/Common/Pickups", "sold_out_sign", [("frame", "frame", (36, 22), (180, 44, 40, 255))],
         [("Idle", [({}, set(), "")])])
    projectile("bullet_plain", (16, 6), (236, 214, 150, 255), "bullet_glow")

    slide = [({"leaf": (0.0, 3.0 * i, 0.0)}, set(), "opened" if i == 6 else "") for i in range(7)]
    prop("Objects", "door_plain", [("frame", "frame", (40, 48), (90, 96, 104, 255)),
                                   ("leaf", "leaf", (32, 44), (150, 120, 60, 255))],
         [("Closed", [({}, set(), "")]), ("Open", slide)])
    # The trapdoor over a ladder shaft: its leaf slides sideways.
    aside = [({"leaf": (3.0 * i, 0.0, 0.0)}, set(), "opened" if i == 6 else "") for i in range(7)]
    prop("Objects", "door_hatch", [("frame", "frame", (48, 12), (90, 96, 104, 255)),
                                   ("leaf", "leaf", (44, 8), (150, 120, 60, 255))],
         [("Closed", [({}, set(), "")]), ("Open", aside)])
    lift = [({"leaf": (-0.2 * i, 0.0, -2.0 * i)}, set(), "") for i in range(5)]
    prop("Objects", "crate_loot", [("frame", "frame", (30, 24), (120, 90, 50, 255)),
                                   ("leaf", "leaf", (32, 8), (150, 110, 60, 255))],
         [("Idle", [({}, set(), "")]), ("Open", lift)])
    turn = [({"leaf": (2 * math.pi * i / 12, 0.0, 0.0)}, set(), "") for i in range(13)]
    prop("Characters/Backdrops", "drifting_hulk", [("frame", "frame", (60, 30), (70, 70, 78, 255)),
                                                   ("leaf", "leaf", (20, 20), (110, 100, 90, 255))],
         [("Idle", turn), ("Drift", [({"frame": (0.1 * i, 0, 0)}, set(), "") for i in range(4)])])
    blink = [({}, {"leaf"} if i % 2 else set(), "") for i in range(4)]
    prop("Characters/Backdrops", "beacon", [("frame", "frame", (8, 40), (100, 100, 110, 255)),
                                            ("leaf", "leaf", (12, 12), (255, 80, 60, 255))],
         [("Idle", blink), ("Flash", [({}, set(), "")])])

    # Cover that rises when an actor takes it and sinks when nobody does.
    rise = [({"leaf": (0.0, 0.0, 24.0 - 4.0 * i)}, set(), "") for i in range(7)]
    sink = [({"leaf": (0.0, 0.0, 4.0 * i)}, set(), "") for i in range(7)]
    prop("Objects", "cover_popup", [("frame", "frame", (100, 8), (90, 96, 104, 255)),
                                    ("leaf", "leaf", (92, 30), (120, 128, 140, 255))],
         [("Down", [({"leaf": (0.0, 0.0, 24.0)}, set(), "")]), ("Rise", rise), ("Up", [({}, set(), "")]),
          ("Sink", sink)])
    prop("Objects", "cover_low", [("frame", "frame", (100, 30), (110, 100, 80, 255))], [("Idle", [({}, set(), "")])])
    sway = [({"leaf": (0.15 * math.sin(2 * math.pi * i / 8), 0.0, 0.0)}, set(), "") for i in range(9)]
    prop("Objects", "debris_lamp", [("leaf", "leaf", (24, 16), (230, 210, 120, 255))], [("Idle", sway)])
    # A lamp hung in a ship's rooms as decoration: it sways when idle, and flickers (its
    # shade goes dark on two keys) when a patch asks for "Flicker".
    hang = [({"leaf": (0.08 * math.sin(2 * math.pi * i / 12), 0.0, 0.0)}, set(), "") for i in range(13)]
    flicker = [({}, {"leaf"} if i in (1, 4) else set(), "") for i in range(7)]
    prop("Characters/Decor", "hanging_lamp", [("frame", "frame", (4, 30), (90, 92, 100, 255)),
                                              ("leaf", "leaf", (28, 14), (255, 226, 150, 255))],
         [("Idle", hang), ("Flicker", flicker)])
    # Oil on a flat floor and on a slope rising to the right (mirrored for the other way).
    prop("Objects", "oil_patch", [("frame", "frame", (110, 6), (30, 26, 24, 255))], [("Idle", [({}, set(), "")])])
    prop("Objects", "oil_patch_slope", [("frame", "frame", (122, 6), (30, 26, 24, 255))],
         [("Idle", [({"frame": (-math.atan2(60, 120), 0.0, 0.0)}, set(), "")])])

    space_characters()

    # The ship's map console: a desk with a glowing screen.
    # The frame stands on the floor; the screen sits in its upper half.
    screen = {"frame": (0.0, 0.0, -25.0), "leaf": (0.0, 0.0, -8.0)}
    prop("Objects", "map_console", [("frame", "frame", (40, 50), (70, 80, 96, 255)),
                                    ("leaf", "leaf", (30, 18), (90, 210, 220, 255))],
         [("Idle", [(screen, set(), "")])])

    # A fuzz input is a u16 count of command bytes, the commands (4 bytes
    # each: play, stop, change, add layer players, update), then the file.
    commands = bytes([0, 1, 0, 2, 4, 25, 0, 0, 0, 0x13, 1, 0x44, 4, 25, 10, 0, 1, 0, 4, 10, 4, 50, 0, 0,
                      3, 1, 0, 0, 0, 5, 0, 2, 4, 25, 0, 0, 2, 0, 0x90, 0xE0, 4, 40, 0, 0])
    seeds = {"marlow.irc": struct.pack("<H", len(commands)) + commands + marlow.write()}
    small = Character(fps=30)
    small.bone("root", None, 0, 0)
    small.quad("dot", "root", "dot")
    small.animation("Idle", [({}, set(), "")])
    small.animation("Spin", [({"root": (0.5 * i, 0, 0)}, set(), "nointerp" if i == 2 else "tick") for i in range(3)])
    seeds["small.irc"] = struct.pack("<H", 8) + bytes([0, 1, 0, 2, 4, 30, 0, 0]) + small.write()
    # The character-parts target reads the same layout.
    for corpus in CORPORA:
        corpus.mkdir(parents=True, exist_ok=True)
        for name, data in seeds.items():
            (corpus / name).write_bytes(data)


if __name__ == "__main__":
    main()
