#!/usr/bin/env python3
"""Builds the units' multi-part models from boxes, cylinders, spheres and prisms into assets/Meshes/.

Each part is modelled in metres round its object's pivot, then divided by the object's size in the
template (the scale its MeshFilter draws at), so a mesh drops into the existing child without moving it.
Run from the checkout: python3 tools/make_meshes.py. The output is committed; never edit it by hand.
The models themselves live in tools/meshes/, one function per model; this file holds the shapes they are
built from (`Part`), which tools/make_scenery.py shares.
"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Meshes")
# With --check nothing is written: each model compares itself with its committed file and lands here if
# it differs.
CHECKED, STALE = [], None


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
        text = json.dumps(doc, separators=(",", ":")) + "\n"
        path = os.path.join(ROOT, name + ".json")
        if STALE is not None:
            CHECKED.append(path)
            try:
                with open(path) as f:
                    if f.read() == text:
                        return
            except OSError:
                pass
            STALE.append(path)
            return
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        print(f"{path}: {len(self.v)} vertices, {len(self.t) // 3} triangles")


def main():
    """python3 tools/make_meshes.py [--check]: writes every model, or with --check only says which differ."""
    import make_meshes  # run as a script this file is __main__; the models build with the module's Part
    from meshes import air, people, props, reward_stage, units, vehicles
    check = "--check" in sys.argv[1:]
    if check:
        make_meshes.STALE = []
    for module in (units, people, vehicles, air, props, reward_stage):
        for build in module.MODELS:
            build()
    if check:
        for path in make_meshes.STALE:
            print(f"{os.path.relpath(path)}: not what tools/make_meshes.py writes (run it and commit)")
        print(f"meshes: {len(make_meshes.CHECKED) - len(make_meshes.STALE)} up to date, {len(make_meshes.STALE)} stale")
        sys.exit(1 if make_meshes.STALE else 0)


if __name__ == "__main__":
    main()
