#!/usr/bin/env python3
"""Writes the seed inputs of psd_fuzzer into corpus/: two small four-channel RGB documents, one
with raw planes and one with PackBits rows. Run it again after changing it."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus")


def header(channels, width, height, compression):
    return (b"8BPS" + struct.pack(">H6xHIIHH", 1, channels, height, width, 8, 3)
            + struct.pack(">III", 0, 0, 0) + struct.pack(">H", compression))


def main():
    os.makedirs(OUT, exist_ok=True)
    w, h = 8, 4
    raw = header(4, w, h, 0) + b"".join(bytes([v]) * (w * h) for v in (0x20, 0x80, 0xC0, 0x7F))
    with open(os.path.join(OUT, "raw4.psd"), "wb") as f:
        f.write(raw)
    # Each row: a repeat of 8 (-7 as a signed count) of one value.
    rows = b"".join(bytes([0xF9, v]) for v in [0x10] * h + [0x50] * h + [0x90] * h + [0xFF] * h)
    rle = header(4, w, h, 1) + struct.pack(">" + "H" * (4 * h), *([2] * (4 * h))) + rows
    with open(os.path.join(OUT, "packbits4.psd"), "wb") as f:
        f.write(rle)


if __name__ == "__main__":
    main()
