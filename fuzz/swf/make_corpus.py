#!/usr/bin/env python3
"""Writes the seed inputs of swf_fuzzer into corpus/: small plain, zlib and LZMA-headed movies of
several versions. Run it again after changing it."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus")


def tag(code, body=b""):
    if len(body) < 0x3F:
        return struct.pack("<H", code << 6 | len(body)) + body
    return struct.pack("<HI", code << 6 | 0x3F, len(body)) + body


def movie(version, frames, signature=b"F", as3=False, stop=False):
    rect = bytes([0x50, 0x00, 0x0C, 0x80, 0x00, 0x96, 0x00, 0x00, 0x00])[:9]  # 5-bit fields
    body = rect + struct.pack("<BBH", 0, 12, frames)
    if version >= 8:
        body += tag(69, struct.pack("<I", 0x08 if as3 else 0))
    body += tag(9, b"\x00\x00\x00")
    for f in range(frames):
        if stop and f == frames - 1:
            body += tag(12, b"\x07\x00")
        body += tag(1)
    body += tag(0)
    if signature == b"C":
        payload = zlib.compress(body)
    elif signature == b"Z":
        payload = struct.pack("<I", len(body)) + b"\x5d\x00\x00\x10\x00" + body
    else:
        payload = body
    return signature + b"WS" + bytes([version]) + struct.pack("<I", 8 + len(body)) + payload


def main():
    os.makedirs(OUT, exist_ok=True)
    seeds = {
        "v6_loop.swf": movie(6, 4),
        "v7_stop.swf": movie(7, 3, stop=True),
        "v8_loop.swf": movie(8, 5),
        "v10_zlib.swf": movie(10, 3, b"C"),
        "v9_as3.swf": movie(9, 2, as3=True),
        "v3_one.swf": movie(3, 1),
        "v13_lzma.swf": movie(13, 2, b"Z"),
    }
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
