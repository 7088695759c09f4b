#!/usr/bin/env python3
"""Synthesises the sample sound content of the game data.

Output, below Resources/Bundle/Audio (the bank itself, sounds.xml, is written
by hand and names these files without their extensions):
  Sounds/UI/click.wav        a short 16-bit mono click
  Sounds/UI/action_select.wav  two rising blips, played when an action is chosen
  Sounds/World/chime_1.ogg   two chimes a fifth apart (a shuffled cue)
  Sounds/World/chime_2.ogg
  Sounds/World/docking_impact.ogg  a ship's hull meeting the dock: a low thud
                             with a short metallic ring
  Sounds/World/land.wav      an actor's feet meeting the deck: a short dull thud
  Sounds/World/land_heavy.wav  the same from high up: lower, longer, with a rattle
  Sounds/World/engine_hum.wav  a ship's engines at the dock: a low hum whose pitch
                             rises (docking) ...
  Sounds/World/engine_fade.wav  ... or falls (undocking); the small ships' cues
                             play the same samples higher and softer
  Sounds/World/undock_clamp.wav  the docking clamps letting go: two metallic knocks
  Sounds/World/evade.wav     an actor sidestepping a blow: a short rising swish
  Sounds/UI/interaction_fail.wav  two falling blips: the thing cannot be used
  Sounds/UI/objective_complete.wav  three rising blips: an objective is done
  Sounds/UI/menu_accept.wav  a quick rising pair of blips: a menu choice is taken
  Sounds/UI/menu_back.wav    the same falling: a menu is left or a choice refused
  Sounds/UI/show_pointer.wav  three quick high blips: a quest marker appears on the map
  Sounds/UI/buy_item.wav     two bright blips a sixth apart, the second ringing on:
                             something bought or a crew member hired
  Music/theme.ogg            a few seconds of a looping stereo arpeggio

Effects and music are made with Python's wave module; the Ogg files are
encoded with oggenc (vorbis-tools) with a fixed serial, so reruns with the
same encoder reproduce them.
"""

import math
import pathlib
import struct
import subprocess
import tempfile
import wave

ROOT = pathlib.Path(__file__).resolve().parent.parent
AUDIO = ROOT / "Resources" / "Bundle" / "Audio"


def write_wav(path, rate, channels, samples):
    """samples: floats in [-1, 1], interleaved."""
    path.parent.mkdir(parents=True, exist_ok=True)
    data = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(data)


def encode_ogg(path, rate, channels, samples, quality=2):
    path.parent.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        source = pathlib.Path(folder) / "source.wav"
        write_wav(source, rate, channels, samples)
        subprocess.run(["oggenc", "-Q", "-s", "7", "-q", str(quality), "-o", str(path), str(source)], check=True)


def click(rate=22050):
    samples = []
    for i in range(int(rate * 0.06)):
        t = i / rate
        samples.append(0.6 * math.exp(-t * 90.0) * math.sin(2 * math.pi * 1800.0 * t))
    return samples


def action_select(rate=22050):
    """Two short blips a fourth apart, with soft edges so they do not click."""
    samples = []
    for frequency, seconds in ((880.0, 0.045), (1174.66, 0.07)):
        count = int(rate * seconds)
        for i in range(count):
            t = i / rate
            envelope = min(1.0, t * 600.0) * min(1.0, (count - i) / (rate * 0.01))
            tone = math.sin(2 * math.pi * frequency * t) + 0.25 * math.sin(2 * math.pi * 3 * frequency * t)
            samples.append(0.3 * envelope * tone)
        samples += [0.0] * int(rate * 0.01)
    return samples


def chime(frequency, rate=22050, seconds=0.8):
    samples = []
    for i in range(int(rate * seconds)):
        t = i / rate
        envelope = math.exp(-t * 5.0) * min(1.0, t * 400.0)
        tone = math.sin(2 * math.pi * frequency * t) + 0.3 * math.sin(2 * math.pi * 2.76 * frequency * t)
        samples.append(0.35 * envelope * tone)
    return samples


