#!/usr/bin/env python3
"""Draws the pictures of the crew and item info cards into Resources/Bundle/.

Textures/Portraits/<persona>.png: the 240 x 240 bust of each crew member the card
shows large, on a round tinted ground: "marlow" (a captain with a peaked cap and a
beard), "crew_robot" (a boxy robot head with an antenna and a visor) and "drifter"
(a hooded wanderer with a scarf).
Textures/Portraits/<persona>_icon.png: the same bust at 64 x 64, the small image
the inventory shows for the carrier of an item.
Textures/InfoPortraits/PlaceHolders/character.png and emptyslot.png: the 240 x 240
cards of an empty crew place (a grey silhouette) and of an empty item slot (a
dashed frame with a plus).
Textures/InfoPortraits/Items/<item>.png: the 200 x 200 pictures of the sample
weapons, utilities, treasure and hats, each a simple object on a transparent ground.
Icons/Attributes/hitpoints.png, movement.png, ranged.png, melee.png: the 40 x 40
badges of the crew card's attribute row (a heart, a boot-like arrow, a reticle and
a blade).
Needs python3-pil; the output is deterministic.
"""

import pathlib

from PIL import Image, ImageDraw

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUNDLE = ROOT / "Resources" / "Bundle"
PORTRAITS = BUNDLE / "Textures" / "Portraits"
PLACEHOLDERS = BUNDLE / "Textures" / "InfoPortraits" / "PlaceHolders"
ITEMS = BUNDLE / "Textures" / "InfoPortraits" / "Items"
ATTRIBUTES = BUNDLE / "Icons" / "Attributes"

SIZE = 240
OUTLINE = (30, 32, 40, 255)


def ground(draw, colour):
    draw.ellipse([8, 8, SIZE - 9, SIZE - 9], fill=colour, outline=OUTLINE, width=4)


def shoulders(draw, colour):
    draw.chord([30, 170, 210, 330], 180, 360, fill=colour, outline=OUTLINE, width=4)


def draw_marlow():
    image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    ground(draw, (92, 132, 178, 255))
    shoulders(draw, (40, 56, 96, 255))
    draw.rectangle([108, 150, 132, 178], fill=(226, 184, 150, 255), outline=OUTLINE, width=3)
    draw.ellipse([72, 62, 168, 166], fill=(236, 196, 160, 255), outline=OUTLINE, width=4)
    draw.chord([76, 110, 164, 184], 0, 180, fill=(120, 84, 56, 255), outline=OUTLINE, width=3)
    draw.ellipse([96, 100, 108, 112], fill=OUTLINE)
    draw.ellipse([132, 100, 144, 112], fill=OUTLINE)
    draw.rectangle([64, 54, 176, 76], fill=(28, 36, 64, 255), outline=OUTLINE, width=3)
    draw.chord([78, 24, 162, 84], 180, 360, fill=(28, 36, 64, 255), outline=OUTLINE, width=3)
    draw.rectangle([110, 40, 130, 52], fill=(230, 196, 80, 255))
    return image


def draw_robot():
    image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    ground(draw, (120, 170, 150, 255))
    shoulders(draw, (150, 156, 166, 255))
    draw.rectangle([104, 148, 136, 176], fill=(110, 116, 126, 255), outline=OUTLINE, width=3)
    draw.line([120, 30, 120, 62], fill=OUTLINE, width=5)
    draw.ellipse([110, 20, 130, 40], fill=(240, 90, 70, 255), outline=OUTLINE, width=3)
    draw.rounded_rectangle([66, 60, 174, 158], radius=16, fill=(196, 202, 212, 255), outline=OUTLINE, width=4)
    draw.rounded_rectangle([80, 88, 160, 118], radius=10, fill=(40, 200, 230, 255), outline=OUTLINE, width=3)
    for x in (92, 108, 124, 140):
        draw.rectangle([x, 132, x + 8, 144], fill=OUTLINE)
    return image


