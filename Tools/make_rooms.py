#!/usr/bin/env python3
"""Writes the room templates (Resources/Bundle/Definitions/rooms.xml), the room patches
of the "rooms" patchset group (Resources/Bundle/Patchsets/rooms/*.le) and the fixed-patch
ships (Resources/Bundle/Patchsets/outposts.le) from the compact descriptions below.

A template is a picture of its compartments ("x") with slot ids on its edges, and its
portals. Portals join only portals of the same name: "door" on the vertical walls (a
doorway), "hatch" on the horizontal ones (a ladder through the floor).

A patch fills one template: a tile picture of its main layer, 3 * width + 1 by
3 * height + 1 tiles (a compartment is 3 x 3 tiles sharing its border), and entity
lines. The script adds to every patch one layer per portal (the opening, stamped only
where the generator connects that portal), a midground chosen from the "backdrop" deck
and a "Light" layer; the bridge also gets a layer of decorations behind the play plane
(pipes, a vent, a flickering lamp). Output is deterministic: rerunning reproduces the committed files.
"""

import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
BUNDLE = os.path.join(ROOT, "Resources", "Bundle")

TILE_W = 120
TILE_H = 60

# Tile picture characters, and the palette of every tile layer in tileset order, so a
# tile byte is also the tile's number in Tilesets/plain.xml and the theme tilesets (the
# patches use the ranger theme, which the game loads).
PALETTE = ["", "floor", "wall", "slope_floor_up", "slope_floor_down", "slope_ceiling_up",
           "slope_ceiling_down", "ladder", "hole", "remove"]
CHARS = {".": 0, "=": 1, "#": 2, "/": 3, "\\": 4, "<": 5, ">": 6, "H": 7, "o": 8, "x": 9}

# The midground is the rooms' back wall: just behind the play plane (a larger depth is
# farther back), so the crew, doors and objects of the depth-0 layers stand in front of it.
MIDGROUND_DEPTH = 1

# The first mission's briefing in its hall. Every variant of the hall carries it; the
# generator fits the hall into a hauler only when it has room left, so what a new player
# must read does not hang on it (START_CARDS).
HALL_INTRO = """script AwaitControl 39
script CameraTarget 34 Duration=1 WaitTime=1
script Conversation 35 ConversationName=conversation_briefing
script FreezeInput 37 Duration=1
script ObjectiveDone 38 Target=secure_hall
"""

# The cards a new player reads on the first mission: how boarding works, as soon as the
# player has control, and, at the first new round, how turns are taken. They hang on the
# start room, which every hauler has; a campaign shows each card once.
START_CARDS = """chain Always 40 > AwaitControl 41 > Once 42 > ShowCard 43 Card=card_boarding
chain Always 44 > OnNewRound 45 > Toggle 46 Toggleable=false > AwaitControl 47 > Once 48 > ShowCard 49 Card=card_turns
"""

# name, priority, form rows, portals (name, ids, connect)
TEMPLATES = [
    ("room_start", 0, ["   0   0", " 0 x   x a", "   0   b"],
     [("door", "a", ""), ("hatch", "b", "")]),
    ("room_single", 1, ["   a", " b x c", "   d"],
     [("hatch", "a", ""), ("door", "b", ""), ("door", "c", ""), ("hatch", "d", "in")]),
    ("room_double", 2, ["   a   b", " c x   x d", "   e   f"],
     [("hatch", "a+b", ""), ("door", "c", ""), ("door", "d", ""), ("hatch", "e", "out"),
      ("hatch", "f", "out")]),
    ("room_corner", 1, ["   a   0", " b x c   0", "   0   d", " e x   x f", "   g   h"],
     [("hatch", "a", ""), ("door", "b+e", ""), ("door", "c", ""), ("hatch", "d", ""),
      ("door", "f", ""), ("hatch", "g+h", "none")]),
    ("room_hall", 2, ["   a   0", " b x   x c", "   0   0", " d x   x e", "   0   f"],
     [("hatch", "a", ""), ("door", "b", ""), ("door", "c", ""), ("door", "d", ""),
      ("door", "e", ""), ("hatch", "f", "")]),
    ("filler", 3, ["   0", " 0 x 0", "   0"], []),
]

