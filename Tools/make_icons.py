#!/usr/bin/env python3
"""Draws the game's stand-alone icons into Resources/Bundle/Icons/.

Icons/Symbols/game_saved.png: the 64 x 64 symbol the game shows spinning in a
corner after an autosave, a white disc with a dark check mark on a transparent
ground.
Icons/Symbols/aim_blocked.png: the 48 x 48 sign shown at an actor's muzzle when
its shot is blocked, a red ring crossed by a bar on a pale disc.
Icons/Healthbar/damage.png: the 64 x 8 strip a health bar shows over the hit
points just lost, light with a warm edge.
Icons/Healthbar/empty.png: the 68 x 12 dark frame a health bar is drawn in.
Icons/Healthbar/crew.png, Icons/Healthbar/enemy.png: the 64 x 8 filled strips of
the player's crew (teal) and of the enemy (orange, never pure red, which the smoke
test's outline probes count).
Icons/Status/taunt.png, blind.png, stun.png, shielded.png: the 48 x 48 icons shown
in a row over an actor for its status modifiers, each a rimmed disc with a sign:
an exclamation mark (taunt), a crossed-out eye (blind), a star of
sparks (stun) and a shield (shielded).
Icons/Actions/<name>.png: the 64 x 64 pictures of the action bar's buttons, a pale
sign with a dark edge on a transparent ground (the button tints it): walk (a
chevron), attack (a reticle), guard (a shield), heal (a cross), melee (a blade),
smoke_bomb (a puff of three clouds), charge_shot (a bolt), charge_heal (a
cross with a bolt) and use (a lever thrown in its base plate, for the Activate action;
never the walk chevron, which reads as "skip the turn").
Icons/Symbols/icon_weapon.png, icon_utility.png, icon_hat.png: the 96 x 96 sign an
empty loadout slot shows, a faint dashed frame round a plus (no item's outline, which
would read as an item carried).
Icons/Perks/<name>.png: the 64 x 64 pictures of the crew's perks in the ability menu,
an action's sign, shrunk, on a rimmed disc whose colour tells the perk's kind (warm
for attack, cool for defence, green for support, gold for rewards); "new", the
placeholder of a level not yet unlocked, is a question mark.
Needs python3-pil; the output is deterministic.
"""

import math
import pathlib

from PIL import Image, ImageDraw

ROOT = pathlib.Path(__file__).resolve().parent.parent
SYMBOLS = ROOT / "Resources" / "Bundle" / "Icons" / "Symbols"
HEALTHBAR = ROOT / "Resources" / "Bundle" / "Icons" / "Healthbar"
STATUS = ROOT / "Resources" / "Bundle" / "Icons" / "Status"
ACTIONS = ROOT / "Resources" / "Bundle" / "Icons" / "Actions"
PERKS = ROOT / "Resources" / "Bundle" / "Icons" / "Perks"

SIZE = 64
DISC = (236, 240, 244, 255)
RIM = (120, 132, 150, 255)
MARK = (48, 112, 72, 255)
BLOCKED = (210, 48, 40, 255)
BLOCKED_GROUND = (250, 236, 230, 200)
DAMAGE_FILL = (255, 236, 214, 255)
DAMAGE_EDGE = (232, 120, 72, 255)
BAR_FRAME = (18, 20, 26, 230)
BAR_EDGE = (150, 156, 170, 255)
STATUS_SIZE = 48
STATUS_RIM = (30, 34, 44, 255)
STATUS_SIGN = (28, 30, 38, 255)
STATUS_GROUNDS = {
    "taunt": (244, 160, 60, 255),
    "blind": (168, 150, 200, 255),
    "stun": (250, 220, 80, 255),
    "shielded": (110, 180, 240, 255),
}
ACTION_SIZE = 64
ACTION_SIGN = (236, 242, 250, 255)
ACTION_EDGE = (24, 28, 40, 255)
ACTION_NAMES = ["walk", "attack", "guard", "heal", "melee", "smoke_bomb", "charge_shot", "charge_heal", "use"]
BAR_FILLS = {"crew": ((64, 200, 180, 255), (150, 240, 220, 255)), "enemy": ((236, 118, 48, 255), (255, 190, 120, 255))}


def game_saved():
    image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse([2, 2, SIZE - 3, SIZE - 3], fill=DISC, outline=RIM, width=3)
    draw.line([(18, 33), (28, 44), (47, 21)], fill=MARK, width=7)
    return image


def aim_blocked():
    size = 48
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse([3, 3, size - 4, size - 4], fill=BLOCKED_GROUND, outline=BLOCKED, width=5)
    draw.line([(12, 12), (size - 13, size - 13)], fill=BLOCKED, width=6)
    return image


def damage():
    image = Image.new("RGBA", (64, 8), DAMAGE_FILL)
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 0, 63, 7], outline=DAMAGE_EDGE, width=1)
    return image


def bar_frame():
    image = Image.new("RGBA", (68, 12), BAR_FRAME)
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 0, 67, 11], outline=BAR_EDGE, width=1)
    return image