def draw_drifter():
    image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    ground(draw, (196, 150, 96, 255))
    shoulders(draw, (96, 76, 60, 255))
    draw.pieslice([56, 40, 184, 196], 180, 360, fill=(120, 96, 70, 255), outline=OUTLINE, width=4)
    draw.rectangle([56, 116, 184, 170], fill=(120, 96, 70, 255))
    draw.ellipse([82, 70, 158, 160], fill=(214, 170, 130, 255), outline=OUTLINE, width=4)
    draw.ellipse([100, 104, 110, 114], fill=OUTLINE)
    draw.ellipse([130, 104, 140, 114], fill=OUTLINE)
    draw.rectangle([70, 146, 170, 174], fill=(176, 56, 48, 255), outline=OUTLINE, width=3)
    return image


def draw_character_placeholder():
    image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    ground(draw, (70, 74, 84, 255))
    shoulders(draw, (120, 124, 134, 255))
    draw.ellipse([76, 60, 164, 160], fill=(120, 124, 134, 255), outline=OUTLINE, width=4)
    return image


def draw_empty_slot():
    image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    for start in range(24, SIZE - 40, 24):
        for a, b in (((start, 24), (start + 12, 24)), ((start, SIZE - 25), (start + 12, SIZE - 25)),
                     ((24, start), (24, start + 12)), ((SIZE - 25, start), (SIZE - 25, start + 12))):
            draw.line([a, b], fill=(150, 156, 170, 255), width=4)
    draw.rectangle([112, 80, 128, 160], fill=(150, 156, 170, 255))
    draw.rectangle([80, 112, 160, 128], fill=(150, 156, 170, 255))
    return image


def draw_item(kind, colour):
    size = 200
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    if kind == "gun":
        draw.rectangle([30, 70, 170, 100], fill=colour, outline=OUTLINE, width=4)
        draw.polygon([(50, 100), (80, 100), (70, 160), (40, 160)], fill=colour, outline=OUTLINE)
        draw.rectangle([150, 76, 186, 94], fill=(80, 84, 96, 255), outline=OUTLINE, width=3)
    elif kind == "scatter":
        draw.rectangle([20, 76, 176, 108], fill=colour, outline=OUTLINE, width=4)
        draw.rectangle([170, 66, 190, 118], fill=(80, 84, 96, 255), outline=OUTLINE, width=3)
        draw.polygon([(30, 108), (70, 108), (56, 170), (16, 170)], fill=(120, 84, 56, 255), outline=OUTLINE)
    elif kind == "rifle":
        draw.rectangle([10, 84, 190, 106], fill=colour, outline=OUTLINE, width=4)
        draw.rectangle([70, 64, 120, 84], fill=(80, 84, 96, 255), outline=OUTLINE, width=3)
        draw.polygon([(20, 106), (60, 106), (50, 150), (14, 150)], fill=colour, outline=OUTLINE)
    elif kind == "launcher":
        draw.rounded_rectangle([16, 70, 184, 120], radius=20, fill=colour, outline=OUTLINE, width=4)
        draw.ellipse([150, 74, 192, 116], fill=(60, 60, 70, 255), outline=OUTLINE, width=3)
        draw.rectangle([70, 120, 96, 160], fill=colour, outline=OUTLINE, width=3)
    elif kind == "vest":
        draw.polygon([(60, 30), (140, 30), (170, 70), (160, 176), (40, 176), (30, 70)], fill=colour, outline=OUTLINE)
        draw.polygon([(80, 30), (120, 30), (100, 80)], fill=(0, 0, 0, 0), outline=OUTLINE)
        for y in (100, 130):
            draw.line([(50, y), (150, y)], fill=OUTLINE, width=4)
    elif kind == "boots":
        draw.polygon([(50, 40), (100, 40), (100, 140), (170, 140), (170, 176), (50, 176)], fill=colour, outline=OUTLINE)
        draw.line([(50, 150), (170, 150)], fill=OUTLINE, width=4)
    elif kind == "compass":
        draw.ellipse([30, 30, 170, 170], fill=colour, outline=OUTLINE, width=5)
        draw.ellipse([50, 50, 150, 150], fill=(240, 236, 220, 255), outline=OUTLINE, width=3)
        draw.polygon([(100, 56), (112, 100), (100, 144), (88, 100)], fill=(200, 50, 40, 255), outline=OUTLINE)
    elif kind == "certificate":
        draw.rectangle([30, 40, 170, 160], fill=(244, 236, 210, 255), outline=OUTLINE, width=4)
        for y in (70, 94, 118):
            draw.line([(50, y), (150, y)], fill=(120, 110, 90, 255), width=4)
        draw.ellipse([120, 120, 160, 160], fill=colour, outline=OUTLINE, width=3)
    elif kind == "tin":
        draw.rounded_rectangle([40, 60, 160, 160], radius=14, fill=colour, outline=OUTLINE, width=4)
        draw.ellipse([40, 44, 160, 80], fill=(210, 214, 220, 255), outline=OUTLINE, width=4)
    elif kind == "cap":
        draw.chord([40, 50, 160, 170], 180, 360, fill=colour, outline=OUTLINE, width=4)
        draw.rectangle([30, 108, 176, 124], fill=colour, outline=OUTLINE, width=4)
    elif kind == "bowler":
        draw.chord([56, 40, 144, 160], 180, 360, fill=colour, outline=OUTLINE, width=4)
        draw.ellipse([24, 96, 176, 126], fill=colour, outline=OUTLINE, width=4)
        draw.rectangle([58, 90, 142, 100], fill=(180, 40, 40, 255))
    return image


