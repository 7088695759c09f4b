#!/usr/bin/env python3
"""Draws the input-prompt art: the glyph sets of the two device families, the
key frame drawn around a key's name, and the pieces of the indicator bar.

  UI/Buttons/buttons_mouse   mouse buttons and the wide keys as pictures, "plus"
  UI/Buttons/buttons_pad     one generic gamepad (face buttons, shoulders,
                             triggers, pad, sticks, start and back), a combined
                             picture for left and right on the pad, "plus"
  Frames/Key/key1 .. key9    the nine pieces of the key frame (corners 10 x 10)
  Textures/IndicatorBar/...  the bar's background, edge strip, separator, the
                             minimal fill and corner, the glow frame pieces
                             button1 .. button9 and the back, cross and pause
                             glyphs

Each glyph sprite holds its picture centred on the sprite's position, with a
"bounds" polygon marker around it, which gives the glyph its size. Sprite names
are input names as the bindings write them. Deterministic; run with Debian's
/usr/bin/python3 (python3-pil, fonts-dejavu-core).
"""

import pathlib
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import make_atlas  # noqa: E402
import make_spriteset  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUNDLE = ROOT / "Resources" / "Bundle"
FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

INK = (235, 240, 248, 255)
DARK = (22, 26, 34, 255)
KEY_FILL = (52, 58, 72, 255)
KEY_EDGE = (170, 180, 200, 255)


def font(size):
    return ImageFont.truetype(FONT_FILE, size)


def centred_text(draw, box, text, size, fill=INK):
    face = font(size)
    left, top, right, bottom = draw.textbbox((0, 0), text, font=face)
    x = box[0] + (box[2] - box[0] - (right - left)) / 2 - left
    y = box[1] + (box[3] - box[1] - (bottom - top)) / 2 - top
    draw.text((round(x), round(y)), text, font=face, fill=fill)


