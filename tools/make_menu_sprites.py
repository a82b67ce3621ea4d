#!/usr/bin/env python3
"""Writes the menus' placeholder sprites under assets/UI/ (standard library only): the game-over and start
screens' panels, buttons, bar and icons, the settings switch, and the rank badges "xunzhang/rankN_xz_qvx".

Kept apart from make_ui_sprites.py only while that script is being reworked; fold it in afterwards."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "UI")
CLEAR = (0, 0, 0, 0)
OUTLINE = (20, 20, 28, 255)
GOLD, GREEN, BLUE, RED = (250, 190, 40, 255), (70, 200, 90, 255), (60, 140, 240, 255), (230, 60, 60, 255)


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


def border(path, px):
    """Nine-slice borders beside the picture, so panels and buttons keep their corners at any size."""
    with open(os.path.join(OUT, path + ".sprite.json"), "w") as f:
        f.write('{"border": [%d, %d, %d, %d]}\n' % (px, px, px, px))


def rounded(w, h, r, fill, edge=OUTLINE, t=3):
    """A rounded rectangle with an outline."""
    def pixel(x, y):
        qx, qy = abs(x - w / 2) - (w / 2 - r), abs(y - h / 2) - (h / 2 - r)
        d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
        return CLEAR if d > 0 else (edge if d > -t else fill)
    return pixel


def disc(n, fill, edge=OUTLINE, t=3):
    c = n / 2
    def pixel(x, y):
        d = math.hypot(x - c, y - c) - (c - 1)
        return CLEAR if d > 0 else (edge if d > -t else fill)
    return pixel


def diamond(n, fill):
    c = n / 2
    def pixel(x, y):
        d = abs(x - c) + abs(y - c) - c * 0.92
        return CLEAR if d > 0 else (OUTLINE if d > -4 else fill)
    return pixel


def star(n, fill):
    c = n / 2
    def pixel(x, y):
        a = math.atan2(y - c, x - c)
        r = c * (0.5 + 0.46 * abs(math.cos(2.5 * a + math.pi / 2)))
        d = math.hypot(x - c, y - c) - r
        return CLEAR if d > 0 else (OUTLINE if d > -4 else fill)
    return pixel


def play(n):
    def pixel(x, y):
        inside = n * 0.28 <= x <= n * 0.8 and abs(y - n / 2) <= (n * 0.8 - x) * 0.62
        return (255, 255, 255, 255) if inside else CLEAR
    return pixel


def gear(n):
    c = n / 2
    def pixel(x, y):
        a = math.atan2(y - c, x - c)
        r = c * (0.78 if math.cos(8 * a) > 0.2 else 0.62)
        d = math.hypot(x - c, y - c)
        return (235, 235, 235, 255) if c * 0.26 < d <= r else CLEAR
    return pixel


def shield(n, fill):
    def pixel(x, y):
        top = y < n * 0.55 and n * 0.12 <= x <= n * 0.88 and y >= n * 0.08
        tip = y >= n * 0.55 and abs(x - n / 2) <= (n * 0.95 - y) * 0.95
        return fill if top or tip else CLEAR
    return pixel


def badge(k):
    """Rank k of 20: a shield from bronze through silver to gold, with k's stripes."""
    t = (k - 1) / 19
    fill = (int(170 + 80 * t), int(110 + 100 * t), int(70 + 20 * (1 - t)), 255)
    inner = shield(96, fill)
    edge = shield(96, OUTLINE)
    stripes = min(k, 5)
    def pixel(x, y):
        if inner(x, y) != CLEAR and inner(x - 4, y) != CLEAR and inner(x + 4, y) != CLEAR and inner(x, y + 5) != CLEAR:
            band = 30 <= y < 30 + 9 * stripes and (int(y) - 30) % 9 < 5 and 30 <= x < 66
            return (255, 255, 255, 255) if band else fill
        return edge(x, y)
    return pixel


png("menu/panel", 64, 64, rounded(64, 64, 14, (22, 28, 40, 230), (90, 100, 120, 255)))
png("menu/dim", 8, 8, lambda x, y: (0, 0, 0, 170))
png("menu/button_green", 96, 48, rounded(96, 48, 16, GREEN))
png("menu/button_orange", 96, 48, rounded(96, 48, 16, (240, 160, 30, 255)))
png("menu/button_blue", 96, 48, rounded(96, 48, 16, BLUE))
png("menu/button_grey", 96, 48, rounded(96, 48, 16, (110, 110, 120, 255)))
png("menu/bar_back", 128, 24, rounded(128, 24, 10, (30, 30, 30, 220), (10, 10, 10, 255), 2))
png("menu/bar_fill", 128, 24, rounded(128, 24, 10, (90, 200, 250, 255), (40, 120, 170, 255), 2))
png("menu/coin", 48, 48, disc(48, GOLD))
png("menu/currency", 48, 48, diamond(48, (80, 200, 255, 255)))
png("menu/video", 48, 48, play(48))
png("menu/star", 160, 160, star(160, GOLD))
png("menu/switch_back", 128, 64, rounded(128, 64, 30, (60, 60, 70, 255)))
png("menu/knob", 56, 56, disc(56, (255, 255, 255, 255)))
png("menu/gear", 64, 64, gear(64))
png("menu/shield", 64, 64, shield(64, (235, 235, 235, 255)))
png("menu/cell", 150, 130, rounded(150, 130, 16, (40, 50, 70, 220), (120, 130, 150, 255)))
png("menu/wifi", 96, 96, lambda x, y: RED if abs(math.hypot(x - 48, y - 80) - 50) < 5 or
    abs(math.hypot(x - 48, y - 80) - 30) < 5 or math.hypot(x - 48, y - 80) < 9 else CLEAR)
for path, px in (("menu/panel", 18), ("menu/button_green", 18), ("menu/button_orange", 18), ("menu/button_blue", 18),
                 ("menu/button_grey", 18), ("menu/bar_back", 11), ("menu/cell", 18), ("menu/switch_back", 31)):
    border(path, px)
for k in range(1, 21):
    png("xunzhang/rank%d_xz_qvx" % k, 96, 96, badge(k))
print("menu sprites written to", os.path.normpath(OUT))
