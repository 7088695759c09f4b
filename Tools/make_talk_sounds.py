#!/usr/bin/env python3
"""Writes the talk sounds of the speaking characters: the short syllable the talk box
plays as a speaker's text types out. Deterministic: rerunning reproduces the committed
files. Run with Debian's /usr/bin/python3.
"""

import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_sounds import AUDIO, write_wav  # noqa: E402


def syllable(base, formant, seconds, buzz, rate=22050):
    """A voiced blip: a low tone with a formant above it and soft edges; buzz adds the
    square edge of a machine voice."""
    samples = []
    count = int(rate * seconds)
    for i in range(count):
        t = i / rate
        envelope = min(1.0, t * 400.0) * min(1.0, (count - i) / (rate * 0.015))
        glide = base * (1.0 - 0.15 * i / count)
        tone = math.sin(2 * math.pi * glide * t) + 0.45 * math.sin(2 * math.pi * formant * t)
        if buzz:
            tone = 0.6 * tone + 0.4 * (1.0 if math.sin(2 * math.pi * glide * t) >= 0.0 else -1.0)
        samples.append(0.22 * envelope * tone)
    return samples


def main():
    talk = AUDIO / "Sounds" / "Talk"
    # The captain: a warm low voice.
    write_wav(talk / "talk_marlow.wav", 22050, 1, syllable(180.0, 720.0, 0.07, False))
    # The crew robot: higher and buzzing.
    write_wav(talk / "talk_robot.wav", 22050, 1, syllable(330.0, 1320.0, 0.05, True))


if __name__ == "__main__":
    main()
