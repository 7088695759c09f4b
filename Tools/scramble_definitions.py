#!/usr/bin/env python3
"""Makes the scrambled definition files (".dat") of the bundle from their plain XML sources.

Every Tools/Content/<name>.xml becomes Resources/Bundle/Definitions/<name>.dat. The step is
its own inverse and must stay in line with the game's reader (ScrambleDefinitionBytes):
a multiply-with-carry generator seeded with z = CRC-32 of the output file's name (no
folders) XOR SEED_XOR and w = SECOND_WORD; every byte is XORed with the low 8 bits of the
generator's next 32-bit value.

Usage: python3 Tools/scramble_definitions.py [--check]
  --check  only compare the committed files with what would be written; exit 1 on a difference.
"""

import pathlib
import sys
import zlib

SEED_XOR = 0x7A3C5E91
SECOND_WORD = 0x1F2E3D4C

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCES = ROOT / "Tools" / "Content"
TARGET = ROOT / "Resources" / "Bundle" / "Definitions"


def scramble(data: bytes, file_name: str) -> bytes:
    z = (zlib.crc32(file_name.encode("utf-8")) ^ SEED_XOR) & 0xFFFFFFFF
    w = SECOND_WORD
    out = bytearray(data)
    for i in range(len(out)):
        w = (36969 * (w & 0xFFFF) + (w >> 16)) & 0xFFFFFFFF
        z = (18000 * (z & 0xFFFF) + (z >> 16)) & 0xFFFFFFFF
        value = ((w << 16) + z) & 0xFFFFFFFF
        out[i] ^= value & 0xFF
    return bytes(out)


def main() -> int:
    check = "--check" in sys.argv[1:]
    differences = 0
    for source in sorted(SOURCES.glob("*.xml")):
        name = source.stem + ".dat"
        scrambled = scramble(source.read_bytes(), name)
        target = TARGET / name
        if check:
            if not target.exists() or target.read_bytes() != scrambled:
                print(f"out of date: {target.relative_to(ROOT)}")
                differences += 1
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(scrambled)
        print(f"wrote {target.relative_to(ROOT)} ({len(scrambled)} bytes)")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
