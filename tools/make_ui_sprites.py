#!/usr/bin/env python3
"""Writes the battle HUD's placeholder sprites under assets/UI/ (standard library only)."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "UI")


def png(path, w, h, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    full = os.path.join(OUT, path + ".png")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


def solid(rgba):
    return lambda x, y: rgba


def frame(rgba, w, h, t=4):
    return lambda x, y: rgba if x < t or y < t or x >= w - t or y >= h - t else (0, 0, 0, 0)


def ring(rgba, n, r0, r1):
    c = (n - 1) / 2
    return lambda x, y: rgba if r0 <= math.hypot(x - c, y - c) <= r1 else (0, 0, 0, 0)


def arrow(x, y, n=64):
    # An upward triangle: the arrow points along its local up.
    half = (n - y) / 2 if y > 8 else 0
    return (255, 210, 40, 255) if abs(x - n / 2) < half / 1.2 else (0, 0, 0, 0)


RED, GREEN, BLUE, GOLD = (230, 60, 60, 255), (70, 200, 90, 255), (60, 140, 240, 255), (250, 190, 40, 255)
png("aim", 64, 64, ring((255, 255, 255, 255), 64, 22, 26))
png("aim_marker", 16, 48, solid((255, 255, 255, 230)))
png("hp_back", 128, 16, solid((30, 30, 30, 200)))
png("hp_trail", 128, 16, solid((250, 250, 250, 255)))
png("hp_red", 128, 16, solid(RED))
png("hp_green", 128, 16, solid(GREEN))
png("hp_blue", 128, 16, solid(BLUE))
png("kuang_red", 64, 64, frame(RED, 64, 64))
png("kuang_green", 64, 64, frame(GREEN, 64, 64))
png("kuang_blue", 64, 64, frame(BLUE, 64, 64))
png("kuang_boss", 64, 64, frame(GOLD, 64, 64, 6))
png("arrow", 64, 64, arrow)
png("boom", 48, 48, ring(RED, 48, 0, 22))
png("time", 48, 48, ring(GOLD, 48, 16, 22))
png("hostage", 48, 48, ring(BLUE, 48, 0, 22))
png("panel", 32, 32, solid((20, 24, 32, 210)))
png("button", 64, 32, solid((240, 160, 30, 255)))
png("hand", 64, 64, ring((255, 255, 255, 255), 64, 0, 20))
png("ruler", 16, 64, solid((255, 255, 255, 120)))
png("game/game_62_qvx", 64, 64, solid((120, 120, 120, 255)))
png("game/game_63_qvx", 64, 64, solid((240, 240, 240, 255)))
for name in ("btn_helper_01a", "btn_helper_02a", "btn_helper_03a"):
    png("ability/" + name, 96, 96, ring(GOLD, 96, 0, 44))
for name in ("btn_bar_001e", "btn_bar_001f", "btn_bar_001g"):
    png("ability/" + name, 160, 24, solid(GOLD))
