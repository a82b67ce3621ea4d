#!/usr/bin/env python3
"""Writes the shop cards' placeholder sprites under assets/UI/shop/ (standard library only): the selection
frame, the lock, the upgrade arrow and the upgrade flash."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "UI")
CLEAR = (0, 0, 0, 0)
OUTLINE = (20, 20, 28, 255)


def png(path, w, h, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x + 0.5, y + 0.5)) for x in range(w)) for y in range(h))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    full = os.path.join(OUT, path + ".png")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


def frame(w, h, t, colour):
    return lambda x, y: colour if min(x, y, w - x, h - y) < t else CLEAR


def lock(n):
    def pixel(x, y):
        if abs(math.hypot(x - n / 2, y - n * 0.4) - n * 0.22) < n * 0.06 and y < n * 0.45:
            return (200, 200, 210, 255)
        if n * 0.2 < x < n * 0.8 and n * 0.45 < y < n * 0.9:
            return (200, 200, 210, 255)
        return CLEAR
    return pixel


def arrow(n, fill):
    def pixel(x, y):
        if y < n * 0.55 and abs(x - n / 2) < (y / (n * 0.55)) * n * 0.45:
            return fill
        if y >= n * 0.55 and abs(x - n / 2) < n * 0.18:
            return fill
        return CLEAR
    return pixel


png("shop/frame", 215, 290, frame(215, 290, 7, (250, 200, 40, 255)))
png("shop/lock", 64, 64, lock(64))
png("shop/arrow", 48, 48, arrow(48, (90, 230, 90, 255)))
png("shop/flash", 64, 64, lambda x, y: (255, 255, 200, int(200 * max(0.0, 1 - math.hypot(x - 32, y - 32) / 32))))
print("shop sprites written to", os.path.normpath(OUT))