def docking_impact(rate=22050, seconds=0.9):
    """A falling low thump under a few inharmonic partials, like two hulls touching.

    The noise comes from a small fixed linear congruential generator so reruns
    write the same samples."""
    seed = 12345
    samples = []
    for i in range(int(rate * seconds)):
        t = i / rate
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise = seed / 0x3FFFFFFF - 1.0
        attack = min(1.0, t * 800.0)
        thump_frequency = 55.0 + 45.0 * math.exp(-t * 12.0)
        thump = math.exp(-t * 7.0) * math.sin(2 * math.pi * thump_frequency * t)
        ring = math.exp(-t * 4.5) * (
            0.5 * math.sin(2 * math.pi * 311.0 * t)
            + 0.35 * math.sin(2 * math.pi * 523.0 * t)
            + 0.2 * math.sin(2 * math.pi * 877.0 * t)
        )
        crunch = math.exp(-t * 40.0) * noise
        samples.append(attack * (0.55 * thump + 0.18 * ring + 0.25 * crunch))
    return samples


def landing(heavy, rate=22050):
    """A thud that drops in pitch, with a burst of noise from the fixed generator;
    the heavy one is lower and longer and rattles the deck plates."""
    seed = 777 if heavy else 333
    seconds = 0.5 if heavy else 0.22
    base = 48.0 if heavy else 80.0
    samples = []
    for i in range(int(rate * seconds)):
        t = i / rate
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise = seed / 0x3FFFFFFF - 1.0
        attack = min(1.0, t * 1000.0)
        frequency = base + base * math.exp(-t * 30.0)
        thud = math.exp(-t * (9.0 if heavy else 22.0)) * math.sin(2 * math.pi * frequency * t)
        scuff = math.exp(-t * 60.0) * noise
        rattle = 0.0
        if heavy:
            rattle = math.exp(-t * 8.0) * 0.3 * math.sin(2 * math.pi * 410.0 * t) * (0.5 + 0.5 * noise)
        samples.append(attack * (0.7 * thud + 0.2 * scuff + rattle))
    return samples


def blips(notes, rate=22050):
    """Short soft-edged tones in a row, (frequency, seconds) each, a little apart."""
    samples = []
    for frequency, seconds in notes:
        count = int(rate * seconds)
        for i in range(count):
            t = i / rate
            envelope = min(1.0, t * 600.0) * min(1.0, (count - i) / (rate * 0.01))
            samples.append(0.3 * envelope * math.sin(2 * math.pi * frequency * t))
        samples += [0.0] * int(rate * 0.02)
    return samples


def engine(rising, rate=22050, seconds=1.2):
    """A low hum with a slow beat whose pitch glides up (engines spooling) or down."""
    samples = []
    phase = 0.0
    for i in range(int(rate * seconds)):
        t = i / rate
        glide = t / seconds if rising else 1.0 - t / seconds
        frequency = 60.0 + 40.0 * glide
        phase += 2 * math.pi * frequency / rate
        envelope = min(1.0, t * 8.0) * min(1.0, (seconds - t) * 8.0)
        beat = 0.75 + 0.25 * math.sin(2 * math.pi * 3.0 * t)
        samples.append(0.4 * envelope * beat * (math.sin(phase) + 0.3 * math.sin(2 * phase)))
    return samples


def clamp_release(rate=22050):
    """Two knocks with a short ring, the second lower."""
    samples = []
    for frequency in (420.0, 300.0):
        for i in range(int(rate * 0.18)):
            t = i / rate
            samples.append(0.5 * math.exp(-t * 25.0) * min(1.0, t * 1500.0) * math.sin(2 * math.pi * frequency * t))
        samples += [0.0] * int(rate * 0.05)
    return samples


