#!/usr/bin/env python3
"""Writes the small files that once cost minutes into tests/data/, where every fuzz target's corpus is seeded
from: a progressive JPEG of empty scans, each a pass over the whole picture, and a metafile of rectangles
that each cover its whole canvas. Run it again after changing it; the files it makes are committed."""

import struct
import sys
from pathlib import Path


def empty_scans(width, height, scans):
    """A grey progressive JPEG whose first scan is written again and again, with no data: ten bytes each."""
    out = b"\xff\xd8"
    out += b"\xff\xdb\x00\x43\x00" + b"\x01" * 64
    out += b"\xff\xc2\x00\x0b\x08" + struct.pack(">HH", height, width) + b"\x01\x01\x11\x00"
    out += b"\xff\xc4\x00\x14\x00\x01" + b"\x00" * 15 + b"\x00"
    out += b"\xff\xda\x00\x08\x01\x01\x00\x00\x00\x00" * scans
    return out + b"\xff\xd9"


def record(function, *params):
    return struct.pack("<IH", 3 + len(params), function) + struct.pack("<%dh" % len(params), *params)


def full_canvas_rectangles(side, count):
    """A placeable metafile of side x side pixels (96 units an inch) with `count` rectangles over all of it."""
    header = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, side, side, 96, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", header):
        checksum ^= word
    records = record(0x020B, 0, 0) + record(0x020C, side, side)  # window origin and extent
    records += record(0x041B, side, side, 0, 0) * count  # bottom, right, top, left
    records += record(0x0000)  # end of file
    words = (18 + len(records)) // 2
    meta = struct.pack("<HHHIHIH", 1, 9, 0x0300, words, 0, 7, 0)
    return header + struct.pack("<H", checksum) + meta + records


def main():
    data = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "tests" / "data")
    (data / "bomb_scans.jpg").write_bytes(empty_scans(16384, 8192, 10000))
    # Within the megapixel the rows target decodes, so that it meets the scans' limit too.
    (data / "bomb_scans_small.jpg").write_bytes(empty_scans(1024, 1024, 2000))
    (data / "bomb_records.wmf").write_bytes(full_canvas_rectangles(8192, 10000))


if __name__ == "__main__":
    main()
