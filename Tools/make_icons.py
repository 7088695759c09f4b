#!/usr/bin/env python3
"""Draws the game's stand-alone icons into Resources/Bundle/Icons/.

Icons/Symbols/game_saved.png: the 64 x 64 symbol the game shows spinning in a
corner after an autosave, a white disc with a dark check mark on a transparent
ground.
Icons/Symbols/aim_blocked.png: the 48 x 48 sign shown at an actor's muzzle when
its shot is blocked, a red ring crossed by a bar on a pale disc.
Icons/Healthbar/damage.png: the 64 x 8 strip a health bar shows over the hit
points just lost, light with a warm edge.
Needs python3-pil; the output is deterministic.
"""

import pathlib

from PIL import Image, ImageDraw

ROOT = pathlib.Path(__file__).resolve().parent.parent
SYMBOLS = ROOT / "Resources" / "Bundle" / "Icons" / "Symbols"
HEALTHBAR = ROOT / "Resources" / "Bundle" / "Icons" / "Healthbar"

SIZE = 64
DISC = (236, 240, 244, 255)
RIM = (120, 132, 150, 255)
MARK = (48, 112, 72, 255)
BLOCKED = (210, 48, 40, 255)
BLOCKED_GROUND = (250, 236, 230, 200)
DAMAGE_FILL = (255, 236, 214, 255)
DAMAGE_EDGE = (232, 120, 72, 255)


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


def main():
    SYMBOLS.mkdir(parents=True, exist_ok=True)
    HEALTHBAR.mkdir(parents=True, exist_ok=True)
    game_saved().save(SYMBOLS / "game_saved.png", optimize=False)
    aim_blocked().save(SYMBOLS / "aim_blocked.png", optimize=False)
    damage().save(HEALTHBAR / "damage.png", optimize=False)


if __name__ == "__main__":
    main()