def swish(rate=22050, seconds=0.25):
    """Noise from the fixed generator, smoothed more and more lightly so it brightens,
    under a bell-shaped swell: air moving past a dodge."""
    seed = 4242
    samples = []
    smoothed = 0.0
    count = int(rate * seconds)
    for i in range(count):
        t = i / seconds / rate
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise = seed / 0x3FFFFFFF - 1.0
        smoothed += (0.05 + 0.45 * t) * (noise - smoothed)
        swell = math.sin(math.pi * t) ** 2
        samples.append(0.8 * swell * smoothed)
    return samples


def theme(rate=44100, seconds=4.0):
    """An arpeggio over A minor and F major; left and right voices a little apart."""
    notes = [220.0, 261.63, 329.63, 440.0, 174.61, 220.0, 261.63, 349.23]
    step = seconds / (2 * len(notes))
    samples = []
    for i in range(int(rate * seconds)):
        t = i / rate
        index = int(t / step)
        local = t - index * step
        frequency = notes[index % len(notes)]
        envelope = math.exp(-local * 6.0) * min(1.0, local * 200.0)
        pad = 0.08 * math.sin(2 * math.pi * 110.0 * t)
        left = 0.3 * envelope * math.sin(2 * math.pi * frequency * t) + pad
        right = 0.3 * envelope * math.sin(2 * math.pi * frequency * 1.002 * t) + pad
        samples += [left, right]
    return samples


def main():
    write_wav(AUDIO / "Sounds" / "UI" / "click.wav", 22050, 1, click())
    write_wav(AUDIO / "Sounds" / "UI" / "action_select.wav", 22050, 1, action_select())
    encode_ogg(AUDIO / "Sounds" / "World" / "chime_1.ogg", 22050, 1, chime(660.0))
    encode_ogg(AUDIO / "Sounds" / "World" / "chime_2.ogg", 22050, 1, chime(990.0))
    encode_ogg(AUDIO / "Sounds" / "World" / "docking_impact.ogg", 22050, 1, docking_impact())
    write_wav(AUDIO / "Sounds" / "World" / "land.wav", 22050, 1, landing(False))
    write_wav(AUDIO / "Sounds" / "World" / "land_heavy.wav", 22050, 1, landing(True))
    write_wav(AUDIO / "Sounds" / "World" / "engine_hum.wav", 22050, 1, engine(True))
    write_wav(AUDIO / "Sounds" / "World" / "engine_fade.wav", 22050, 1, engine(False))
    write_wav(AUDIO / "Sounds" / "World" / "undock_clamp.wav", 22050, 1, clamp_release())
    write_wav(AUDIO / "Sounds" / "World" / "evade.wav", 22050, 1, swish())
    write_wav(AUDIO / "Sounds" / "UI" / "interaction_fail.wav", 22050, 1, blips(((520.0, 0.07), (390.0, 0.1))))
    write_wav(AUDIO / "Sounds" / "UI" / "objective_complete.wav", 22050, 1,
              blips(((660.0, 0.06), (880.0, 0.06), (1320.0, 0.12))))
    write_wav(AUDIO / "Sounds" / "UI" / "menu_accept.wav", 22050, 1, blips(((740.0, 0.03), (1108.7, 0.05))))
    write_wav(AUDIO / "Sounds" / "UI" / "menu_back.wav", 22050, 1, blips(((659.3, 0.03), (440.0, 0.06))))
    encode_ogg(AUDIO / "Music" / "theme.ogg", 44100, 2, theme(), quality=0)
    write_wav(AUDIO / "Sounds" / "UI" / "show_pointer.wav", 22050, 1,
              blips(((1046.5, 0.03), (1318.5, 0.03), (1568.0, 0.07))))
    write_wav(AUDIO / "Sounds" / "UI" / "buy_item.wav", 22050, 1, blips(((1318.5, 0.04), (2217.5, 0.14))))


if __name__ == "__main__":
    main()
