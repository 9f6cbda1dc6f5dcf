#!/usr/bin/env python3
"""Writes the small test sprites of this folder (solid 16 x 16 PNGs) with the standard library."""
import struct
import zlib
from pathlib import Path


def png(path: Path, rgba: tuple, size: int = 16) -> None:
    raw = b"".join(b"\x00" + bytes(rgba) * size for _ in range(size))

    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                     chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


here = Path(__file__).parent
png(here / "dot.png", (240, 90, 100, 255))
png(here / "dot_other.png", (90, 140, 240, 255))
