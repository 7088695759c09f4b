#!/usr/bin/env python3
"""Writes the second sample language, Resources/Bundle/Language/pseudo.csv: every
English text with its vowels accented, so a switch of language shows on every
screen and texts that never pass through the tables stand out.

The English tables are read as the game reads them (english.csv, then the
english_*.csv files sorted by name; the first text of a key wins). Placeholders
("%1%"), inline tags ("{color ...}", "{image ...}") and escapes ("\\n") are kept
as they are. Deterministic: rerunning reproduces the committed file. Run with
Debian's /usr/bin/python3.
"""

import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
LANGUAGE = ROOT / "Resources" / "Bundle" / "Language"
ACCENTS = str.maketrans("aeiouyAEIOUY", "áéíöüÿÁÉÍÖÜÝ")


def english_tables():
    return [LANGUAGE / "english.csv"] + sorted(LANGUAGE.glob("english_*.csv"))


def accent(text):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "{":
            end = text.find("}", i)
        elif c == "%":
            end = text.find("%", i + 1)
        elif c == "\\":
            end = i + 1
        else:
            out.append(c.translate(ACCENTS))
            i += 1
            continue
        end = len(text) - 1 if end < 0 else end
        out.append(text[i:end + 1])
        i = end + 1
    return "".join(out)


def main():
    seen = {}
    for path in english_tables():
        for line in path.read_text(encoding="utf-8").splitlines():
            if not line or line.startswith("#") or "\t" not in line:
                continue
            key, text = line.split("\t", 1)
            seen.setdefault(key, text)
    lines = ["# Accented English, made by Tools/make_languages.py from the English tables: do not edit."]
    lines += [key + "\t" + accent(text) for key, text in seen.items()]
    (LANGUAGE / "pseudo.csv").write_text("\n".join(lines) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
