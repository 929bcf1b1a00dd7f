#!/usr/bin/env python3
"""Writes the seed inputs of metafile_fuzzer into corpus/: small WMF, EMF and BMP files that
between them use most record kinds the player understands. Run it again after changing it."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus")


def dib(width, height, bits=24, rows=None):
    """A packed bottom-up DIB of a colour ramp (24-bit) or a 2-colour 1-bit pattern."""
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, 0, 2835, 2835, 0, 0)
    palette = b""
    if bits == 1:
        palette = struct.pack("<II", 0x000000FF, 0x0000FF00)
    stride = ((width * bits + 31) // 32) * 4
    data = bytearray()
    for y in range(height):
        row = bytearray(stride)
        for x in range(width):
            if bits == 24:
                row[3 * x:3 * x + 3] = bytes([x * 40 % 256, y * 60 % 256, 128])
            elif bits == 1 and (x + y) % 2:
                row[x // 8] |= 0x80 >> (x % 8)
        data += row
    return header + palette + bytes(data)


def wmf_record(function, params=b""):
    if len(params) % 2:
        params += b"\0"
    return struct.pack("<IH", 3 + len(params) // 2, function) + params


def words(*values):
    return struct.pack("<" + "h" * len(values), *values)


def placeable_wmf(records, box=(0, 0, 1000, 800), inch=1000, objects=8):
    body = b"".join(records) + wmf_record(0)
    size_words = (18 + len(body)) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, size_words, objects, 64, 0)
    key = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, *box, inch, 0)
    checksum = 0
    for (w,) in struct.iter_unpack("<H", key):
        checksum ^= w
    return key + struct.pack("<H", checksum) + header + body


def plain_wmf(records, objects=8):
    body = b"".join(records) + wmf_record(0)
    size_words = (18 + len(body)) // 2
    return struct.pack("<HHHIHIH", 1, 9, 0x0300, size_words, objects, 64, 0) + body


def emf_record(kind, params=b""):
    while len(params) % 4:
        params += b"\0"
    return struct.pack("<II", kind, 8 + len(params)) + params


def emf(records, frame=(0, 0, 5291, 4233)):
    body = b"".join(records) + emf_record(14, struct.pack("<III", 0, 16, 20))
    header_params = struct.pack("<iiii", 0, 0, 199, 159) + struct.pack("<iiii", *frame)
    header_params += struct.pack("<IIIIHHIIIii ii", 0x464D4520, 0x10000, 0, 0, 0, 0, 0, 0, 0,
                                 1920, 1080, 508, 286)
    header = emf_record(1, header_params)
    total = len(header) + len(body)
    records_count = 1 + len(records) + 1
    header = header[:48] + struct.pack("<II", total, records_count) + header[56:]
    return header + body


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    red_brush = wmf_record(0x02FC, struct.pack("<HIH", 0, 0x0000FF, 0))
    pen = wmf_record(0x02FA, struct.pack("<HhhI", 1, 3, 0, 0x00FF00))
    font = wmf_record(0x02FB, words(-40, 0, 0, 0, 700) + bytes([0, 1, 0, 0, 0, 0, 0, 0]) +
                      b"Arial".ljust(32, b"\0"))
    write("shapes.wmf", placeable_wmf([
        wmf_record(0x020B, words(0, 0)), wmf_record(0x020C, words(800, 1000)),
        red_brush, wmf_record(0x012D, words(0)), pen, wmf_record(0x012D, words(1)),
        wmf_record(0x041B, words(400, 500, 100, 100)),
        wmf_record(0x0418, words(700, 900, 450, 550)),
        wmf_record(0x061C, words(50, 50, 780, 300, 600, 20)),
        wmf_record(0x0817, words(10, 990, 10, 600, 300, 990, 10, 600)),
        wmf_record(0x081A, words(700, 10, 700, 200, 790, 300, 500, 10)),
        wmf_record(0x0830, words(600, 10, 600, 200, 790, 400, 500, 200)),
        wmf_record(0x0324, words(3, 10, 10, 200, 10, 100, 200)),
        wmf_record(0x0325, words(4, 0, 0, 1000, 800, 0, 800, 1000, 0)),
        wmf_record(0x0538, words(2, 3, 4, 500, 500, 600, 500, 550, 600,
                                 700, 700, 800, 700, 800, 790, 700, 790)),
        wmf_record(0x0214, words(50, 50)), wmf_record(0x0213, words(750, 950)),
        wmf_record(0x001E), wmf_record(0x0416, words(400, 500, 0, 0)),
        wmf_record(0x041B, words(800, 1000, 0, 0)), wmf_record(0x0127, words(-1)),
        font, wmf_record(0x012D, words(2)), wmf_record(0x0209, struct.pack("<I", 0x800000)),
        wmf_record(0x0521, words(5) + b"Hello\0" + words(300, 100)),
        wmf_record(0x0A32, words(500, 100, 3, 4) + words(0, 0, 900, 600) + b"abc\0" +
                   words(30, 30, 30)),
        wmf_record(0x061D, struct.pack("<I", 0x00F00021) + words(50, 50, 10, 10)),
        wmf_record(0x041F, struct.pack("<I", 0xFF00FF) + words(5, 5)),
        wmf_record(0x01F0, words(0)),
    ]))
    picture = dib(4, 3)
    write("bitmaps.wmf", placeable_wmf([
        wmf_record(0x0F43, struct.pack("<I", 0x00CC0020) + words(0, 3, 4, 0, 0, 400, 500, 50, 50) +
                   picture),
        wmf_record(0x0B41, struct.pack("<I", 0x00CC0020) + words(3, 4, 0, 0, 300, 300, 450, 550) +
                   picture),
        wmf_record(0x0940, struct.pack("<I", 0x008800C6) + words(0, 0, 3, 4, 700, 10) + picture),
        wmf_record(0x0D33, words(0, 3, 0, 0, 0, 3, 4, 10, 900) + picture),
        wmf_record(0x0142, words(5, 0) + dib(8, 8, 1)), wmf_record(0x012D, words(0)),
        wmf_record(0x041B, words(790, 990, 600, 600)),
    ]))
    write("window.wmf", plain_wmf([
        wmf_record(0x020B, words(-100, -50)), wmf_record(0x020C, words(200, 300)),
        red_brush, wmf_record(0x012D, words(0)),
        wmf_record(0x0418, words(100, 150, -50, -100)),
    ]))

    def rect(l, t, r, b):
        return struct.pack("<iiii", l, t, r, b)

    bounds = rect(0, 0, 199, 159)
    picture_info = picture[:40]
    picture_bits = picture[40:]
    stretch = struct.pack("<iiiiii", 10, 10, 0, 0, 4, 3)
    stretch += struct.pack("<IIII", 80, 40, 120, len(picture_bits))
    stretch += struct.pack("<IIii", 0, 0x00CC0020, 60, 45)
    write("drawing.emf", emf([
        emf_record(39, struct.pack("<IIII", 1, 0, 0x00FF0000, 0)),
        emf_record(37, struct.pack("<I", 1)),
        emf_record(38, struct.pack("<IIiiI", 2, 0, 4, 0, 0x000000FF)),
        emf_record(37, struct.pack("<I", 2)),
        emf_record(86, bounds + struct.pack("<I", 3) + words(10, 10, 150, 20, 80, 140)),
        emf_record(43, rect(20, 20, 60, 60)),
        emf_record(42, rect(100, 80, 190, 150)),
        emf_record(44, rect(5, 100, 95, 155) + struct.pack("<ii", 20, 20)),
        emf_record(47, rect(120, 10, 190, 70) + struct.pack("<iiii", 190, 40, 155, 10)),
        emf_record(85, bounds + struct.pack("<I", 4) + words(0, 150, 60, 0, 140, 300, 199, 0)),
        emf_record(91, bounds + struct.pack("<IIII", 2, 6, 3, 3) +
                   words(0, 0, 30, 0, 15, 30, 100, 100, 130, 100, 115, 130)),
        emf_record(33), emf_record(30, rect(0, 0, 100, 80)),
        emf_record(17, struct.pack("<I", 8)),
        emf_record(9, struct.pack("<ii", 100, 100)), emf_record(11, struct.pack("<ii", 200, 160)),
        emf_record(43, rect(0, 0, 100, 100)), emf_record(34, struct.pack("<i", -1)),
        emf_record(35, struct.pack("<ffffff", 0.7, 0.7, -0.7, 0.7, 100, 20)),
        emf_record(43, rect(0, 0, 30, 30)),
        emf_record(36, struct.pack("<ffffffI", 1, 0, 0, 1, 0, 0, 1)),
        emf_record(59), emf_record(27, struct.pack("<ii", 10, 150)),
        emf_record(54, struct.pack("<ii", 60, 120)),
        emf_record(88, bounds + struct.pack("<I", 3) + words(80, 100, 100, 150, 130, 140)),
        emf_record(61), emf_record(60), emf_record(63, bounds),
        emf_record(81, bounds + stretch + picture_info + picture_bits),
        emf_record(82, struct.pack("<Iiiiiiiiiii", 3, -20, 0, 450, 0, 400, 0, 0, 0, 0, 0)[:32] +
                   bytes([1, 0, 0, 0, 0, 0, 0, 0]) + "Arial".encode("utf-16-le").ljust(64, b"\0")),
        emf_record(37, struct.pack("<I", 3)),
        emf_record(84, bounds + struct.pack("<Iff", 1, 1, 1) +
                   struct.pack("<iiIII", 20, 100, 2, 76, 0) + rect(0, 0, 0, 0) +
                   struct.pack("<I", 80) + "Hi".encode("utf-16-le") + struct.pack("<ii", 12, 12)),
        emf_record(75, struct.pack("<II", 48, 5) + struct.pack("<IIII", 32, 1, 1, 16) +
                   rect(0, 0, 50, 50) + rect(0, 0, 50, 50)),
        emf_record(43, rect(0, 0, 199, 159)),
        emf_record(75, struct.pack("<II", 0, 5)),
        emf_record(40, struct.pack("<I", 1)),
        emf_record(37, struct.pack("<I", 0x80000005)),
        emf_record(200, b"unknown record"),
    ]))
    rle = struct.pack("<IiiHHIIiiII", 40, 8, 4, 1, 8, 1, 0, 0, 0, 2, 0)
    rle += struct.pack("<II", 0x000000FF, 0x00FF0000)
    rle += bytes([8, 1, 0, 0, 4, 0, 0, 2, 2, 1, 0, 3, 1, 0, 1, 0, 0, 1])
    write("rle8.bmp", b"BM" + struct.pack("<IHHI", 14 + len(rle), 0, 0, 14 + 48) + rle)


if __name__ == "__main__":
    main()