# Entity lines: definition column row [Property=Value ...]; the entity stands on the
# bottom edge of the tile (column, row), centred, and a room_info marker in its middle.
# "script" lines are handled apart, as are "chain" lines (script nodes each feeding the
# next). A start room carries an evacuation point (a spawn point with "EvacPrio") and a
# "crew" marker where a recruit of the encounter stands; nothing is generated in it
# ("ForbidAll"), so the crew boards onto free positions.
PATCHES = {
    "room_start": [
        ("bridge", """
#######
#.....#
#.....#
=======
""", """
room_info 1 2 Environment=default ForbidAll=true
player_start 1 2
crew_position 2 2
crew_position 4 2
exit 5 2
cover_low 3 2
crate_loot 1 2 Deck=room_loot MasterLootIndex=0
spawn_point 5 2 EvacPrio=0
crew 1 2
""" + START_CARDS),
        ("bridge_cargo", """
#######
#.....#
#.....#
=======
""", """
room_info 1 2 Environment=default ForbidAll=true
player_start 2 2
crew_position 1 2
crew_position 3 2
exit 4 2
crate_loot 5 2 Deck=room_loot MasterLootIndex=0
spawn_point 4 2 EvacPrio=0
crew 2 2
""" + START_CARDS),
    ],
    "room_single": [
        ("cabin", """
####
#..#
#..#
====
""", """
room_info 1 2
crate_loot 2 2 Deck=room_loot
objective_zone 1 2
"""),
        ("cabin_guard", """
####
#..#
#..#
====
""", """
room_info 1 2
enemy_gunner 2 2
script OnEnter 30 1 1 2 2 Trigger Count=1
script Spawn 31 1 2 Type=enemy_gunner
"""),
        ("cabin_post", """
####
#..#
#..#
====
""", """
room_info 1 2
placeholder_guard 1 2
cover_low 2 2
"""),
    ],
    "room_double": [
        ("corridor", """
#######
#.....#
#.....#
=======
""", """
room_info 1 2
cover_low 2 2
enemy_gunner 4 2
spawn_point 5 2 SpawnPrio=1
button_plain 1 2
script OnEnter 30 1 1 5 2 Trigger Count=1
script Spawn 31 1 2 Type=enemy_gunner
"""),
        ("corridor_ramp", """
#######
#.....#
#../=\\#
=======
""", """
room_info 1 2
crate_loot 1 2 Deck=room_loot
placeholder_guard 5 1
"""),
    ],
    "room_corner": [
        ("elbow", """
####...
#H.#...
#H.#...
#H.####
#H....#
#H....#
=======
""", """
room_info 1 5
cover_low 3 5
enemy_gunner 5 5
script OnEnter 30 2 4 4 2 Trigger Count=1
script Spawn 31 3 5 Type=enemy_gunner
"""),
        ("elbow_store", """
####...
#H.#...
#H.#...
#H=####
#H....#
#H....#
=======
""", """
room_info 1 5
crate_loot 4 5 Deck=room_loot
spawn_point 5 5 SpawnPrio=2
hat_pickup 3 5 Hat=Crew_Cap
"""),
    ],
    "room_hall": [
        ("hall", """
#######
#H....#
#H....#
#H====#
#H....#
#H....#
=======
""", """
room_info 1 5
cover_low 2 5
cover_low 4 2
enemy_gunner 5 5
placeholder_guard 2 2
script OnEnter 30 1 4 5 2 Trigger Count=1
script Spawn 31 3 2 Type=enemy_gunner
""" + HALL_INTRO),
        ("hall_open", """
#######
#H....#
#H....#
#H.==.#
#H....#
#H....#
=======
""", """
room_info 1 5
cover_low 3 5
crate_loot 5 5 Deck=room_loot
enemy_gunner 3 2
script OnEnter 30 1 4 5 2 Trigger Count=1
script Spawn 31 4 2 Type=enemy_gunner
""" + HALL_INTRO),
    ],
    "filler": [
        ("void", """
####
####
####
####
""", ""),
        ("void_pipes", """
####
#HH#
#HH#
####
""", ""),
    ],
}


