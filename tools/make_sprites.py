#!/usr/bin/env python3
"""Writes every sprite and picture under assets/UI/ (standard library only: zlib and struct).

Three families, each with its own drawing helpers and palette:
- the game's pictures (HUD, units, weapons, shells, shop words): drawn on a small canvas with soft
  (anti-aliased) edges, outlines and letters from a 5 x 7 pixel font, so icons stay readable at the sizes
  the HUD and menus show them;
- the menus' placeholders: the game-over and start screens' panels, buttons, bar and icons, the settings
  switch, and the rank badges "xunzhang/rankN_xz_qvx", with nine-slice borders beside them;
- the shop cards' frame, lock, upgrade arrow and flash (assets/UI/shop/).

    tools/make_sprites.py [game|menus|shop]   (all when none is named)"""
import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "UI")


def game_sprites():
    # ---------------------------------------------------------------- canvas


    class Canvas:
        def __init__(self, w, h, fill=(0, 0, 0, 0)):
            self.w, self.h = w, h
            self.px = [list(fill) for _ in range(w * h)]

        def blend(self, x, y, rgba, cover):
            if cover <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
                return
            a = rgba[3] / 255.0 * min(1.0, cover)
            p = self.px[y * self.w + x]
            out_a = a + p[3] / 255.0 * (1 - a)
            if out_a <= 0:
                return
            for i in range(3):
                p[i] = (rgba[i] * a + p[i] * (p[3] / 255.0) * (1 - a)) / out_a
            p[3] = out_a * 255.0

        def shape(self, sdf, rgba, box=None):
            """Fills where the signed distance (pixels, negative inside) is below zero, with a one-pixel soft edge."""
            x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
            for y in range(max(0, int(y0) - 1), min(self.h, int(y1) + 2)):
                for x in range(max(0, int(x0) - 1), min(self.w, int(x1) + 2)):
                    d = sdf(x + 0.5, y + 0.5)
                    if d < 0.5:
                        self.blend(x, y, rgba, 0.5 - d)

        def circle(self, cx, cy, r, rgba, outline=None, width=2):
            if outline:
                self.shape(lambda x, y: math.hypot(x - cx, y - cy) - r, outline, (cx - r, cy - r, cx + r, cy + r))
                r -= width
            self.shape(lambda x, y: math.hypot(x - cx, y - cy) - r, rgba, (cx - r, cy - r, cx + r, cy + r))

        def ring(self, cx, cy, r0, r1, rgba):
            self.shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - (r0 + r1) / 2) - (r1 - r0) / 2, rgba,
                       (cx - r1, cy - r1, cx + r1, cy + r1))

        def rrect(self, x0, y0, x1, y1, r, rgba, outline=None, width=2):
            def sdf(rr, a0, b0, a1, b1):
                def f(x, y):
                    qx = abs(x - (a0 + a1) / 2) - ((a1 - a0) / 2 - rr)
                    qy = abs(y - (b0 + b1) / 2) - ((b1 - b0) / 2 - rr)
                    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - rr
                return f
            if outline:
                outer = sdf(r, x0, y0, x1, y1)
                box = (x0, y0, x1, y1)
                x0, y0, x1, y1, r = x0 + width, y0 + width, x1 - width, y1 - width, max(0, r - width)
                if rgba[3] < 255:
                    # A see-through fill must not show the outline under it: the outline is a frame then.
                    inner = sdf(r, x0, y0, x1, y1)
                    self.shape(lambda x, y: max(outer(x, y), -inner(x, y)), outline, box)
                else:
                    self.shape(outer, outline, box)
            self.shape(sdf(r, x0, y0, x1, y1), rgba, (x0, y0, x1, y1))

        def poly(self, pts, rgba):
            def sdf(x, y):
                return polygon_distance(pts, x, y)
            xs, ys = [p[0] for p in pts], [p[1] for p in pts]
            self.shape(sdf, rgba, (min(xs), min(ys), max(xs), max(ys)))

        def line(self, ax, ay, bx, by, width, rgba):
            def sdf(x, y):
                ex, ey = bx - ax, by - ay
                t = max(0, min(1, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey or 1)))
                return math.hypot(x - ax - ex * t, y - ay - ey * t) - width / 2
            self.shape(sdf, rgba, (min(ax, bx) - width, min(ay, by) - width, max(ax, bx) + width, max(ay, by) + width))

        def text(self, s, cx, cy, scale, rgba, shadow=(0, 0, 0, 160)):
            """Centred block letters from the 5 x 7 font; y grows downwards as in the picture."""
            w = len(s) * 6 * scale - scale
            x0, y0 = cx - w / 2, cy - 3.5 * scale
            for pass_rgba, off in ((shadow, max(1, scale // 2)), (rgba, 0)):
                if not pass_rgba:
                    continue
                for i, ch in enumerate(s.upper()):
                    rows = FONT.get(ch, FONT["?"])
                    for ry, row in enumerate(rows):
                        for rx, bit in enumerate(row):
                            if bit == "#":
                                px, py = x0 + (i * 6 + rx) * scale + off, y0 + ry * scale + off
                                self.rrect(px, py, px + scale, py + scale, 0, pass_rgba)

        def save(self, path):
            # PNG rows run top-down, which is how the canvas is drawn.
            rows = b"".join(b"\x00" + bytes(max(0, min(255, int(round(c)))) for p in self.px[y * self.w:(y + 1) * self.w]
                                               for c in p) for y in range(self.h))

            def chunk(kind, data):
                c = kind + data
                return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
            data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
            data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
            full = os.path.join(OUT, path + ".png")
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as f:
                f.write(data)


    FONT = {}
    _GLYPHS = """
    A .###. #...# #...# ##### #...# #...# #...#
    B ####. #...# #...# ####. #...# #...# ####.
    C .###. #...# #.... #.... #.... #...# .###.
    D ####. #...# #...# #...# #...# #...# ####.
    E ##### #.... #.... ####. #.... #.... #####
    F ##### #.... #.... ####. #.... #.... #....
    G .###. #...# #.... #.### #...# #...# .####
    H #...# #...# #...# ##### #...# #...# #...#
    I .###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.
    J ..### ...#. ...#. ...#. ...#. #..#. .##..
    K #...# #..#. #.#.. ##... #.#.. #..#. #...#
    L #.... #.... #.... #.... #.... #.... #####
    M #...# ##.## #.#.# #.#.# #...# #...# #...#
    N #...# ##..# #.#.# #..## #...# #...# #...#
    O .###. #...# #...# #...# #...# #...# .###.
    P ####. #...# #...# ####. #.... #.... #....
    Q .###. #...# #...# #...# #.#.# #..#. .##.#
    R ####. #...# #...# ####. #.#.. #..#. #...#
    S .#### #.... #.... .###. ....# ....# ####.
    T ##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..
    U #...# #...# #...# #...# #...# #...# .###.
    V #...# #...# #...# #...# #...# .#.#. ..#..
    W #...# #...# #...# #.#.# #.#.# ##.## #...#
    X #...# #...# .#.#. ..#.. .#.#. #...# #...#
    Y #...# #...# .#.#. ..#.. ..#.. ..#.. ..#..
    Z ##### ....# ...#. ..#.. .#... #.... #####
    0 .###. #...# #..## #.#.# ##..# #...# .###.
    1 ..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.
    2 .###. #...# ....# ...#. ..#.. .#... #####
    3 ####. ....# ....# .###. ....# ....# ####.
    4 ...#. ..##. .#.#. #..#. ##### ...#. ...#.
    5 ##### #.... ####. ....# ....# #...# .###.
    6 .###. #.... #.... ####. #...# #...# .###.
    7 ##### ....# ...#. ..#.. .#... .#... .#...
    8 .###. #...# #...# .###. #...# #...# .###.
    9 .###. #...# #...# .#### ....# ....# .###.
    + ..... ..#.. ..#.. ##### ..#.. ..#.. .....
    - ..... ..... ..... ##### ..... ..... .....
    x ..... #...# .#.#. ..#.. .#.#. #...# .....
    ! ..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#..
    ? .###. #...# ....# ...#. ..#.. ..... ..#..
    . ..... ..... ..... ..... ..... ..... ..#..
    """
    for _line in _GLYPHS.strip().splitlines():
        _parts = _line.split()
        FONT[_parts[0]] = _parts[1:]
    FONT[" "] = ["....."] * 7

    # ---------------------------------------------------------------- palette and pieces

    WHITE, BLACK, CLEAR = (255, 255, 255, 255), (0, 0, 0, 255), (0, 0, 0, 0)
    RED, GREEN, BLUE, GOLD = (230, 60, 60, 255), (70, 200, 90, 255), (60, 140, 240, 255), (250, 190, 40, 255)
    OUTLINE, DARK, STEEL, OLIVE, TAN = (25, 25, 30, 255), (40, 44, 52, 255), (120, 128, 138, 255), (96, 110, 52, 255), (205, 170, 115, 255)


    def shade(c, k):
        return tuple(max(0, min(255, int(v * k))) for v in c[:3]) + (c[3],)


    def badge_bg(c, n, color, ring_color=OUTLINE):
        c.circle(n / 2, n / 2, n / 2 - 1, color, outline=ring_color, width=max(2, n // 24))
        c.circle(n / 2, n / 2 - n * 0.06, n * 0.36, shade(color, 1.15))


    def plane(c, cx, cy, s, color, kind="fighter"):
        """A plane seen from above, nose up."""
        c.poly([(cx, cy - s), (cx + s * 0.12, cy - s * 0.6), (cx + s * 0.12, cy + s * 0.7), (cx - s * 0.12, cy + s * 0.7),
                (cx - s * 0.12, cy - s * 0.6)], color)
        span = 0.95 if kind == "bomber" else 0.75
        c.poly([(cx - s * span, cy + s * 0.1), (cx, cy - s * 0.35), (cx + s * span, cy + s * 0.1), (cx + s * span, cy + s * 0.25),
                (cx, cy), (cx - s * span, cy + s * 0.25)], color)
        c.poly([(cx - s * 0.38, cy + s * 0.85), (cx, cy + s * 0.55), (cx + s * 0.38, cy + s * 0.85), (cx, cy + s * 0.72)], color)


    def rocket_icon(c, cx, cy, s, color):
        c.rrect(cx - s * 0.16, cy - s * 0.55, cx + s * 0.16, cy + s * 0.6, s * 0.14, color, outline=OUTLINE)
        c.poly([(cx - s * 0.16, cy - s * 0.5), (cx, cy - s * 0.95), (cx + s * 0.16, cy - s * 0.5)], RED)
        for side in (-1, 1):
            c.poly([(cx + side * s * 0.16, cy + s * 0.2), (cx + side * s * 0.42, cy + s * 0.62), (cx + side * s * 0.16, cy + s * 0.6)], RED)
        c.circle(cx, cy + s * 0.82, s * 0.14, GOLD)


    def tank_icon(c, cx, cy, s, color):
        c.rrect(cx - s * 0.8, cy + s * 0.05, cx + s * 0.8, cy + s * 0.5, s * 0.2, DARK, outline=OUTLINE)
        for k in range(5):
            c.circle(cx - s * 0.6 + k * s * 0.3, cy + s * 0.28, s * 0.12, STEEL)
        c.rrect(cx - s * 0.7, cy - s * 0.25, cx + s * 0.7, cy + s * 0.1, s * 0.08, color, outline=OUTLINE)
        c.rrect(cx - s * 0.35, cy - s * 0.55, cx + s * 0.3, cy - s * 0.2, s * 0.12, shade(color, 1.15), outline=OUTLINE)
        c.line(cx + s * 0.25, cy - s * 0.4, cx + s * 0.95, cy - s * 0.5, s * 0.12, OUTLINE)


    def soldier_icon(c, cx, cy, s, color, band=RED):
        c.circle(cx, cy - s * 0.55, s * 0.26, (240, 200, 160, 255), outline=OUTLINE)
        c.poly([(cx - s * 0.3, cy - s * 0.62), (cx, cy - s * 0.9), (cx + s * 0.3, cy - s * 0.62)], band)
        c.rrect(cx - s * 0.38, cy - s * 0.25, cx + s * 0.38, cy + s * 0.55, s * 0.18, color, outline=OUTLINE)
        c.rrect(cx - s * 0.3, cy + s * 0.5, cx - s * 0.06, cy + s * 0.95, s * 0.08, DARK)
        c.rrect(cx + s * 0.06, cy + s * 0.5, cx + s * 0.3, cy + s * 0.95, s * 0.08, DARK)


    def gun_icon(c, cx, cy, s, color, angle):
        a = math.radians(angle)
        c.line(cx - s * 0.1, cy + s * 0.1, cx - s * 0.1 + math.cos(a) * s * 0.95, cy + s * 0.1 - math.sin(a) * s * 0.95, s * 0.22, OUTLINE)
        c.line(cx - s * 0.1, cy + s * 0.1, cx - s * 0.1 + math.cos(a) * s * 0.9, cy + s * 0.1 - math.sin(a) * s * 0.9, s * 0.15, color)
        c.rrect(cx - s * 0.6, cy + s * 0.05, cx + s * 0.45, cy + s * 0.4, s * 0.08, shade(color, 0.8), outline=OUTLINE)
        c.circle(cx - s * 0.35, cy + s * 0.55, s * 0.22, DARK, outline=OUTLINE)
        c.circle(cx + s * 0.2, cy + s * 0.55, s * 0.22, DARK, outline=OUTLINE)


    def shell_icon(c, cx, cy, s, color, tip):
        c.rrect(cx - s * 0.22, cy - s * 0.3, cx + s * 0.22, cy + s * 0.85, s * 0.06, color, outline=OUTLINE)
        c.poly([(cx - s * 0.22, cy - s * 0.28), (cx, cy - s * 0.95), (cx + s * 0.22, cy - s * 0.28)], tip)
        c.rrect(cx - s * 0.26, cy + s * 0.6, cx + s * 0.26, cy + s * 0.72, 0, shade(color, 0.7))


    def star(c, cx, cy, r, color):
        pts = []
        for k in range(10):
            a = -math.pi / 2 + k * math.pi / 5
            rr = r if k % 2 == 0 else r * 0.45
            pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
        c.poly(pts, color)


    def picture(path, w, h, draw):
        c = Canvas(w, h)
        draw(c)
        c.save(path)

    def sliced(path, px):
        with open(os.path.join(OUT, path + ".sprite.json"), "w") as f:
            f.write('{"border": [%d, %d, %d, %d]}\n' % (px, px, px, px))


    # ---------------------------------------------------------------- the battle HUD's sprites

    picture("aim", 64, 64, lambda c: (c.ring(32, 32, 21, 27, OUTLINE), c.ring(32, 32, 22, 26, WHITE),
                                      c.line(32, 2, 32, 16, 3, WHITE), c.line(32, 48, 32, 62, 3, WHITE),
                                      c.line(2, 32, 16, 32, 3, WHITE), c.line(48, 32, 62, 32, 3, WHITE), c.circle(32, 32, 2.5, RED)))
    picture("aim_marker", 16, 48, lambda c: c.rrect(3, 0, 13, 48, 4, (255, 255, 255, 230), outline=OUTLINE, width=1))
    picture("hp_back", 128, 16, lambda c: c.rrect(0, 0, 128, 16, 5, (30, 30, 30, 200), outline=BLACK, width=1))
    for name, col in (("hp_trail", (250, 250, 250, 255)), ("hp_red", RED), ("hp_green", GREEN), ("hp_blue", BLUE)):
        picture(name, 128, 16, lambda c, col=col: (c.rrect(0, 0, 128, 16, 5, col), c.rrect(3, 2, 125, 6, 2, shade(col, 1.25))))
    for name, col, t in (("kuang_red", RED, 4), ("kuang_green", GREEN, 4), ("kuang_blue", BLUE, 4), ("kuang_boss", GOLD, 6)):
        def kuang(c, col=col, t=t):
            # Corner brackets round a target.
            for (x, y, dx, dy) in ((0, 0, 1, 1), (64, 0, -1, 1), (0, 64, 1, -1), (64, 64, -1, -1)):
                c.line(x + dx * t / 2, y + dy * t / 2, x + dx * 22, y + dy * t / 2, t, col)
                c.line(x + dx * t / 2, y + dy * t / 2, x + dx * t / 2, y + dy * 22, t, col)
            if t > 4:
                star(c, 32, 32, 9, col)
        picture(name, 64, 64, kuang)
    picture("arrow", 64, 64, lambda c: (c.poly([(32, 6), (58, 40), (42, 40), (42, 60), (22, 60), (22, 40), (6, 40)], OUTLINE),
                                        c.poly([(32, 11), (52, 37), (39, 37), (39, 57), (25, 57), (25, 37), (12, 37)], (255, 210, 40, 255))))
    picture("boom", 48, 48, lambda c: (star(c, 24, 24, 23, OUTLINE), star(c, 24, 24, 20, RED), star(c, 24, 24, 11, GOLD)))
    picture("time", 48, 48, lambda c: (c.circle(24, 24, 22, GOLD, outline=OUTLINE), c.circle(24, 24, 16, WHITE),
                                       c.line(24, 24, 24, 12, 3, OUTLINE), c.line(24, 24, 33, 28, 3, OUTLINE)))
    picture("hostage", 48, 48, lambda c: (c.circle(24, 24, 22, BLUE, outline=OUTLINE), soldier_icon(c, 24, 26, 16, (230, 230, 230, 255), BLUE)))
    # Panels and buttons are nine-sliced (borders beside them), so their corners stay round at any size.
    picture("panel", 96, 96, lambda c: c.rrect(0, 0, 96, 96, 24, (20, 24, 32, 210), outline=(90, 100, 120, 230), width=3))
    sliced("panel", 32)
    picture("button", 128, 64, lambda c: (c.rrect(0, 0, 128, 64, 22, (240, 160, 30, 255), outline=OUTLINE, width=4),
                                          c.rrect(8, 6, 120, 24, 9, (255, 205, 110, 255))))
    sliced("button", 30)
    picture("hand", 64, 64, lambda c: (c.circle(32, 40, 18, (245, 215, 185, 255), outline=OUTLINE),
                                       c.rrect(26, 4, 38, 36, 6, (245, 215, 185, 255), outline=OUTLINE)))
    picture("ruler", 16, 64, lambda c: ([c.line(2, y, 14 if y % 16 == 0 else 9, y, 2, (255, 255, 255, 200)) for y in range(2, 64, 8)],
                                        c.line(2, 0, 2, 64, 2, (255, 255, 255, 120))))
    # The grey-filter button: colour on, grey off.
    picture("game/game_62_qvx", 64, 64, lambda c: (c.circle(32, 32, 30, (120, 120, 120, 255), outline=OUTLINE),
                                                   c.circle(26, 28, 10, (90, 90, 90, 255)), c.circle(38, 28, 10, (170, 170, 170, 255)),
                                                   c.circle(32, 38, 10, (225, 225, 225, 255))))
    picture("game/game_63_qvx", 64, 64, lambda c: (c.circle(32, 32, 30, (240, 240, 240, 255), outline=OUTLINE),
                                                   c.circle(26, 28, 10, RED), c.circle(38, 28, 10, GREEN), c.circle(32, 38, 10, BLUE)))
    # Ability buttons (fighter, bomber, rocket) and their bars.
    for name, kind in (("btn_helper_01a", "fighter"), ("btn_helper_02a", "bomber"), ("btn_helper_03a", "rocket")):
        def ability(c, kind=kind):
            badge_bg(c, 96, GOLD)
            if kind == "rocket":
                rocket_icon(c, 48, 46, 36, (230, 230, 230, 255))
            else:
                plane(c, 48, 48, 34, (70, 80, 95, 255), kind)
        picture("ability/" + name, 96, 96, ability)
    for name, col in (("btn_bar_001e", BLUE), ("btn_bar_001f", GOLD), ("btn_bar_001g", RED)):
        picture("ability/" + name, 160, 24, lambda c, col=col: (c.rrect(0, 0, 160, 24, 10, shade(col, 0.5), outline=OUTLINE),
                                                               c.rrect(4, 4, 156, 20, 7, col), c.rrect(8, 6, 152, 10, 3, shade(col, 1.3))))

    # ---------------------------------------------------------------- button icons
    # White shapes with a dark rim, 64 x 64, so they read on every button colour and over the battlefield.

    def icon(name, draw):
        """Draws the shape twice: the rim (widened by `grow` pixels), then the white fill."""
        def both(c):
            draw(c, OUTLINE, 3)
            draw(c, WHITE, 0)
        picture("icon/" + name, 64, 64, both)

    def cross(c, col, g):
        c.line(16, 16, 48, 48, 10 + 2 * g, col)
        c.line(48, 16, 16, 48, 10 + 2 * g, col)

    def fire(c, col, g):
        # A flame: a round foot rising to a point, its heart in fire colours.
        c.circle(32, 42, 17 + g, col)
        c.poly([(15 - g, 40), (30, 2 - g * 1.5), (49 + g, 40)], col)
        c.poly([(40, 24), (50 + g, 12 - g * 1.5), (50 + g, 36)], col)
        if col == WHITE:
            c.circle(32, 45, 11, (250, 150, 30, 255))
            c.poly([(21, 44), (31, 18), (43, 44)], (250, 150, 30, 255))
            c.circle(32, 49, 6, GOLD)

    def video(c, col, g):
        c.rrect(6 - g, 14 - g, 50 + g, 50 + g, 8 + g, col)
        c.poly([(48 - g, 32), (60 + g, 20 - g), (60 + g, 44 + g)], col)
        if col == WHITE:
            c.poly([(20, 22), (38, 32), (20, 42)], OUTLINE)

    def jump(c, col, g):
        for x in (10, 28):
            c.poly([(x - g, 14 - g * 1.5), (x + 20 + g * 1.5, 32), (x - g, 50 + g * 1.5)], col)
        c.rrect(48 - g, 14 - g, 56 + g, 50 + g, 2, col)

    def gold(c, col, g):
        c.circle(28, 34, 20 + g, col)
        if col == WHITE:
            c.circle(28, 34, 13, GOLD)
        c.rrect(44 - g, 8 - g, 62 + g, 16 + g, 2, col)
        c.rrect(49 - g, 3 - g, 57 + g, 21 + g, 2, col)

    def copies(c, col, g):
        c.rrect(22 - g, 6 - g, 56 + g, 40 + g, 6, col)
        if col == WHITE:
            c.rrect(25, 9, 53, 37, 4, OUTLINE)
            c.rrect(28, 12, 50, 34, 3, WHITE)
        c.rrect(8 - g, 24 - g, 42 + g, 58 + g, 6, col)

    def eye(c, col, g, shut=False):
        c.shape(lambda x, y: max(math.hypot(x - 32, y - 56) - 36, math.hypot(x - 32, y + 4) - 36) - g, col, (0, 10, 64, 54))
        if col == WHITE:
            c.circle(32, 32, 10, OUTLINE)
            c.circle(32, 32, 5, WHITE)
        if shut:
            c.line(10, 54, 54, 10, 6 + 2 * g, col if col != WHITE else WHITE)
            if col == WHITE:
                c.line(12, 52, 52, 12, 2, OUTLINE)

    def house(c, col, g):
        c.poly([(32, 6 - g * 1.5), (60 + g * 1.5, 32 + g * 0.5), (4 - g * 1.5, 32 + g * 0.5)], col)
        c.rrect(12 - g, 28, 52 + g, 58 + g, 3, col)
        if col == WHITE:
            c.rrect(27, 40, 37, 58, 2, OUTLINE)

    def cannon(c, col, g):
        # A field gun from the side: a tapered barrel raised to the right, its trail and one big wheel.
        c.poly([(10 - g, 40 + g), (18 + g, 48 + g), (56 + g, 18 + g), (50 - g, 10 - g)], col)
        c.rrect(49 - g, 7 - g, 60 + g, 22 + g, 3, col)
        c.line(8, 56, 30, 40, 8 + 2 * g, col)
        c.circle(28, 44, 14 + g, col)
        if col == WHITE:
            c.ring(28, 44, 8, 11, OUTLINE)
            c.circle(28, 44, 3, OUTLINE)

    def target(c, col, g):
        c.ring(32, 32, 16 - g, 24 + g, col)
        c.circle(32, 32, 6 + g, col)
        for (ax, ay, bx, by) in ((32, 2, 32, 14), (32, 50, 32, 62), (2, 32, 14, 32), (50, 32, 62, 32)):
            c.line(ax, ay, bx, by, 5 + 2 * g, col)

    def retry(c, col, g):
        c.shape(lambda x, y: (abs(math.hypot(x - 32, y - 34) - 19) - 5 - g) if not (x > 32 and y < 30) else 99, col, (0, 0, 64, 64))
        c.poly([(30 - g, 4 - g * 1.5), (48 + g * 1.5, 15), (30 - g, 26 + g * 1.5)], col)

    def nxt(c, col, g):
        c.rrect(6 - g, 24 - g, 36, 40 + g, 3, col)
        c.poly([(32 - g, 8 - g * 1.5), (58 + g * 1.5, 32), (32 - g, 56 + g * 1.5)], col)

    def speed(c, col, g):
        c.poly([(38 + g, 2 - g), (12 - g, 36 + g * 0.5), (30, 36 + g * 0.5), (24 - g, 62 + g), (52 + g, 26 - g * 0.5), (34, 26 - g * 0.5)], col)

    def power(c, col, g):
        # An upward arrow over a bar: more power.
        c.poly([(32, 4 - g * 1.5), (56 + g * 1.5, 30 + g * 0.5), (42 + g, 30 + g * 0.5), (42 + g, 48), (22 - g, 48), (22 - g, 30 + g * 0.5),
                (8 - g * 1.5, 30 + g * 0.5)], col)
        c.rrect(10 - g, 52 - g, 54 + g, 60 + g, 2, col)

    def salvo(c, col, g):
        for x in (14, 32, 50):
            c.rrect(x - 5 - g, 16 - g, x + 5 + g, 50 + g, 4, col)
            c.poly([(x - 5 - g, 18), (x, 4 - g * 1.5), (x + 5 + g, 18)], col)
            c.poly([(x - 8 - g, 50 + g), (x - 5, 40), (x + 5, 40), (x + 8 + g, 50 + g)], col)

    def check(c, col, g):
        c.line(10, 34, 26, 50, 10 + 2 * g, col)
        c.line(26, 50, 54, 16, 10 + 2 * g, col)

    def gift(c, col, g):
        c.rrect(8 - g, 26 - g, 56 + g, 58 + g, 4, col)
        c.shape(lambda x, y: math.hypot((x - 22) / 1.4, y - 18) - 8 - g, col, (0, 0, 40, 32))
        c.shape(lambda x, y: math.hypot((x - 42) / 1.4, y - 18) - 8 - g, col, (24, 0, 64, 32))
        if col == WHITE:
            c.rrect(28, 26, 36, 58, 0, RED)
            c.rrect(8, 36, 56, 42, 0, RED)

    for name, draw in (("close", cross), ("fire", fire), ("video", video), ("jump", jump), ("gold", gold), ("copies", copies),
                       ("eye", eye), ("eye_off", lambda c, col, g: eye(c, col, g, True)), ("house", house), ("cannon", cannon),
                       ("target", target), ("retry", retry), ("next", nxt), ("speed", speed), ("power", power), ("salvo", salvo),
                       ("check", check), ("gift", gift)):
        icon(name, draw)

    # ---------------------------------------------------------------- pictures the menus and rewards name

    for name, kind in (("special_001", "fighter"), ("special_002", "bomber"), ("special_003", "rocket")):
        def special(c, kind=kind):
            c.rrect(0, 0, 128, 128, 18, (50, 70, 110, 255), outline=OUTLINE, width=4)
            if kind == "rocket":
                rocket_icon(c, 64, 58, 44, (230, 230, 230, 255))
            else:
                plane(c, 64, 58, 42, (220, 225, 235, 255), kind)
            c.text({"fighter": "F16", "bomber": "A10", "rocket": "BM21"}[kind], 64, 112, 3, GOLD)
        picture("ability/" + name, 128, 128, special)
    for name, kind in (("arm_001", "air"), ("arm_002", "men"), ("arm_003", "tank")):
        def army(c, kind=kind):
            c.rrect(0, 0, 128, 128, 18, (70, 90, 50, 255), outline=OUTLINE, width=4)
            if kind == "men":
                soldier_icon(c, 44, 60, 30, OLIVE, BLUE)
                soldier_icon(c, 84, 60, 30, OLIVE, BLUE)
            elif kind == "tank":
                tank_icon(c, 62, 62, 44, OLIVE)
            else:
                plane(c, 64, 58, 44, (200, 205, 215, 255), "fighter")
            c.text({"air": "AIR", "men": "ARMY", "tank": "TANK"}[kind], 64, 112, 3, WHITE)
        picture("ability/" + name, 128, 128, army)

    for name, kind, col in (("Soldier", "soldier", TAN), ("Tank", "tank", OLIVE), ("BossTank", "tank", (130, 70, 55, 255)),
                            ("Car", "car", RED), ("FuelDrum", "drum", (210, 90, 30, 255))):
        def unit(c, kind=kind, col=col):
            c.circle(48, 48, 46, (235, 225, 200, 255), outline=OUTLINE, width=3)
            if kind == "soldier":
                soldier_icon(c, 48, 50, 34, col)
            elif kind == "tank":
                tank_icon(c, 46, 52, 36, col)
            elif kind == "car":
                c.rrect(14, 44, 82, 68, 8, col, outline=OUTLINE)
                c.rrect(28, 28, 66, 48, 8, (160, 200, 230, 255), outline=OUTLINE)
                c.circle(30, 70, 9, DARK)
                c.circle(66, 70, 9, DARK)
            else:
                c.rrect(28, 18, 68, 80, 8, col, outline=OUTLINE)
                c.rrect(28, 40, 68, 48, 0, GOLD)
                c.text("!", 48, 64, 3, WHITE)
        picture("unit/" + name, 96, 96, unit)

    WEAPONS = [("Weapon_Mortar_001", "MORTAR", 1, 60), ("Weapon_Mortar_002", "MORTAR", 2, 60), ("Weapon_Mortar_003", "MORTAR", 3, 60),
               ("Weapon_Cannon_001", "CANNON", 1, 18), ("Weapon_Cannon_002", "CANNON", 2, 18), ("Weapon_Cannon_003", "CANNON", 3, 18),
               ("Weapon_Howizter_001", "HOWITZER", 1, 35), ("Weapon_Howizter_002", "HOWITZER", 2, 35),
               ("Weapon_Howizter_003", "HOWITZER", 3, 35), ("Weapon_Cannon_Gloden", "GOLDEN", 3, 25)]
    for file, word, stars, angle in WEAPONS:
        def weapon(c, word=word, stars=stars, angle=angle, golden=file.endswith("Gloden")):
            c.rrect(0, 0, 192, 144, 18, (40, 60, 85, 255) if not golden else (110, 80, 20, 255), outline=OUTLINE, width=4)
            gun_icon(c, 92, 70, 56, GOLD if golden else (150, 160, 120, 255), angle)
            for k in range(stars):
                star(c, 150 + (k - (stars - 1) / 2) * 0 + 0, 26 + k * 22, 9, GOLD)
            c.text(word, 96, 126, 3, WHITE)
        picture("weapon/" + file, 192, 144, weapon)

    for k, word in enumerate(("MORTAR", "CANNON", "HOWITZER"), start=1):
        picture("newship/weapon_word%03d" % k, 256, 48, lambda c, word=word: (
            c.rrect(0, 0, 256, 48, 14, (20, 30, 45, 200), outline=GOLD, width=3), c.text(word, 128, 24, 4, GOLD)))
    picture("over/over_03_qvx", 128, 128, lambda c: (c.circle(64, 64, 60, GOLD, outline=OUTLINE, width=4),
                                                     c.circle(64, 64, 44, shade(GOLD, 1.2)), c.text("+", 64, 64, 8, WHITE)))
    # Card and panel backgrounds (the words are the screens' own texts): nine-sliced, so they keep their corners.
    def card(c, w, h, col):
        c.rrect(0, 0, w, h, 22, shade(col, 0.55), outline=OUTLINE, width=3)
        c.rrect(6, 6, w - 6, h - 6, 17, col)
        c.rrect(12, 10, w - 12, 26, 10, shade(col, 1.18))
    for path, w, h, col in (("ship/ship_10_rpg", 96, 128, (80, 180, 95, 255)), ("ship/ship_19_rpg", 96, 128, (46, 52, 64, 255)),
                            ("shipUpgrade/shipUpgrade_02_rpg", 128, 128, (52, 110, 190, 255)),
                            ("shipUpgrade/shipUpgrade_03", 128, 128, (88, 92, 102, 255))):
        picture(path, w, h, lambda c, w=w, h=h, col=col: card(c, w, h, col))
        sliced(path, 32)
    for name, body, tip, lit in (("Shell_001a", (200, 170, 90, 255), RED, True), ("Shell_001b", (200, 170, 90, 255), RED, False),
                                 ("Shell_002a", (150, 160, 170, 255), BLUE, True), ("Shell_002b", (150, 160, 170, 255), BLUE, False)):
        def shell(c, body=body, tip=tip, lit=lit):
            c.rrect(0, 0, 96, 96, 16, (60, 80, 110, 255) if lit else (70, 70, 70, 255), outline=GOLD if lit else OUTLINE, width=3)
            shell_icon(c, 48, 48, 38, body if lit else shade(body, 0.6), tip if lit else shade(tip, 0.6))
        picture("weaponselect/" + name, 96, 96, shell)



def polygon_distance(pts, x, y):
    """Signed distance from (x, y) to the polygon's outline: negative inside (even-odd rule)."""
    inside, d = False, 1e9
    for i in range(len(pts)):
        (ax, ay), (bx, by) = pts[i], pts[(i + 1) % len(pts)]
        if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
            inside = not inside
        ex, ey = bx - ax, by - ay
        t = max(0, min(1, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey or 1)))
        d = min(d, math.hypot(x - ax - ex * t, y - ay - ey * t))
    return -d if inside else d

def png(path, w, h, pixel):
    """Writes assets/UI/PATH.png from a function of the pixel's centre giving (r, g, b, a)."""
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


def menu_sprites():
    CLEAR = (0, 0, 0, 0)
    OUTLINE = (20, 20, 28, 255)
    GOLD, GREEN, BLUE, RED = (250, 190, 40, 255), (70, 200, 90, 255), (60, 140, 240, 255), (230, 60, 60, 255)


    def border(path, px):
        """Nine-slice borders beside the picture, so panels and buttons keep their corners at any size."""
        with open(os.path.join(OUT, path + ".sprite.json"), "w") as f:
            f.write('{"border": [%d, %d, %d, %d]}\n' % (px, px, px, px))


    def soft(d, fill, edge, t):
        """Colour at signed distance d (pixels, negative inside): a one-pixel soft rim outside and at the outline."""
        cover = max(0.0, min(1.0, 0.5 - d))
        if cover <= 0:
            return CLEAR
        k = max(0.0, min(1.0, 0.5 - (d + t)))
        c = [edge[i] + (fill[i] - edge[i]) * k for i in range(4)]
        return (int(round(c[0])), int(round(c[1])), int(round(c[2])), int(round(c[3] * cover)))


    def rounded(w, h, r, fill, edge=OUTLINE, t=3):
        """A rounded rectangle with an outline."""
        def pixel(x, y):
            qx, qy = abs(x - w / 2) - (w / 2 - r), abs(y - h / 2) - (h / 2 - r)
            d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
            return soft(d, fill, edge, t)
        return pixel


    def disc(n, fill, edge=OUTLINE, t=3):
        c = n / 2
        def pixel(x, y):
            d = math.hypot(x - c, y - c) - (c - 1)
            return soft(d, fill, edge, t)
        return pixel


    def diamond(n, fill):
        c = n / 2
        return polygon([(c, c * 0.08), (n - c * 0.08, c), (c, n - c * 0.08), (c * 0.08, c)], fill, 4)


    def polygon(pts, fill, t):
        """A filled polygon with a dark rim of t pixels, soft at its edges."""
        def pixel(x, y):
            return soft(polygon_distance(pts, x, y), fill, OUTLINE, t)
        return pixel


    def star(n, fill):
        """A five-pointed star with a dark rim."""
        c = n / 2
        pts = [(c + math.cos(-math.pi / 2 + k * math.pi / 5) * c * (0.96 if k % 2 == 0 else 0.42),
                c + math.sin(-math.pi / 2 + k * math.pi / 5) * c * (0.96 if k % 2 == 0 else 0.42)) for k in range(10)]
        return polygon(pts, fill, max(3, n // 32))


    def play(n):
        white = (255, 255, 255, 255)
        return polygon([(n * 0.28, n * 0.18), (n * 0.8, n / 2), (n * 0.28, n * 0.82)], white, 0)


    def gear(n):
        c = n / 2
        def pixel(x, y):
            a = math.atan2(y - c, x - c)
            r = c * (0.78 if math.cos(8 * a) > 0.2 else 0.62)
            d = math.hypot(x - c, y - c)
            return (235, 235, 235, 255) if c * 0.26 < d <= r else CLEAR
        return pixel


    def shield(n, fill, t=0):
        return polygon([(n * 0.12, n * 0.08), (n * 0.88, n * 0.08), (n * 0.88, n * 0.55), (n * 0.5, n * 0.95),
                        (n * 0.12, n * 0.55)], fill, t)


    def badge(k):
        """Rank k of 20: a shield from bronze through silver to gold, with k's stripes."""
        t = (k - 1) / 19
        fill = (int(170 + 80 * t), int(110 + 100 * t), int(70 + 20 * (1 - t)), 255)
        outlined = shield(96, fill, 4)
        stripes = min(k, 5)
        def pixel(x, y):
            p = outlined(x, y)
            band = 30 <= y < 30 + 9 * stripes and (int(y) - 30) % 9 < 5 and 30 <= x < 66
            return (255, 255, 255, 255) if band and p == fill else p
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
    def wifi(x, y):
        r = math.hypot(x - 48, y - 80)
        # Two arcs in an upward fan over a dot.
        arcs = max(min(abs(r - 50) - 5, abs(r - 30) - 5), (abs(x - 48) - (80 - y)) / 1.414)
        return soft(min(arcs, r - 9), RED, RED, 0)
    png("menu/wifi", 96, 96, wifi)
    for path, px in (("menu/panel", 18), ("menu/button_green", 18), ("menu/button_orange", 18), ("menu/button_blue", 18),
                     ("menu/button_grey", 18), ("menu/bar_back", 11), ("menu/cell", 18), ("menu/switch_back", 31)):
        border(path, px)
    for k in range(1, 21):
        png("xunzhang/rank%d_xz_qvx" % k, 96, 96, badge(k))


def shop_sprites():
    """The shop cards' selection frame, lock, upgrade arrow and upgrade flash."""
    CLEAR = (0, 0, 0, 0)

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


def main(argv):
    families = {"game": game_sprites, "menus": menu_sprites, "shop": shop_sprites}
    names = argv[1:] or list(families)
    unknown = [n for n in names if n not in families]
    if unknown:
        print("make_sprites: unknown family " + ", ".join(unknown) + "; expected game, menus or shop", file=sys.stderr)
        return 2
    for n in names:
        families[n]()
        print(n, "sprites written to", os.path.normpath(OUT))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
