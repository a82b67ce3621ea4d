#!/usr/bin/env python3
"""Builds the units' multi-part models from boxes, cylinders, spheres and prisms into assets/Meshes/.

Each part is modelled in metres round its object's pivot, then divided by the object's size in the
template (the scale its MeshFilter draws at), so a mesh drops into the existing child without moving it.
Run from the checkout: python3 tools/make_meshes.py. The output is committed; never edit it by hand.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Meshes")


class Part:
    def __init__(self):
        self.v, self.n, self.t = [], [], []

    def vert(self, p, n):
        self.v.append(tuple(p))
        self.n.append(tuple(n))
        return len(self.v) - 1

    def tri(self, a, b, c):
        # wind clockwise seen from outside: cross(b - a, c - a) points along the normal
        pa, pb, pc = self.v[a], self.v[b], self.v[c]
        u = [pb[i] - pa[i] for i in range(3)]
        w = [pc[i] - pa[i] for i in range(3)]
        x = (u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0])
        n = [self.n[a][i] + self.n[b][i] + self.n[c][i] for i in range(3)]
        if sum(x[i] * n[i] for i in range(3)) >= 0:
            self.t += [a, b, c]
        else:
            self.t += [a, c, b]

    def quad(self, ps, n):
        i = [self.vert(p, n) for p in ps]
        self.tri(i[0], i[1], i[2])
        self.tri(i[0], i[2], i[3])

    def box(self, lo, hi):
        for axis in range(3):
            for side in (0, 1):
                n = [0, 0, 0]
                n[axis] = 1 if side else -1
                a, b = (axis + 1) % 3, (axis + 2) % 3
                ps = []
                for ca, cb in ((0, 0), (1, 0), (1, 1), (0, 1)):
                    p = [0, 0, 0]
                    p[axis] = hi[axis] if side else lo[axis]
                    p[a] = hi[a] if ca else lo[a]
                    p[b] = hi[b] if cb else lo[b]
                    ps.append(p)
                self.quad(ps, n)

    def prism(self, poly, axis, lo, hi):
        """A convex polygon (in the two other axes, in order a=(axis+1)%3, b=(axis+2)%3) extruded along axis."""
        a, b = (axis + 1) % 3, (axis + 2) % 3

        def pt(q, h):
            p = [0, 0, 0]
            p[axis], p[a], p[b] = h, q[0], q[1]
            return p

        cx = sum(q[0] for q in poly) / len(poly)
        cy = sum(q[1] for q in poly) / len(poly)
        for h, s in ((lo, -1), (hi, 1)):
            n = [0, 0, 0]
            n[axis] = s
            c = self.vert(pt((cx, cy), h), n)
            ids = [self.vert(pt(q, h), n) for q in poly]
            for k in range(len(poly)):
                self.tri(c, ids[k], ids[(k + 1) % len(poly)])
        for k in range(len(poly)):
            q0, q1 = poly[k], poly[(k + 1) % len(poly)]
            ea, eb = q1[0] - q0[0], q1[1] - q0[1]
            na, nb = eb, -ea
            if na * (q0[0] - cx) + nb * (q0[1] - cy) < 0:
                na, nb = -na, -nb
            ln = math.hypot(na, nb)
            n = [0, 0, 0]
            n[a], n[b] = na / ln, nb / ln
            self.quad([pt(q0, lo), pt(q1, lo), pt(q1, hi), pt(q0, hi)], n)

    def cylinder(self, centre, radius, length, axis=1, segments=14, radius2=None):
        """Capped (possibly tapered) cylinder along axis, centred on centre."""
        r2 = radius if radius2 is None else radius2
        a, b = (axis + 1) % 3, (axis + 2) % 3

        def pt(r, ang, h):
            p = list(centre)
            p[axis] += h
            p[a] += r * math.cos(ang)
            p[b] += r * math.sin(ang)
            return p

        h0, h1 = -length / 2, length / 2
        slope = (radius - r2) / length
        for s in range(segments):
            g0, g1 = 2 * math.pi * s / segments, 2 * math.pi * (s + 1) / segments
            gm = (g0 + g1) / 2
            n = [0, 0, 0]
            n[a], n[b], n[axis] = math.cos(gm), math.sin(gm), slope
            self.quad([pt(radius, g0, h0), pt(radius, g1, h0), pt(r2, g1, h1), pt(r2, g0, h1)], n)
        for h, r, s in ((h0, radius, -1), (h1, r2, 1)):
            n = [0, 0, 0]
            n[axis] = s
            c = self.vert(pt(0, 0, h), n)
            ids = [self.vert(pt(r, 2 * math.pi * k / segments, h), n) for k in range(segments)]
            for k in range(segments):
                self.tri(c, ids[k], ids[(k + 1) % segments])

    def sphere(self, centre, radius, rings=8, segments=12, top_only=False):
        rows = []
        last = rings // 2 if top_only else rings
        for i in range(last + 1):
            th = math.pi * i / rings
            row = []
            for s in range(segments + 1):
                ph = 2 * math.pi * s / segments
                n = (math.sin(th) * math.cos(ph), math.cos(th), math.sin(th) * math.sin(ph))
                row.append(self.vert([centre[k] + radius * n[k] for k in range(3)], n))
            rows.append(row)
        for i in range(last):
            for s in range(segments):
                a, b, c, d = rows[i][s], rows[i][s + 1], rows[i + 1][s + 1], rows[i + 1][s]
                if i > 0:
                    self.tri(a, b, c)
                if i + 1 < rings:
                    self.tri(a, c, d)
        if top_only:
            n = (0, -1, 0)
            y = centre[1]
            c = self.vert((centre[0], y, centre[2]), n)
            ids = [self.vert(self.v[rows[last][s]], n) for s in range(segments)]
            for s in range(segments):
                self.tri(c, ids[s], ids[(s + 1) % segments])

    def write(self, name, origin, size):
        """Moves the part into its object's local space: (p - origin) / size, normals to match."""
        def r(x):
            x = round(x, 4)
            return 0.0 if x == 0 else x
        verts, norms = [], []
        for p, n in zip(self.v, self.n):
            verts += [r((p[i] - origin[i]) / size[i]) for i in range(3)]
            m = [n[i] * size[i] for i in range(3)]
            ln = math.sqrt(sum(c * c for c in m)) or 1.0
            norms += [r(c / ln) for c in m]
        doc = {"format": "pf-mesh", "version": 1, "name": name,
               "_": "generated by tools/make_meshes.py; do not edit",
               "vertices": verts, "normals": norms, "triangles": self.t}
        path = os.path.join(ROOT, name + ".json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            json.dump(doc, f, separators=(",", ":"))
            f.write("\n")
        print(f"{path}: {len(self.v)} vertices, {len(self.t) // 3} triangles")


def tank():
    # Body is 3 x 2 x 5 m with its pivot 1 m up; the turret sits on it, the barrel points along +z.
    body = (3.0, 2.0, 5.0)
    hull = Part()
    # side profile (z, y) of the hull between the tracks: sloped glacis at the front, short slope behind
    side = [(-2.35, -0.55), (1.9, -0.55), (2.45, -0.05), (2.2, 0.45), (-2.25, 0.45), (-2.45, 0.0)]
    hull.prism([(y, z) for z, y in side], 0, -1.1, 1.1)
    hull.box((-1.5, 0.1, -2.5), (1.5, 0.2, 2.45))  # fenders over the tracks
    hull.box((-0.9, 0.45, -2.2), (0.9, 0.55, -1.2))  # engine deck
    hull.write("Tank/Hull", (0, 0, 0), body)

    track = Part()
    # a 0.45 m wide band with rounded ends, road wheels showing on both faces
    r, half = 0.42, 2.1
    prof = [(math.cos(-math.pi / 2 + math.pi * k / 8) * r + half, math.sin(-math.pi / 2 + math.pi * k / 8) * r) for k in range(9)]
    prof += [(-half - math.cos(-math.pi / 2 + math.pi * k / 8) * r, -math.sin(-math.pi / 2 + math.pi * k / 8) * r) for k in range(9)]
    # prism wants (a, b) = (y, z) for axis x
    track.prism([(y, z) for z, y in prof], 0, -0.2, 0.2)
    for k in range(5):
        track.cylinder((0, -0.08, -1.9 + k * 0.95), 0.3, 0.44, axis=0, segments=10)
    track.write("Tank/Track", (0, 0, 0), (0.45, 0.9, 5.1))

    turret = Part()
    # seen from above (x, z), narrowing toward the front; then a cupola and the gun mantlet
    top = [(-0.62, -1.0), (0.62, -1.0), (0.82, -0.3), (0.55, 0.75), (-0.55, 0.75), (-0.82, -0.3)]
    turret.prism([(z, x) for x, z in top], 1, -0.45, 0.18)
    turret.cylinder((0.32, 0.28, -0.35), 0.24, 0.2, segments=10)
    turret.box((-0.28, -0.35, 0.7), (0.28, 0.1, 0.95))
    turret.write("Tank/Turret", (0, 0, 0), (1.65, 0.9, 2.0))

    barrel = Part()
    # drawn in the cylinder's space: 2.8 m long along its y, 0.24 m across; muzzle brake at +y
    barrel.cylinder((0, -1.1, 0), 0.13, 0.6, segments=12, radius2=0.1)
    barrel.cylinder((0, 0.2, 0), 0.085, 2.0, segments=12, radius2=0.075)
    barrel.cylinder((0, 1.28, 0), 0.12, 0.24, segments=12)
    barrel.write("Tank/Barrel", (0, 0, 0), (0.24, 1.4, 0.24))


def soldier():
    # Model is drawn at 0.6 x 1.8 x 0.6 m round the body's centre 0.9 m up: feet at -0.9, head near +0.75.
    size = (0.6, 0.9, 0.6)
    body = Part()
    for x in (-0.1, 0.1):
        body.box((x - 0.08, -0.9, -0.08), (x + 0.08, -0.12, 0.09))  # legs
        body.box((x - 0.085, -0.9, -0.08), (x + 0.085, -0.82, 0.14))  # boots
    body.box((-0.22, -0.16, -0.13), (0.22, 0.42, 0.13))  # torso
    body.box((-0.23, -0.2, -0.14), (0.23, -0.1, 0.14))  # belt
    body.box((-0.16, 0.05, 0.12), (0.16, 0.35, 0.17))  # webbing
    body.box((-0.33, -0.12, -0.07), (-0.22, 0.4, 0.07))  # left arm
    body.box((0.22, 0.02, -0.07), (0.33, 0.4, 0.07))  # right arm, raised to the rifle
    body.box((0.2, 0.02, 0.0), (0.3, 0.12, 0.3))  # forearm along the rifle
    body.write("Soldier/Body", (0, 0, 0), size)

    head = Part()
    head.box((-0.06, 0.42, -0.06), (0.06, 0.5, 0.06))  # neck
    head.sphere((0, 0.6, 0.01), 0.13)
    head.write("Soldier/Head", (0, 0, 0), size)

    rifle = Part()
    rifle.box((0.25, 0.1, -0.15), (0.31, 0.2, 0.45))  # stock and receiver
    rifle.box((0.26, 0.0, 0.1), (0.3, 0.1, 0.17))  # magazine
    rifle.cylinder((0.28, 0.16, 0.62), 0.022, 0.36, axis=2, segments=8)  # barrel
    rifle.write("Soldier/Rifle", (0, 0, 0), size)

    helmet = Part()
    # drawn in the helmet sphere's space: 0.54 x 0.27 x 0.54 m centred 0.72 m above the body's centre
    helmet.sphere((0, 0.62, 0.01), 0.155, rings=8, segments=12, top_only=True)
    helmet.cylinder((0, 0.625, 0.01), 0.18, 0.03, segments=12)
    helmet.write("Soldier/Helmet", (0, 0.72, 0), (0.54, 0.27, 0.54))


def car():
    # Body is 2 x 1.5 x 4 m with its pivot 0.75 m up; the cabin sits on it, the wheels hang below it.
    size = (2.0, 1.5, 4.0)
    body = Part()
    side = [(-2.0, -0.35), (1.85, -0.35), (2.0, -0.1), (1.95, 0.12), (1.0, 0.25), (-1.9, 0.25), (-2.0, 0.05)]
    body.prism([(y, z) for z, y in side], 0, -0.95, 0.95)
    body.box((-0.9, -0.4, 1.9), (0.9, -0.25, 2.02))  # bumpers
    body.box((-0.9, -0.4, -2.02), (0.9, -0.25, -1.9))
    body.write("Car/Body", (0, 0, 0), size)

    wheels = Part()
    for x in (-0.82, 0.82):
        for z in (-1.3, 1.3):
            wheels.cylinder((x, -0.4, z), 0.35, 0.3, axis=0, segments=12)
    wheels.write("Car/Wheels", (0, 0, 0), size)

    lights = Part()
    for x in (-0.65, 0.65):
        lights.box((x - 0.18, -0.05, 1.93), (x + 0.18, 0.07, 2.01))
    lights.write("Car/Lights", (0, 0, 0), size)

    cabin = Part()
    # drawn in the cabin's space: 1.7 x 0.75 x 2 m; windscreen and rear window raked
    prof = [(-1.0, -0.375), (1.0, -0.375), (0.55, 0.375), (-0.8, 0.375)]
    cabin.prism([(y, z) for z, y in prof], 0, -0.8, 0.8)
    cabin.write("Car/Cabin", (0, 0, 0), (1.7, 0.75, 2.0))


def weapon():
    # The player's guns share one carriage: Base is 1.6 x 0.8 x 2 m round its centre, the wheel pair is drawn
    # in the space of a cylinder lying across (axle along its y), and the barrel in the space of a cylinder.
    carriage = Part()
    carriage.box((-0.55, -0.4, -0.6), (0.55, -0.15, 0.8))  # lower frame
    carriage.box((-0.3, -0.15, -0.3), (0.3, 0.4, 0.45))  # cradle under the mount
    for x in (-1, 1):
        # split trails running back to the ground
        carriage.prism([(-0.4, -0.6), (-0.4, -1.0), (-0.25, -1.0), (-0.15, -0.6)], 0, x * 0.42 - 0.09, x * 0.42 + 0.09)
    carriage.box((-0.8, -0.15, 0.72), (0.8, 0.35, 0.8))  # gun shield
    carriage.write("Weapon/Carriage", (0, 0, 0), (1.6, 0.8, 2.0))

    wheels = Part()
    for y in (-0.8, 0.8):
        wheels.cylinder((0, y, 0), 0.45, 0.16, segments=16)
        wheels.cylinder((0, y * 1.1, 0), 0.14, 0.1, segments=10)  # hubs
    wheels.cylinder((0, 0, 0), 0.06, 1.6, segments=8)  # axle
    wheels.write("Weapon/Wheels", (0, 0, 0), (0.9, 1.0, 0.9))

    barrel = Part()
    barrel.cylinder((0, -0.8, 0), 0.5, 0.4, segments=14)  # breech
    barrel.cylinder((0, 0.1, 0), 0.32, 1.4, segments=14, radius2=0.26)
    barrel.cylinder((0, 0.9, 0), 0.38, 0.2, segments=14)  # muzzle
    barrel.write("Weapon/Barrel", (0, 0, 0), (1.0, 1.0, 1.0))


if __name__ == "__main__":
    tank()
    soldier()
    car()
    weapon()