# Whole ships of one fixed patch: file, patch, tile picture, entity lines. A mission's
# patch forbids the generator its room: what it placed itself there (crates, pickups)
# would stand on the crew's boarding positions and keep the crew aboard their own ship.
# It offers a boarding position for every crew member its encounters take (three); the
# third has the lowest priority, so a crew of two boards where it always has.
FIXED = [
    ("outposts", "outpost", """
##########
#........#
#...=====#
#...#....#
#...#....#
#........#
==========
""", """
room_info 1 5 Environment=default ForbidAll=true
player_start 1 5
crew_position 2 5
crew_position 3 5
crew_position 4 5 Priority=0
exit 1 5
cover_low 6 5
enemy_gunner 8 5
enemy_gunner 7 2
crate_loot 5 2 Deck=room_loot
"""),
    # A bar: the crew walks in from the exit, the counter sells the encounter's master loot
    # (a shop's index is its place in this list of shop objects), and a recruit of the
    # encounter waits at the far end.
    ("bars", "bar", """
##########
#........#
#........#
==========
""", """
room_info 1 2 Environment=default
player_start 1 2
crew_position 2 2
exit 1 2
shop_counter 4 2
shop_counter 5 2
crew 7 2
"""),
]


def portal_bits(ids):
    bits = 0
    for char in ids.split("+"):
        if "1" <= char <= "9":
            bits |= 1 << (ord(char) - ord("1"))
        elif "a" <= char <= "z":
            bits |= 1 << (9 + ord(char) - ord("a"))
        else:
            bits |= 1 << (35 + ord(char) - ord("A"))
    return bits


