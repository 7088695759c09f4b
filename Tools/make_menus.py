#!/usr/bin/env python3
"""Writes the user interface's switches, Resources/Bundle/Definitions/menus.xml.

One entry, "default", the only one the game reads. Each group of switches is a
list of (element, value) pairs under a comment saying what they decide; an
element with attributes is given as a dict. The output is deterministic, so
rerunning reproduces the committed file.
"""

import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "Resources" / "Bundle" / "Definitions" / "menus.xml"

GROUPS = [
    ("The tactics camera's zoom at rest, and whether the player may zoom.", [
        ("DefaultZoom", "1.0"),
        ("EnableZoom", "true"),
    ]),
    ("Camera panning: a drag must first stretch past the resistance (screen units), which\n"
     "shrinks while the button is held; small screens want a firmer hold.", [
        ("CameraResistance", {"Tactics": "40", "Roaming": "200", "Space": "20", "TacticsSmallScreen": "60",
                              "RoamingSmallScreen": "200", "SpaceSmallScreen": "30", "DecrementPerSecond": "50",
                              "TempOffset": "true"}),
        ("CameraPanAcceleration", "true"),
        ("AxisSnapEnabled", "true"),
        ("MouseEdgeScrolling", "true"),
    ]),
    ("The front end: an exit button on the desktop, the title logo and the button column\n"
     "side by side on wide screens, and the backdrop behind the menus.", [
        ("MainMenuExit", "true"),
        ("MenuDynamicWidth", "true"),
        ("DefaultBackdrop", "default"),
    ]),
    ("The pages the social bar's three buttons stand for; the contact screen adds the\n"
     "web site and the mail address.", [
        ("URLMicroblog", "https://example.org/quillmarch/microblog"),
        ("URLVideo", "https://example.org/quillmarch/video"),
        ("URLCommunity", "https://example.org/quillmarch/community"),
        ("URLWebsite", "https://example.org/quillmarch"),
        ("URLEmail", "crew@example.org"),
    ]),
    ("The prompt bars along the menus' bottoms: the small back and pause buttons show\n"
     "beside the labelled ones, each this wide (virtual units), the labelled ones\n"
     "padded by this much; their own fill setting stands.", [
        ("ShowSmallIndicatorButtons", "true"),
        ("IndicatorBarButtonSize", "70"),
        ("IndicatorBarButtonSizeSmallScreen", "105"),
        ("IndicatorBarDynamicButtonsPadding", "10"),
        ("IndicatorBarsForceBorders", "false"),
    ]),
    ("The in-game HUD: it fades out while the world is blocked; the action bar lies\n"
     "along the bottom with its description above it, and picking an action folds the\n"
     "objectives away; the crew name shows briefly; the covering menus (loot, loadout,\n"
     "inventory, summary, experience, buy) draw over the blurred world, not instead of it.", [
        ("FadeUiWhileFrozen", "true"),
        ("ActionsUIVertical", "false"),
        ("ActionsUIDescDynamic", "true"),
        ("SelectActionHidesObjectives", "true"),
        ("HideNameLabel", "true"),
        ("AlwaysShowIndicatorBarInteraction", "false"),
        ("LoadoutInventoryOpaque", "false"),
        ("AlwaysDrawPauseSubMenu", "false"),
        ("HideButtonsUI", "false"),
        ("ShowActionInStatusUI", "false"),
        ("RemoveBracketIndicator", "false"),
        ("TacticsBarPauseToTheLeft", "true"),
        ("TacticsBarButtonSize", "70"),
        ("TacticsBarButtonSizeSmallScreen", "105"),
        ("AlwaysShowAimGizmo", "false"),
    ]),
    ("The big map is drawn large enough to read a ship's rooms across most of its frame;\n"
     "the corner map stays small.", [
        ("MiniMapScale", "3.0"),
        ("MiniMapSmallScale", "0.5"),
    ]),
    ("The crew and item menus: the crew grid is three cells wide (four for a crew of more\n"
     "than nine) and sits centred below the title, the item grid four wide; small item\n"
     "pictures are drawn at two thirds of their size; the loadout confirmation puts\n"
     "its warning on a line of its own, and a crew slot's \"new\" marker is drawn a\n"
     "little in from the item slots' corner, the portrait frame being narrower.", [
        ("CrewInventoryGridWidth", "3"),
        ("DefaultInventoryGridWidth", "4"),
        ("TopCenterAdjustCrewMenu", "true"),
        ("UITextureScale", "0.6667"),
        ("LoadoutConfirmTextSeparated", "true"),
        ("LoadoutCrewNewIconOffset", "-20;-12"),
    ]),
    ("The options screen on the desktop: the window's rows (fullscreen, vertical sync,\n"
     "backdrop, shadows, screen edges) and the controls page are offered.", [
        ("VideoOptions", "true"),
        ("AdvancedVideoOptions", "true"),
        ("InputOptions", "true"),
    ]),
]


def element(name, value):
    if isinstance(value, dict):
        attributes = " ".join(f'{key}="{text}"' for key, text in value.items())
        return f"    <{name} {attributes}/>"
    return f"    <{name}>{value}</{name}>"


def comment(text):
    lines = text.split("\n")
    body = "\n         ".join(lines)
    return f"    <!-- {body} -->"


def main():
    out = [
        '<?xml version="1.0" encoding="utf-8"?>',
        '<!-- The user interface\'s switches; the game reads the entry named "default". -->',
        "<MenuDefinitions>",
        "  <MenuDefinition>",
        "    <Name>default</Name>",
    ]
    for text, entries in GROUPS:
        out.append(comment(text))
        out.extend(element(name, value) for name, value in entries)
    out += ["  </MenuDefinition>", "</MenuDefinitions>", ""]
    OUTPUT.write_text("\n".join(out), encoding="utf-8")


if __name__ == "__main__":
    main()
