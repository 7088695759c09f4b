#!/usr/bin/env python3
"""Writes the seed files of the pack and ".z" fuzz targets.

Run from anywhere; output goes to Tests/Fuzz/corpus/ZipReaderFuzz and
Tests/Fuzz/corpus/ZDecodeFuzz below the repository root. The seeds are tiny
and deterministic (fixed timestamps), so rerunning reproduces them byte for byte.
"""

import io
import pathlib
import struct
import zipfile
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
STAMP = (2020, 1, 1, 0, 0, 0)


def pack(files, comment=b""):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name, data, method in files:
            info = zipfile.ZipInfo(name, STAMP)
            info.compress_type = method
            archive.writestr(info, data)
        archive.comment = comment
    return buffer.getvalue()


def z_file(data, declared=None):
    size = len(data) if declared is None else declared
    return struct.pack("<I", size) + zlib.compress(data, 9)


def write(folder, name, data):
    path = ROOT / "Tests" / "Fuzz" / "corpus" / folder / name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def main():
    text = b"<Definitions><Item name=\"a\"/></Definitions>\n" * 4
    write("ZipReaderFuzz", "stored", pack([("a.txt", b"alpha", zipfile.ZIP_STORED)]))
    write("ZipReaderFuzz", "deflated", pack([("Data/x.xml", text, zipfile.ZIP_DEFLATED)]))
    write("ZipReaderFuzz", "mixed", pack([
        ("Folder/", b"", zipfile.ZIP_STORED),
        ("Folder/b.bin", bytes(range(64)), zipfile.ZIP_STORED),
        ("Folder/c.xml.z", z_file(text), zipfile.ZIP_DEFLATED),
        ("empty", b"", zipfile.ZIP_DEFLATED),
    ]))
    write("ZipReaderFuzz", "empty", pack([]))
    write("ZipReaderFuzz", "comment", pack([("a.txt", b"alpha", zipfile.ZIP_STORED)], b"note"))

    write("ZDecodeFuzz", "text", z_file(text))
    write("ZDecodeFuzz", "empty", z_file(b""))
    write("ZDecodeFuzz", "binary", z_file(bytes(range(256)) * 2))
    write("ZDecodeFuzz", "short", z_file(b"abc")[:8])
    write("ZDecodeFuzz", "wrongsize", z_file(text, len(text) + 1))


if __name__ == "__main__":
    main()