def parse_form(rows):
    """Compartments and slots of a template picture, as the game reads it."""
    cells = set()
    slots = {}
    for r, row in enumerate(rows):
        k = r // 2
        for c, char in enumerate(row):
            if r % 2 == 1 and c % 4 == 3 and char == "x":
                cells.add((c // 4, k))
            elif char not in " 0x":
                if r % 2 == 0 and c % 4 == 3:
                    slots.setdefault(char, []).append(("h", c // 4, k))
                elif r % 2 == 1 and c % 4 == 1:
                    slots.setdefault(char, []).append(("v", c // 4, k))
    width = max(x for x, _ in cells) + 1
    height = max(y for _, y in cells) + 1
    return cells, slots, width, height


def xml_escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def tile_rows(picture):
    return [line for line in picture.strip("\n").split("\n")]


def portal_opening(kind, x, y, cells, width, height):
    """Tiles an opening sets, as {(column, row): char}, and the door entity if any."""
    tiles = {}
    door = None
    if kind == "v":
        # Wall column 3x between compartment rows: a doorway of the two inner tiles.
        column = 3 * x
        tiles[(column, 3 * y + 1)] = "x"
        tiles[(column, 3 * y + 2)] = "x"
        door = (column * TILE_W + TILE_W // 2, (3 * y + 3) * TILE_H, "door_plain")
    else:
        # A ladder through floor line 3y in the left tile column of the compartment.
        column = 3 * x + 1
        below = (x, y) in cells
        rows = range(3 * y, 3 * y + 3) if below else range(3 * y - 2, 3 * y + 1)
        for row in rows:
            tiles[(column, row)] = "H"
        # A trapdoor closes the shaft where it crosses the floor line, so the rooms above
        # and below stay apart and become neighbours through it.
        door = (column * TILE_W + TILE_W // 2, (3 * y + 1) * TILE_H, "door_hatch")
    return tiles, door


# Patches that also get a layer of decorations behind the play plane (pipes, a vent and
# a flickering lamp) and a lamp on their light layer.
DECORATED = {"bridge"}
LAMP = ("<RigidCharacterEntity><Position>%d;%d</Position>"
        "<RigidCharacter>Characters\\Decor\\hanging_lamp.irc</RigidCharacter>"
        "<Animation>%s</Animation></RigidCharacterEntity>")


def decor_back_entities(size):
    width = size[0] * TILE_W
    return [
        "<TextureEntity><Position>%d;%d</Position><Origin>0;0;240;24</Origin><Size>0;0.5</Size>"
        "<AssetName>Textures\\Decor\\pipe_run.png</AssetName></TextureEntity>" % (TILE_W, TILE_H + 40),
        "<TextureEntity><Position>%d;%d</Position><Origin>0;0;80;48</Origin><Size>0.5;0.5</Size>"
        "<AssetName>Textures\\Decor\\vent_grille.png</AssetName><Color>200;210;220;255</Color></TextureEntity>"
        % (width - 2 * TILE_W, 2 * TILE_H + 30),
        LAMP % (width // 2 + TILE_W, TILE_H, "Flicker"),
    ]


def properties_xml(pairs):
    """Property elements of (name, value) pairs."""
    return "".join("<Property><Name>%s</Name><Value>%s</Value></Property>" % tuple(pair) for pair in pairs)


def assignments_xml(words):
    """Property elements of "Name=Value" words."""
    return properties_xml(word.split("=", 1) for word in words)


def feeds_xml(target_ids):
    """Connections from a script node's "out" to the "in" of each target node."""
    return "".join("<Connection><SourceContact>out</SourceContact><TargetContact>in</TargetContact>"
                   "<TargetId>%d</TargetId></Connection>" % int(target) for target in target_ids)


def shape_target_xml(shape_id):
    """A connection from a script node's "target" to the "shape" of a shape entity."""
    return ("<Connection><SourceContact>target</SourceContact><TargetContact>shape</TargetContact>"
            "<TargetId>%d</TargetId></Connection>" % shape_id)


def layer_xml(name, depth, tileset, size, rows, properties, entities, element="TileLayer"):
    out = ["        <%s>" % element, "          <Name>%s</Name>" % name, "          <Depth>%s</Depth>" % depth]
    if properties:
        out.append("          <Properties>%s</Properties>" % properties_xml(properties))
    if element == "TileLayer":
        out.append("          <Tileset>%s</Tileset>" % tileset)
        out.append("          <TileMapSize>%d;%d</TileMapSize>" % size)
        out.append("          <TileSize>%d;%d</TileSize>" % (TILE_W, TILE_H))
        out.append("          <TileOffset>0;0</TileOffset>")
        out.append("          <TileMappings>%s</TileMappings>" % "".join(
            '<Mapping Name="%s"/>' % name for name in PALETTE))
        out.append("          <Tiles>")
        for row in rows:
            out.append("            <Row>%s</Row>" % " ".join(str(CHARS[c]) for c in row))
        out.append("          </Tiles>")
    out.append("          <Entities>")
    out.extend("            " + entity for entity in entities)
    out.append("          </Entities>")
    out.append("        </%s>" % element)
    return out


def chain_entities(text):
    """A chain line: "<Definition> <Id> [Name=Value ...]" steps joined by ">", each step
    feeding the next, apart from the room's entry zone."""
    steps = [step.split() for step in text.split(">")]
    out = []
    for index, step in enumerate(steps):
        properties = assignments_xml(step[2:])
        feeds = "<Connections>%s</Connections>" % feeds_xml([steps[index + 1][1]]) if index + 1 < len(steps) else ""
        out.append("<ScriptEntity><Id>%s</Id><Name>%s</Name><Definition>%s</Definition><Area>0;0;%d;%d</Area>%s%s"
                   "</ScriptEntity>" % (step[1], step[0].lower(), step[0], TILE_W, TILE_H, properties, feeds))
    return out


def entity_lines(text, next_id):
    """Custom entities, shapes and script entities of a patch's entity lines."""
    customs = []
    scripts = []
    for line in text.strip().split("\n") if text.strip() else []:
        parts = line.split()
        if parts[0] == "script":
            scripts.append(parts[1:])
            continue
        if parts[0] == "chain":
            customs += chain_entities(line.split(None, 1)[1])
            continue
        definition, column, row = parts[0], int(parts[1]), int(parts[2])
        properties = assignments_xml(parts[3:])
        # A room marker seeds the room's flood fill from the tile it names, so it sits
        # inside that tile rather than on the floor below it.
        y = row * TILE_H + TILE_H // 2 if definition == "room_info" else (row + 1) * TILE_H
        customs.append("<CustomEntity><Id>%d</Id><Name>%s</Name><Definition>%s</Definition>"
                       "<Position>%d;%d</Position>%s</CustomEntity>"
                       % (next_id, definition, definition, column * TILE_W + TILE_W // 2, y, properties))
        next_id += 1
    return customs, scripts, next_id


def script_entities(scripts):
    """The "OnEnter" feeding "Spawn" pair: each node watches or fills a shape of its own."""
    out = []
    on_enter = next((s for s in scripts if s[0] == "OnEnter"), None)
    spawn = next((s for s in scripts if s[0] == "Spawn"), None)
    if on_enter is None or spawn is None:
        return out
    base = int(on_enter[1])
    x, y, w, h = (int(v) for v in on_enter[2:6])
    count = " ".join(on_enter[6:]).split("=")
    sx, sy = int(spawn[2]), int(spawn[3])
    spawn_type = spawn[4].split("=")[1]
    zone, point = base, base + 1
    out.append("<ShapeEntity><Name>enter_zone</Name><Id>%d</Id><Position>%d;%d</Position><Shape>Rectangle</Shape>"
               "<ShapeDataValue>%d;%d</ShapeDataValue></ShapeEntity>"
               % (zone, x * TILE_W, y * TILE_H, w * TILE_W, h * TILE_H))
    out.append("<ShapeEntity><Name>spawn_spot</Name><Id>%d</Id><Position>%d;%d</Position><Shape>Point</Shape>"
               "</ShapeEntity>" % (point, sx * TILE_W + TILE_W // 2, (sy + 1) * TILE_H))
    # Further lines ("script <Definition> <Id> Name=Value ...") are fed by the same entry;
    # a camera move looks at the zone. With an "AwaitControl" line the entry feeds only it
    # and it feeds the rest, so they wait until the player has control (the ship may still
    # be docking when the crew steps into the zone).
    extras = [s for s in scripts if s[0] not in ("OnEnter", "Spawn")]
    area = "<Area>%d;%d;%d;%d</Area>" % (x * TILE_W, y * TILE_H, w * TILE_W, h * TILE_H)

    gate = next((extra for extra in extras if extra[0] == "AwaitControl"), None)
    gated = [extra for extra in extras if extra is not gate]
    feeds = feeds_xml(extra[1] for extra in ([gate] if gate is not None else extras))
    out.append("<ScriptEntity><Id>%d</Id><Name>on_enter</Name><Definition>OnEnter</Definition>%s%s"
               "<Connections>%s%s%s</Connections></ScriptEntity>"
               % (base + 2, area, properties_xml([(count[0], count[1])]), feeds_xml([base + 3]),
                  shape_target_xml(zone), feeds))
    for extra in extras:
        properties = assignments_xml(extra[2:])
        target = "<Connections>%s</Connections>" % shape_target_xml(zone) if extra[0] == "CameraTarget" else ""
        if extra is gate:
            target = "<Connections>%s</Connections>" % feeds_xml(extra[1] for extra in gated)
        out.append("<ScriptEntity><Id>%s</Id><Name>%s</Name><Definition>%s</Definition>%s%s%s</ScriptEntity>"
                   % (extra[1], extra[0].lower(), extra[0], area, properties, target))
    out.append("<ScriptEntity><Id>%d</Id><Name>spawn</Name><Definition>Spawn</Definition>"
               "<Area>%d;%d;%d;%d</Area>%s<Connections>%s</Connections></ScriptEntity>"
               % (base + 3, sx * TILE_W, sy * TILE_H, TILE_W, TILE_H, properties_xml([("Type", spawn_type)]),
                  shape_target_xml(point)))
    return out


def patch_xml(template, patch_name, picture, entities_text):
    name, _, form, portals = template
    cells, slots, width, height = parse_form(form)
    size = (3 * width + 1, 3 * height + 1)
    rows = tile_rows(picture)
    assert len(rows) == size[1] and all(len(row) == size[0] for row in rows), patch_name

    out = ["    <Area>", "      <Name>%s</Name>" % patch_name,
           "      <Properties><Property><Name>Environment</Name><Value>default</Value></Property>"
           "<Property><Name>Room</Name><Value>%s</Value></Property></Properties>" % name,
           "      <Layers>"]
    next_id = 1
    # Openings come first: the generator stamps layers last to first, so they cut
    # through the main layer's walls.
    for portal_name, ids, _ in portals:
        opening = {}
        doors = []
        # A portal of several slots opens at its first one, where a neighbour's
        # portal lines up with it.
        kind, x, y = slots[ids.split("+")[0]][0]
        tiles, door = portal_opening(kind, x, y, cells, width, height)
        opening.update(tiles)
        if door is not None:
            doors.append(door)
        layer_rows = ["".join(opening.get((c, r), ".") for c in range(size[0])) for r in range(size[1])]
        entities = []
        for x_pos, y_pos, definition in doors:
            entities.append("<CustomEntity><Id>%d</Id><Name>door</Name><Definition>%s</Definition>"
                            "<Position>%d;%d</Position></CustomEntity>" % (next_id, definition, x_pos, y_pos))
            next_id += 1
        out += layer_xml("portal_" + ids.replace("+", ""), 0, "Tilesets/ranger.xml", size, layer_rows,
                         [("Portal", ids)], entities)

    customs, scripts, next_id = entity_lines(entities_text, max(next_id, 10))
    for variant, fill in (("midground_plain", "#"), ("midground_ribbed", "=")):
        mid_rows = ["".join(fill if (c + r) % 2 == 0 or fill == "#" else "#" for c in range(size[0]))
                    for r in range(size[1])]
        out += layer_xml(variant, MIDGROUND_DEPTH, "Tilesets/ranger_midground.xml", size, mid_rows, [("Deck", "backdrop")], [])
    lights = ["<TextureEntity><Position>%d;%d</Position><Origin>0;0;1;1</Origin><Size>0.5;0.5</Size>"
              "<AssetName>Tiles\\plain\\mid_wall.png</AssetName><Color>255;240;200;96</Color></TextureEntity>"
              % (size[0] * TILE_W // 2, TILE_H)]
    if patch_name in DECORATED:
        out += layer_xml("decor_back", 30, "", size, [], [], decor_back_entities(size), element="ObjectLayer")
        # Unseen: a light layer draws its textures only.
        lights.append(LAMP % (size[0] * TILE_W // 2, TILE_H, "Idle"))
    out += layer_xml("Light", 1, "", size, [], [], lights, element="ObjectLayer")
    # The main layer: the last depth-0 layer without a portal.
    out += layer_xml("hull", 0, "Tilesets/ranger.xml", size, rows, [], customs + script_entities(scripts))
    out += ["      </Layers>", "    </Area>"]
    return out


def fixed_patch_xml(patch_name, picture, entities_text):
    rows = tile_rows(picture)
    size = (len(rows[0]), len(rows))
    customs, _, _ = entity_lines(entities_text, 1)
    out = ["    <Area>", "      <Name>%s</Name>" % patch_name,
           "      <Properties><Property><Name>Environment</Name><Value>default</Value></Property></Properties>",
           "      <Layers>"]
    out += layer_xml("midground", MIDGROUND_DEPTH, "Tilesets/ranger_midground.xml", size, ["#" * size[0]] * size[1], [], [])
    out += layer_xml("hull", 0, "Tilesets/ranger.xml", size, rows, [], customs)
    out += ["      </Layers>", "    </Area>"]
    return out


def emergency(entities_text):
    """The patch's first room lit by the second environment, so hull decals bound to it
    have a room to stand beside in every patch file."""
    if "Environment=default" in entities_text:
        return entities_text.replace("Environment=default", "Environment=emergency", 1)
    lines = entities_text.split("\n")
    for index, line in enumerate(lines):
        if line.startswith("room_info "):
            lines[index] = line + " Environment=emergency"
            break
    return "\n".join(lines)


def write(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as handle:
        handle.write("\n".join(lines) + "\n")


def templates_xml():
    out = ['<?xml version="1.0" encoding="utf-8"?>',
           "<!-- Written by Tools/make_rooms.py. Room shapes for the ship generator. Each Form is a picture",
           "     of the room's compartments (\"x\"); the characters on its edges are slot ids that the",
           "     portals name. Portals join only portals of the same name. -->",
           "<RoomTemplates>"]
    for name, priority, form, portals in TEMPLATES:
        out += ["  <RoomTemplate>", "    <Name>%s</Name>" % name, "    <Priority>%d</Priority>" % priority,
                "    <Form>"]
        out += ["      <Row>%s</Row>" % row for row in form]
        out += ["    </Form>", "    <Portals>"]
        for portal_name, ids, connect in portals:
            extra = ' Connect="%s"' % connect if connect else ""
            out.append('      <Portal Name="%s" Id="%s"%s/>' % (portal_name, ids, extra))
        out += ["    </Portals>", "  </RoomTemplate>"]
    out.append("</RoomTemplates>")
    return out


def main():
    write(os.path.join(BUNDLE, "Definitions", "rooms.xml"), templates_xml())
    folder = os.path.join(BUNDLE, "Patchsets", "rooms")
    for template in TEMPLATES:
        name = template[0]
        lines = ['<?xml version="1.0" encoding="utf-8"?>',
                 "<!-- Written by Tools/make_rooms.py: the patches of the room template %s. -->" % name,
                 "<Level>", "  <Name>%s</Name>" % name, "  <Areas>"]
        patches = PATCHES[name]
        for index, (patch_name, picture, entities_text) in enumerate(patches):
            if index == len(patches) - 1 and "room_info" in entities_text:
                entities_text = emergency(entities_text)
            lines += patch_xml(template, patch_name, picture, entities_text)
        lines += ["  </Areas>", "</Level>"]
        write(os.path.join(folder, name + ".le"), lines)
    for file_name, patch_name, picture, entities_text in FIXED:
        lines = ['<?xml version="1.0" encoding="utf-8"?>',
                 "<!-- Written by Tools/make_rooms.py: a ship of one fixed patch. -->",
                 "<Level>", "  <Name>%s</Name>" % file_name, "  <Areas>"]
        lines += fixed_patch_xml(patch_name, picture, emergency(entities_text))
        lines += ["  </Areas>", "</Level>"]
        write(os.path.join(BUNDLE, "Patchsets", file_name + ".le"), lines)


if __name__ == "__main__":
    main()
