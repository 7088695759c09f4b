#!/usr/bin/env python3
"""Writes the audio test fixtures and the seeds of the audio fuzz targets.

Output, below the repository root:
  Tests/Fixtures/Audio/            small Ogg Vorbis files for the decoder tests
  Tests/Fuzz/corpus/WavReaderFuzz  WAV seeds
  Tests/Fuzz/corpus/OggReaderFuzz  Ogg Vorbis seeds
  Tests/Fuzz/corpus/SoundBankFuzz  sound-bank seeds

Tones are synthesised with Python's wave module and encoded with oggenc
(vorbis-tools) with a fixed stream serial, so a rerun with the same encoder
gives the same bytes. Needs oggenc on the PATH.
"""

import math
import pathlib
import struct
import subprocess
import tempfile
import wave

ROOT = pathlib.Path(__file__).resolve().parent.parent
FIXTURES = ROOT / "Tests" / "Fixtures" / "Audio"
CORPUS = ROOT / "Tests" / "Fuzz" / "corpus"


def tone_frames(rate, seconds, channels, frequency=440.0, amplitude=0.4):
    """16-bit little-endian interleaved frames; channel c is pitched up by c fifths."""
    frames = bytearray()
    for i in range(int(rate * seconds)):
        for c in range(channels):
            f = frequency * (1.5 ** c)
            frames += struct.pack("<h", int(amplitude * 32767 * math.sin(2 * math.pi * f * i / rate)))
    return bytes(frames)


def wav_bytes(rate, channels, sample_width, frames):
    with tempfile.NamedTemporaryFile(suffix=".wav") as temp:
        with wave.open(temp.name, "wb") as out:
            out.setnchannels(channels)
            out.setsampwidth(sample_width)
            out.setframerate(rate)
            out.writeframes(frames)
        return pathlib.Path(temp.name).read_bytes()


def encode_ogg(path, rate, seconds, channels, quality=0):
    path.parent.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        source = pathlib.Path(folder) / "tone.wav"
        source.write_bytes(wav_bytes(rate, channels, 2, tone_frames(rate, seconds, channels)))
        subprocess.run(["oggenc", "-Q", "-s", "20240", "-q", str(quality), "-o", str(path), str(source)],
                       check=True)


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def main():
    # Decoder fixtures: lengths are whole numbers of frames so the tests can
    # compare data sizes exactly.
    encode_ogg(FIXTURES / "mono_22050.ogg", 22050, 1.0, 1)
    encode_ogg(FIXTURES / "stereo_44100.ogg", 44100, 0.5, 2)
    encode_ogg(FIXTURES / "three_channels.ogg", 22050, 0.2, 3)

    # WAV reader seeds: 16-bit mono, 8-bit stereo, an 18-byte format chunk.
    write(CORPUS / "WavReaderFuzz" / "mono16.wav", wav_bytes(8000, 1, 2, tone_frames(8000, 0.01, 1)))
    stereo8 = bytes(128 + (i % 64) for i in range(160))
    write(CORPUS / "WavReaderFuzz" / "stereo8.wav", wav_bytes(8000, 2, 1, stereo8))
    pcm = tone_frames(8000, 0.005, 1)
    extended = (b"RIFF" + struct.pack("<I", 38 + len(pcm)) + b"WAVE" + b"fmt " +
                struct.pack("<IHHIIHHH", 18, 1, 1, 8000, 16000, 2, 16, 0) +
                b"data" + struct.pack("<I", len(pcm)) + pcm)
    write(CORPUS / "WavReaderFuzz" / "format18.wav", extended)

    # Ogg reader seeds: one short stream per channel layout.
    encode_ogg(CORPUS / "OggReaderFuzz" / "mono.ogg", 8000, 0.05, 1)
    encode_ogg(CORPUS / "OggReaderFuzz" / "stereo.ogg", 8000, 0.05, 2)

    # Sound-bank seeds.
    write(CORPUS / "SoundBankFuzz" / "bank.xml", b"""<SoundBank>
  <Groups>
    <Group><Name>UI</Name><MaxSimultaneousSounds>2</MaxSimultaneousSounds><SoundsAreInterruptible>1</SoundsAreInterruptible></Group>
    <Group><Name>World</Name><MaxSimultaneousSounds>-3</MaxSimultaneousSounds><SoundsAreInterruptible>false</SoundsAreInterruptible></Group>
  </Groups>
  <AudioCues>
    <Cue Name="click" Group="UI" Volume="0.5-1.0" Pitch="2-1" Dir="UI"/>
    <Cue Name="steps" Group="World" SampleSelectionMethod="shuffle" Dir="World">
      <Sample File="step_1" Volume="0.5"/>
      <Sample File="step_2" Pitch="-0.5"/>
    </Cue>
  </AudioCues>
</SoundBank>
""")
    write(CORPUS / "SoundBankFuzz" / "duplicate_group.xml", b"""<Bank>
  <Groups><G><Name>UI</Name><MaxSimultaneousSounds>1</MaxSimultaneousSounds><SoundsAreInterruptible>t</SoundsAreInterruptible></G></Groups>
  <AudioCues><C Name="a" Group="UI" File="a.wav"/><C Name="b" Group="Missing"/></AudioCues>
</Bank>
""")


if __name__ == "__main__":
    main()