def bar_fill(fill, highlight):
    image = Image.new("RGBA", (64, 8), fill)
    draw = ImageDraw.Draw(image)
    # A lighter top row reads as a rounded strip.
    draw.line([(0, 0), (63, 0)], fill=highlight, width=2)
    return image


def status_icon(name):
    size = STATUS_SIZE
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse([2, 2, size - 3, size - 3], fill=STATUS_GROUNDS[name], outline=STATUS_RIM, width=3)
    c = size // 2
    if name == "taunt":
        draw.rectangle([c - 3, 11, c + 3, 29], fill=STATUS_SIGN)
        draw.ellipse([c - 4, 33, c + 4, 40], fill=STATUS_SIGN)
    elif name == "blind":
        draw.ellipse([10, 16, size - 11, 31], outline=STATUS_SIGN, width=3)
        draw.ellipse([c - 4, 20, c + 4, 27], fill=STATUS_SIGN)
        draw.line([(12, 36), (size - 13, 11)], fill=STATUS_SIGN, width=4)
    elif name == "stun":
        points = []
        for i in range(10):
            radius = 17 if i % 2 == 0 else 7
            angle = math.pi * i / 5 - math.pi / 2
            points.append((c + radius * math.cos(angle), c + radius * math.sin(angle)))
        draw.polygon([(round(x, 3), round(y, 3)) for x, y in points], fill=STATUS_SIGN)
    else:
        draw.polygon([(c, 10), (c + 13, 15), (c + 11, 29), (c, 38), (c - 11, 29), (c - 13, 15)], fill=STATUS_SIGN)
        draw.polygon([(c, 15), (c + 8, 18), (c + 7, 27), (c, 33)], fill=STATUS_GROUNDS[name])
    return image


def bolt(draw, dx, dy, scale):
    points = [(6, 0), (-4, 14), (2, 14), (-6, 30), (10, 10), (3, 10), (10, 0)]
    draw.polygon([(dx + x * scale, dy + y * scale) for x, y in points], fill=ACTION_SIGN, outline=ACTION_EDGE)


def plus(draw, c, arm, half):
    draw.rectangle([c - half, c - arm, c + half, c + arm], fill=ACTION_SIGN, outline=ACTION_EDGE, width=2)
    draw.rectangle([c - arm, c - half, c + arm, c + half], fill=ACTION_SIGN, outline=ACTION_EDGE, width=2)
    draw.rectangle([c - half + 2, c - half + 2, c + half - 2, c + half - 2], fill=ACTION_SIGN)


def action_icon(name):
    size = ACTION_SIZE
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    c = size // 2
    if name == "walk":
        for x in (14, 30):
            draw.polygon([(x, 14), (x + 10, 14), (x + 22, 32), (x + 10, 50), (x, 50), (x + 12, 32)],
                         fill=ACTION_SIGN, outline=ACTION_EDGE)
    elif name == "attack":
        draw.ellipse([12, 12, size - 13, size - 13], outline=ACTION_EDGE, width=8)
        draw.ellipse([14, 14, size - 15, size - 15], outline=ACTION_SIGN, width=4)
        for x0, y0, x1, y1 in ((c, 4, c, 22), (c, size - 23, c, size - 5), (4, c, 22, c), (size - 23, c, size - 5, c)):
            draw.line([(x0, y0), (x1, y1)], fill=ACTION_EDGE, width=7)
            draw.line([(x0, y0), (x1, y1)], fill=ACTION_SIGN, width=3)
        draw.ellipse([c - 3, c - 3, c + 3, c + 3], fill=ACTION_SIGN, outline=ACTION_EDGE)
    elif name == "guard":
        draw.polygon([(c, 6), (c + 22, 14), (c + 19, 38), (c, 58), (c - 19, 38), (c - 22, 14)], fill=ACTION_SIGN,
                     outline=ACTION_EDGE, width=3)
        draw.line([(c, 14), (c, 48)], fill=ACTION_EDGE, width=3)
    elif name == "heal":
        plus(draw, c, 24, 8)
    elif name == "melee":
        draw.polygon([(14, 50), (44, 10), (54, 6), (50, 16), (20, 54)], fill=ACTION_SIGN, outline=ACTION_EDGE)
        draw.line([(10, 40), (26, 56)], fill=ACTION_EDGE, width=7)
        draw.line([(10, 40), (26, 56)], fill=ACTION_SIGN, width=3)
    elif name == "smoke_bomb":
        for box in ([6, 26, 34, 54], [26, 10, 56, 40], [28, 30, 58, 58]):
            draw.ellipse(box, fill=ACTION_SIGN, outline=ACTION_EDGE, width=3)
    elif name == "charge_shot":
        bolt(draw, 16, 4, 1.8)
    elif name == "use":
        # A lever: a rounded base plate, the arm thrown to one side, a knob to grip.
        draw.line([(c, 46), (c + 14, 16)], fill=ACTION_EDGE, width=9)
        draw.line([(c, 46), (c + 14, 16)], fill=ACTION_SIGN, width=4)
        draw.ellipse([c + 6, 6, c + 24, 24], fill=ACTION_SIGN, outline=ACTION_EDGE, width=3)
        draw.rounded_rectangle([10, 42, size - 11, 56], radius=5, fill=ACTION_SIGN, outline=ACTION_EDGE, width=3)
        draw.ellipse([c - 5, 44, c + 5, 54], fill=ACTION_EDGE)
    else:
        plus(draw, c - 6, 18, 6)
        bolt(draw, 36, 26, 1.1)
    return image