def disc(size, fill, letter):
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse((1, 1, size - 2, size - 2), fill=DARK)
    draw.ellipse((3, 3, size - 4, size - 4), fill=fill)
    centred_text(draw, (0, 0, size, size), letter, size // 2)
    return image


def key_cap(width, height, text, size=13):
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((1, 1, width - 2, height - 2), radius=6, fill=KEY_EDGE)
    draw.rounded_rectangle((3, 3, width - 4, height - 5), radius=5, fill=KEY_FILL)
    centred_text(draw, (3, 3, width - 4, height - 5), text, size)
    return image


def shoulder(text):
    image = Image.new("RGBA", (44, 30), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((1, 1, 42, 28), radius=10, fill=DARK)
    draw.rounded_rectangle((3, 3, 40, 26), radius=8, fill=(90, 96, 112, 255))
    centred_text(draw, (0, 0, 44, 30), text, 13)
    return image


def pad(directions):
    """The cross pad with the given arms ("u", "d", "l", "r") lit."""
    image = Image.new("RGBA", (40, 40), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rectangle((13, 1, 26, 38), fill=DARK)
    draw.rectangle((1, 13, 38, 26), fill=DARK)
    arms = {"u": (15, 3, 24, 14), "d": (15, 25, 24, 36), "l": (3, 15, 14, 24), "r": (25, 15, 36, 24)}
    for name, box in arms.items():
        draw.rectangle(box, fill=(240, 200, 90, 255) if name in directions else (100, 106, 120, 255))
    return image


def stick(letter, arrow):
    image = disc(40, (80, 86, 100, 255), letter)
    if arrow:
        draw = ImageDraw.Draw(image)
        tips = {"u": [(20, 0), (15, 6), (25, 6)], "d": [(20, 39), (15, 33), (25, 33)],
                "l": [(0, 20), (6, 15), (6, 25)], "r": [(39, 20), (33, 15), (33, 25)]}
        draw.polygon(tips[arrow], fill=(240, 200, 90, 255))
    return image


def mouse(button):
    image = Image.new("RGBA", (30, 40), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((1, 1, 28, 38), radius=12, fill=DARK)
    draw.rounded_rectangle((3, 3, 26, 36), radius=10, fill=(200, 205, 215, 255))
    lit = (240, 170, 60, 255)
    if button == "left":
        draw.pieslice((3, 3, 26, 30), 180, 270, fill=lit)
        draw.rectangle((3, 15, 14, 16), fill=lit)
    elif button == "right":
        draw.pieslice((3, 3, 26, 30), 270, 360, fill=lit)
        draw.rectangle((15, 15, 26, 16), fill=lit)
    draw.line((14, 3, 14, 16), fill=DARK, width=1)
    draw.line((3, 17, 26, 17), fill=DARK, width=1)
    if button == "middle":
        draw.rounded_rectangle((12, 6, 16, 14), radius=2, fill=lit)
    return image


def plus():
    image = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rectangle((6, 1, 9, 14), fill=INK)
    draw.rectangle((1, 6, 14, 9), fill=INK)
    return image


def write_glyph_set(folder, atlas, glyphs):
    """glyphs: [(sprite name, PIL image)]. A sprite is a root holding its picture
    centred on the root's position, with a "bounds" marker around it."""
    images = []
    definitions = []
    for index, (name, image) in enumerate(glyphs):
        texture = f"glyph{index:02d}"
        images.append((texture, image))
        w, h = image.size
        half_w, half_h = w / 2.0, h / 2.0
        definitions.append({"name": f"img_{texture}", "texture": texture, "offset": [-half_w, -half_h]})
        definitions.append({
            "name": name,
            "placements": [{"instance": "picture", "definition": f"img_{texture}"}],
            "markers": [{"name": "bounds", "type": "polygon",
                         "points": [[-half_w, -half_h], [half_w, -half_h], [half_w, half_h], [-half_w, half_h]]}],
        })
    out = BUNDLE / folder
    make_atlas.pack_atlas(out, atlas, images)
    (out / "atlas.lst").write_text(f"atlases:\n{atlas}\n")
    data = make_spriteset.encode({"frameRate": 30.0, "definitions": definitions})
    (out / "spriteset.dat").write_bytes(data)


def mouse_set():
    return [
        ("Mouse.Left", mouse("left")),
        ("Mouse.Right", mouse("right")),
        ("Mouse.Middle", mouse("middle")),
        ("Key.Return", key_cap(58, 32, "Enter")),
        ("Key.Escape", key_cap(44, 32, "Esc")),
        ("Key.Space", key_cap(78, 32, "Space")),
        ("Key.Tab", key_cap(44, 32, "Tab")),
        ("Key.Backspace", key_cap(52, 32, "Back", 12)),
        ("plus", plus()),
    ]


def pad_set():
    return [
        ("Gamepad.A", disc(36, (70, 160, 80, 255), "A")),
        ("Gamepad.B", disc(36, (190, 70, 60, 255), "B")),
        ("Gamepad.X", disc(36, (60, 110, 200, 255), "X")),
        ("Gamepad.Y", disc(36, (210, 180, 50, 255), "Y")),
        ("Gamepad.Start", key_cap(44, 26, "Start", 10)),
        ("Gamepad.Back", key_cap(44, 26, "Back", 10)),
        ("Gamepad.LeftShoulder", shoulder("LB")),
        ("Gamepad.RightShoulder", shoulder("RB")),
        ("Gamepad.LeftTrigger", shoulder("LT")),
        ("Gamepad.RightTrigger", shoulder("RT")),
        ("Gamepad.DpadUp", pad("u")),
        ("Gamepad.DpadDown", pad("d")),
        ("Gamepad.DpadLeft", pad("l")),
        ("Gamepad.DpadRight", pad("r")),
        ("Gamepad.DpadLeft / Gamepad.DpadRight", pad("lr")),
        ("Gamepad.DpadUp / Gamepad.DpadDown", pad("ud")),
        ("Gamepad.LeftStickUp", stick("L", "u")),
        ("Gamepad.LeftStickDown", stick("L", "d")),
        ("Gamepad.LeftStickLeft", stick("L", "l")),
        ("Gamepad.LeftStickRight", stick("L", "r")),
        ("Gamepad.LeftStick", stick("L", None)),
        ("Gamepad.RightStick", stick("R", None)),
        ("plus", plus()),
    ]


def nine_pieces(image, cut_x, cut_y):
    """The nine pieces of image cut at (cut_x[0], cut_x[1]) and (cut_y[0], cut_y[1])."""
    xs = (0, cut_x[0], cut_x[1], image.width)
    ys = (0, cut_y[0], cut_y[1], image.height)
    pieces = []
    for row in range(3):
        for col in range(3):
            pieces.append(image.crop((xs[col], ys[row], xs[col + 1], ys[row + 1])))
    return pieces


def save_pieces(base, pieces):
    path = BUNDLE / base
    path.parent.mkdir(parents=True, exist_ok=True)
    for index, piece in enumerate(pieces, start=1):
        piece.save(path.parent / f"{path.name}{index}.png", optimize=True)


def key_frame():
    image = Image.new("RGBA", (40, 40), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((0, 0, 39, 39), radius=8, fill=KEY_EDGE)
    draw.rounded_rectangle((2, 2, 37, 35), radius=6, fill=KEY_FILL)
    return nine_pieces(image, (10, 30), (10, 30))


def glow_frame():
    image = Image.new("RGBA", (96, 96), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    for step in range(16):
        alpha = 12 + step * 10
        draw.rounded_rectangle((step, step, 95 - step, 95 - step), radius=28 - step, outline=(255, 255, 255, alpha))
    draw.rectangle((16, 16, 79, 79), fill=(255, 255, 255, 180))
    # The centre is the button's inside: a faint wash, cut at 32 and 64.
    return nine_pieces(image, (32, 64), (32, 64))


def plain(size, fill):
    return Image.new("RGBA", size, fill)


def bar_textures():
    folder = BUNDLE / "Textures" / "IndicatorBar"
    folder.mkdir(parents=True, exist_ok=True)
    plain((8, 8), (14, 18, 26, 220)).save(folder / "bg.png", optimize=True)
    plain((8, 3), (150, 190, 220, 255)).save(folder / "bar_top.png", optimize=True)
    separator = Image.new("RGBA", (4, 64), (0, 0, 0, 0))
    ImageDraw.Draw(separator).rectangle((1, 8, 2, 55), fill=(110, 140, 170, 255))
    separator.save(folder / "indicatorbar_separator.png", optimize=True)
    plain((8, 64), (24, 32, 46, 230)).save(folder / "bar_bg_fill.png", optimize=True)
    corner = Image.new("RGBA", (12, 64), (0, 0, 0, 0))
    ImageDraw.Draw(corner).rounded_rectangle((0, 0, 23, 63), radius=10, fill=(24, 32, 46, 230))
    corner.save(folder / "bar_bg_corner.png", optimize=True)
    save_pieces("Textures/IndicatorBar/button", glow_frame())

    back = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    draw = ImageDraw.Draw(back)
    draw.polygon([(4, 16), (15, 5), (15, 12), (27, 12), (27, 20), (15, 20), (15, 27)], fill=INK)
    back.save(folder / "indicatorbar_button_back.png", optimize=True)
    cross = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    draw = ImageDraw.Draw(cross)
    draw.line((7, 7, 24, 24), fill=INK, width=5)
    draw.line((24, 7, 7, 24), fill=INK, width=5)
    cross.save(folder / "indicatorbar_back_cross.png", optimize=True)
    pause = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    draw = ImageDraw.Draw(pause)
    draw.rectangle((8, 6, 13, 25), fill=INK)
    draw.rectangle((18, 6, 23, 25), fill=INK)
    pause.save(folder / "indicatorbar_button_pause.png", optimize=True)


def main():
    write_glyph_set("UI/Buttons/buttons_mouse", "buttons_mouse", mouse_set())
    write_glyph_set("UI/Buttons/buttons_pad", "buttons_pad", pad_set())
    save_pieces("Frames/Key/key", key_frame())
    bar_textures()


if __name__ == "__main__":
    main()
