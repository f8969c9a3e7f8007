#!/usr/bin/env python3
"""Writes the small hand-made BMP files that the reader must load or refuse
without harm, into tests/graphics/bmp_files/ and, as the fuzzer's seeds, into
fuzz/corpus/bmp_fuzz/. The file name says what the reader should do."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
top = os.path.dirname(os.path.dirname(here))


def bmp(width, height, pixels, bpp=32, info_size=40, offset=54, file_size=None, magic=b"BM", compression=0):
    info = struct.pack("<IiiHHIIiiII", info_size, width, height, 1, bpp, compression, len(pixels), 0, 0, 0, 0)
    info += b"\0" * (info_size - 40)
    body = info + b"\0" * (offset - 14 - len(info)) + pixels
    if file_size is None:
        file_size = 14 + len(body)
    return magic + struct.pack("<IHHI", file_size & 0xFFFFFFFF, 0, 0, offset) + body


def pix(n, seed=1):
    out = bytearray()
    for i in range(n):
        a = (seed * 37 + i * 53) % 256
        out += bytes([a // 3, a // 2, a, a])  # premultiplied: colour never above alpha
    return bytes(out)


files = {
    "load_2x2.bmp": bmp(2, 2, pix(4)),
    "refuse_0x0.bmp": bmp(0, 0, b""),
    "refuse_0x2147483647.bmp": bmp(0, 0x7FFFFFFF, b""),
    "refuse_rle8.bmp": bmp(2, 2, pix(4), compression=1),
    "refuse_bitfields.bmp": bmp(2, 2, pix(4), compression=3),
    "load_bottom_up_3x2.bmp": bmp(3, 2, pix(6, 2)),
    "load_lying_file_size.bmp": bmp(2, 1, pix(2), file_size=0xFFFFFFFF),
    "load_trailing_bytes.bmp": bmp(1, 1, pix(1)) + b"extra",
    "refuse_top_down.bmp": bmp(2, -2, pix(4)),
    "refuse_negative_width.bmp": bmp(-2, 2, pix(4)),
    "refuse_truncated_header.bmp": bmp(2, 2, pix(4))[:30],
    "refuse_truncated_pixels.bmp": bmp(4, 4, pix(16))[:54 + 40],
    "refuse_lying_size.bmp": bmp(1000, 1000, pix(4)),
    "refuse_huge.bmp": bmp(0x7FFFFFFF, 0x7FFFFFFF, pix(4)),
    "refuse_24bit.bmp": bmp(2, 2, bytes(16), bpp=24),
    "refuse_8bit.bmp": bmp(4, 1, bytes(4), bpp=8),
    "refuse_v5_header.bmp": bmp(2, 2, pix(4), info_size=124, offset=138),
    "refuse_magic_mb.bmp": bmp(2, 2, pix(4), magic=b"MB"),
    "refuse_empty.bmp": b"",
}

for folder in (os.path.join(here, "bmp_files"), os.path.join(top, "fuzz", "corpus", "bmp_fuzz")):
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