PERK_GROUNDS = {
    "attack": (200, 88, 60, 255),
    "defence": (70, 110, 170, 255),
    "support": (64, 150, 100, 255),
    "reward": (200, 160, 60, 255),
    "charge": (130, 90, 190, 255),
}
# Each perk: the action sign it shows and the kind its disc's colour tells.
PERK_SIGNS = {
    "steady_hands": ("attack", "attack"),
    "last_stand_fury": ("melee", "attack"),
    "dug_in": ("guard", "defence"),
    "storm_coil": ("charge_shot", "charge"),
    "coil_mend": ("charge_heal", "charge"),
    "blindside": ("walk", "attack"),
    "keen_flank": ("walk", "reward"),
    "grit": ("guard", "support"),
    "bounty_streak": ("attack", "reward"),
    "rally_call": ("heal", "support"),
    "quick_fingers": ("charge_shot", "support"),
    "thick_hide": ("guard", "defence"),
    "blast_padding": ("smoke_bomb", "defence"),
    "spare_cell": ("charge_heal", "support"),
    "blood_thirst": ("melee", "reward"),
}
PERK_SIGN_SIZE = 42


def perk_icon(name):
    size = ACTION_SIZE
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    if name == "new":
        draw.ellipse([2, 2, size - 3, size - 3], fill=(70, 76, 92, 255), outline=STATUS_RIM, width=3)
        c = size // 2
        draw.arc([c - 12, 12, c + 12, 36], 180, 90, fill=ACTION_SIGN, width=6)
        draw.rectangle([c - 3, 33, c + 3, 42], fill=ACTION_SIGN)
        draw.ellipse([c - 4, 46, c + 4, 54], fill=ACTION_SIGN)
        return image
    sign, kind = PERK_SIGNS[name]
    draw.ellipse([2, 2, size - 3, size - 3], fill=PERK_GROUNDS[kind], outline=STATUS_RIM, width=3)
    picture = action_icon(sign).resize((PERK_SIGN_SIZE, PERK_SIGN_SIZE), Image.LANCZOS)
    offset = (size - PERK_SIGN_SIZE) // 2
    image.alpha_composite(picture, (offset, offset))
    return image


EMPTY_SLOT_SIZE = 96
EMPTY_SLOT_SIGN = (150, 170, 200, 150)


def empty_slot_icon(name):
    # An empty slot shows that it is empty and can take something: a dashed frame round a
    # plus, the same in every column. No item's outline: a faint pistol read as a pistol.
    size = EMPTY_SLOT_SIZE
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    sign = EMPTY_SLOT_SIGN
    low, high, dash, gap = 14, size - 15, 10, 6
    for start in range(low, high - dash + 1, dash + gap):
        for edge in (low, high):
            draw.line([(start, edge), (start + dash, edge)], fill=sign, width=3)
            draw.line([(edge, start), (edge, start + dash)], fill=sign, width=3)
    c = size // 2
    draw.line([(c - 14, c), (c + 14, c)], fill=sign, width=5)
    draw.line([(c, c - 14), (c, c + 14)], fill=sign, width=5)
    return image


def main():
    SYMBOLS.mkdir(parents=True, exist_ok=True)
    HEALTHBAR.mkdir(parents=True, exist_ok=True)
    game_saved().save(SYMBOLS / "game_saved.png", optimize=False)
    aim_blocked().save(SYMBOLS / "aim_blocked.png", optimize=False)
    damage().save(HEALTHBAR / "damage.png", optimize=False)
    bar_frame().save(HEALTHBAR / "empty.png", optimize=False)
    for name, (fill, highlight) in BAR_FILLS.items():
        bar_fill(fill, highlight).save(HEALTHBAR / (name + ".png"), optimize=False)
    STATUS.mkdir(parents=True, exist_ok=True)
    for name in STATUS_GROUNDS:
        status_icon(name).save(STATUS / (name + ".png"), optimize=False)
    for name in ("weapon", "utility", "hat"):
        empty_slot_icon(name).save(SYMBOLS / ("icon_" + name + ".png"), optimize=False)
    ACTIONS.mkdir(parents=True, exist_ok=True)
    for name in ACTION_NAMES:
        action_icon(name).save(ACTIONS / (name + ".png"), optimize=False)
    PERKS.mkdir(parents=True, exist_ok=True)
    for name in list(PERK_SIGNS) + ["new"]:
        perk_icon(name).save(PERKS / (name + ".png"), optimize=False)


if __name__ == "__main__":
    main()
