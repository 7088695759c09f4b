#!/usr/bin/env python3
"""Synthesises the sample music of the game data and the two looping world sounds.

Output, below Resources/Bundle/Audio (definitions name the tracks and samples
without their extensions):
  Music/sector_one.ogg       the territory's track: a slow drone with a bell
  Music/first_tension.ogg    the boarding's tension track: a pulsing low fifth
  Music/first_combat.ogg     the boarding's combat track: a fast staccato ostinato
  Music/loadout.ogg          the loadout screen: a calm rising arpeggio
  Music/mission_victory.ogg  the victory fanfare: three rising chords, played once
  Music/credits.ogg          the end credits: slow falling chords over a drone, played once
  Sounds/World/generator_hum.ogg  a shield generator's steady hum (looped)
  Sounds/World/jet_burn.ogg  a jetpack's rushing burn (looped)

Each is a few seconds of mono at 22050 Hz, encoded at the lowest Vorbis quality
with oggenc (vorbis-tools) and a fixed serial, so reruns reproduce them. The
loops are whole periods of their tones, so they join without a click.
"""

import math
import random

from make_sounds import AUDIO, encode_ogg

RATE = 22050


def tone(frequency, t):
    return math.sin(2 * math.pi * frequency * t)


def drone(seconds=4.0):
    samples = []
    for i in range(int(RATE * seconds)):
        t = i / RATE
        bell_t = t % 2.0
        bell = 0.15 * math.exp(-bell_t * 3.0) * tone(659.25, t)
        samples.append(0.2 * tone(110.0, t) + 0.1 * tone(164.81, t) + bell)
    return samples


def tension(seconds=4.0):
    samples = []
    for i in range(int(RATE * seconds)):
        t = i / RATE
        pulse = 0.5 + 0.5 * math.cos(2 * math.pi * 2.0 * t)
        samples.append(0.3 * pulse * (tone(98.0, t) + 0.6 * tone(146.83, t)) / 1.6)
    return samples


def combat(seconds=3.0):
    notes = [146.83, 146.83, 174.61, 146.83, 196.0, 146.83, 220.0, 207.65]
    step = 0.125
    samples = []
    for i in range(int(RATE * seconds)):
        t = i / RATE
        index = int(t / step)
        local = t - index * step
        frequency = notes[index % len(notes)]
        envelope = math.exp(-local * 25.0) * min(1.0, local * 400.0)
        square = 1.0 if tone(frequency, t) >= 0.0 else -1.0
        samples.append(0.18 * envelope * square + 0.1 * tone(73.42, t))
    return samples


def arpeggio(seconds=4.0):
    notes = [261.63, 329.63, 392.0, 523.25]
    step = 0.25
    samples = []
    for i in range(int(RATE * seconds)):
        t = i / RATE
        index = int(t / step)
        local = t - index * step
        envelope = math.exp(-local * 5.0) * min(1.0, local * 200.0)
        samples.append(0.3 * envelope * tone(notes[index % len(notes)], t) + 0.06 * tone(130.81, t))
    return samples


def fanfare():
    chords = [(261.63, 329.63, 392.0), (293.66, 369.99, 440.0), (392.0, 493.88, 587.33)]
    lengths = [0.35, 0.35, 1.3]
    samples = []
    for chord, seconds in zip(chords, lengths):
        count = int(RATE * seconds)
        for i in range(count):
            t = i / RATE
            envelope = min(1.0, t * 100.0) * min(1.0, (count - i) / (RATE * 0.05))
            samples.append(0.25 * envelope * sum(tone(f, t) for f in chord) / len(chord))
    return samples


def hymn():
    chords = [(220.0, 277.18, 329.63), (196.0, 246.94, 293.66), (174.61, 220.0, 261.63), (164.81, 207.65, 246.94),
              (220.0, 277.18, 329.63)]
    step = 1.2
    samples = []
    for i in range(int(RATE * step * len(chords))):
        t = i / RATE
        index = int(t / step)
        local = t - index * step
        envelope = min(1.0, local * 4.0) * math.exp(-local * 0.8)
        chord = chords[index]
        samples.append(0.22 * envelope * sum(tone(f, t) for f in chord) / len(chord) + 0.05 * tone(55.0, t))
    return samples


def hum(seconds=1.0):
    # 60 and 120 Hz fit a whole number of periods into one second.
    return [0.35 * tone(60.0, i / RATE) + 0.15 * tone(120.0, i / RATE) for i in range(int(RATE * seconds))]


def burn(seconds=1.0):
    noise = random.Random(29)
    samples = []
    smoothed = 0.0
    for i in range(int(RATE * seconds)):
        smoothed = 0.8 * smoothed + 0.2 * (noise.random() * 2.0 - 1.0)
        samples.append(0.6 * smoothed + 0.05 * tone(90.0, i / RATE))
    return samples


def main():
    encode_ogg(AUDIO / "Music" / "sector_one.ogg", RATE, 1, drone(), quality=-1)
    encode_ogg(AUDIO / "Music" / "first_tension.ogg", RATE, 1, tension(), quality=-1)
    encode_ogg(AUDIO / "Music" / "first_combat.ogg", RATE, 1, combat(), quality=-1)
    encode_ogg(AUDIO / "Music" / "loadout.ogg", RATE, 1, arpeggio(), quality=-1)
    encode_ogg(AUDIO / "Music" / "mission_victory.ogg", RATE, 1, fanfare(), quality=-1)
    encode_ogg(AUDIO / "Music" / "credits.ogg", RATE, 1, hymn(), quality=-1)
    encode_ogg(AUDIO / "Sounds" / "World" / "generator_hum.ogg", RATE, 1, hum(), quality=-1)
    encode_ogg(AUDIO / "Sounds" / "World" / "jet_burn.ogg", RATE, 1, burn(), quality=-1)


if __name__ == "__main__":
    main()
