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
Needs python3-pil; the output is deterministic.
"""

import math
import pathlib

from PIL import Image, ImageDraw

ROOT = pathlib.Path(__file__).resolve().parent.parent
SYMBOLS = ROOT / "Resources" / "Bundle" / "Icons" / "Symbols"
HEALTHBAR = ROOT / "Resources" / "Bundle" / "Icons" / "Healthbar"
STATUS = ROOT / "Resources" / "Bundle" / "Icons" / "Status"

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


if __name__ == "__main__":
    main()