def draw_attribute(kind):
    size = 40
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    if kind == "hitpoints":
        draw.ellipse([4, 6, 22, 24], fill=(220, 60, 60, 255))
        draw.ellipse([18, 6, 36, 24], fill=(220, 60, 60, 255))
        draw.polygon([(5, 18), (35, 18), (20, 36)], fill=(220, 60, 60, 255))
    elif kind == "movement":
        draw.polygon([(4, 14), (22, 14), (22, 6), (36, 20), (22, 34), (22, 26), (4, 26)], fill=(90, 190, 120, 255))
    elif kind == "ranged":
        draw.ellipse([6, 6, 34, 34], outline=(240, 200, 80, 255), width=4)
        draw.line([(20, 2), (20, 38)], fill=(240, 200, 80, 255), width=3)
        draw.line([(2, 20), (38, 20)], fill=(240, 200, 80, 255), width=3)
    elif kind == "melee":
        draw.polygon([(30, 4), (36, 10), (14, 32), (8, 26)], fill=(200, 210, 230, 255))
        draw.line([(6, 22), (18, 34)], fill=(150, 110, 70, 255), width=5)
    return image


PERSONAS = {"marlow": draw_marlow, "crew_robot": draw_robot, "drifter": draw_drifter}
ITEM_LOOKS = {
    "gun_plain": ("gun", (150, 156, 170, 255)),
    "gun_scatter": ("scatter", (170, 140, 110, 255)),
    "gun_rapid": ("rifle", (110, 130, 160, 255)),
    "launcher_shell": ("launcher", (110, 150, 100, 255)),
    "rivet_gun": ("gun", (190, 150, 80, 255)),
    "padded_vest": ("vest", (120, 140, 110, 255)),
    "spring_boots": ("boots", (150, 100, 80, 255)),
    "brass_compass": ("compass", (200, 160, 70, 255)),
    "treasure_completion_certificate": ("certificate", (200, 60, 60, 255)),
    "ration_tin": ("tin", (170, 176, 186, 255)),
    "Crew_Cap": ("cap", (60, 80, 140, 255)),
    "Bar_Bowler": ("bowler", (50, 50, 56, 255)),
}


def main():
    for folder in (PORTRAITS, PLACEHOLDERS, ITEMS, ATTRIBUTES):
        folder.mkdir(parents=True, exist_ok=True)
    for name, draw in PERSONAS.items():
        bust = draw()
        bust.save(PORTRAITS / f"{name}.png")
        bust.resize((64, 64), Image.LANCZOS).save(PORTRAITS / f"{name}_icon.png")
    draw_character_placeholder().save(PLACEHOLDERS / "character.png")
    draw_empty_slot().save(PLACEHOLDERS / "emptyslot.png")
    for name, (kind, colour) in ITEM_LOOKS.items():
        draw_item(kind, colour).save(ITEMS / f"{name}.png")
    for kind in ("hitpoints", "movement", "ranged", "melee"):
        draw_attribute(kind).save(ATTRIBUTES / f"{kind}.png")


if __name__ == "__main__":
    main()
