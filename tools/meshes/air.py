"""What flies: the friendly helicopter, the called-in fighter and bomber, the army's aircraft, and the
projectiles (missiles, rockets, bombs, the guns' shells). Noses point along +z (a shell's along the y of the
capsule it replaced, which its template turns to +z). Each part is written in its object's space."""
from make_meshes import Part


def helicopter():
    # Cabin is 2 x 1.8 x 4.5 m round the pivot; the boom 0.5 x 0.5 x 4 m round (0, 0.3, -4); the rotor
    # 9 x 0.08 x 0.5 m at 1.2 m up, the tail rotor 0.08 x 2 x 0.3 m at (0.35, 0.4, -5.8).
    cabin = (2.0, 1.8, 4.5)
    body = Part()
    side = [(-2.0, -0.5), (1.0, -0.75), (1.9, -0.5), (2.25, -0.1), (2.0, 0.35), (1.1, 0.7), (-1.4, 0.75), (-2.1, 0.3)]
    body.prism([(y, z) for z, y in side], 0, -0.75, 0.75)
    body.box((-0.45, 0.72, -1.2), (0.45, 1.02, 0.5))  # engine housing
    body.cylinder((0, 1.12, 0), 0.1, 0.2, segments=6)  # mast
    body.box((-1.5, -0.27, -0.35), (1.5, -0.17, 0.3))  # stub wings
    for x in (-1.4, 1.4):
        body.cylinder((x, -0.38, 0.0), 0.16, 1.1, axis=2, segments=8)  # rocket pods
        body.cylinder((x * 0.57, -1.05, 0.0), 0.05, 3.0, axis=2, segments=6)  # skids
        for z in (-0.8, 0.8):
            body.box((x * 0.54, -1.05, z - 0.04), (x * 0.57, -0.6, z + 0.04))
    body.write("Helicopter/Body", (0, 0, 0), cabin)

    glass = Part()
    glass.prism([(y, z) for z, y in [(0.9, -0.05), (2.12, -0.05), (1.95, 0.36), (1.05, 0.72)]], 0, -0.77, 0.77)
    glass.write("Helicopter/Canopy", (0, 0, 0), cabin)

    tail = Part()
    tail.cylinder((0, 0, 0.1), 0.14, 4.0, axis=2, segments=8, radius2=0.32)
    tail.prism([(y, z) for z, y in [(-2.0, 0.0), (-1.5, 0.0), (-1.75, 1.1), (-2.15, 1.1)]], 0, -0.04, 0.04)
    tail.box((-0.7, -0.03, -1.2), (0.7, 0.03, -0.8))  # stabiliser
    tail.write("Helicopter/Tail", (0, 0, 0), (0.5, 0.5, 4.0))

    rotor = Part()
    rotor.cylinder((0, 0, 0), 0.22, 0.2, segments=8)
    rotor.box((0.2, -0.02, -0.17), (4.5, 0.02, 0.17))
    rotor.box((-4.5, -0.02, -0.17), (-0.2, 0.02, 0.17))
    rotor.box((-0.17, -0.02, 0.2), (0.17, 0.02, 4.5))
    rotor.box((-0.17, -0.02, -4.5), (0.17, 0.02, -0.2))
    rotor.write("Helicopter/Rotor", (0, 0, 0), (9.0, 0.08, 0.5))

    small = Part()
    small.cylinder((0, 0, 0), 0.1, 0.12, axis=0, segments=6)
    small.box((-0.02, -0.9, -0.08), (0.02, 0.9, 0.08))
    small.box((-0.02, -0.08, -0.9), (0.02, 0.08, 0.9))
    small.write("Helicopter/TailRotor", (0, 0, 0), (0.08, 2.0, 0.3))


def fighter():
    # Hull 1 x 0.9 x 6 m round the pivot; wings 7 x 0.2 x 2.2 m round (0, 0, -0.5); fin 0.2 x 1.6 x 1 m
    # round (0, 1, -2.6).
    hull = (1.0, 0.9, 6.0)
    body = Part()
    body.cylinder((0, 0, -0.5), 0.42, 4.6, axis=2, segments=10)
    body.cylinder((0, 0, 2.4), 0.42, 1.2, axis=2, segments=10, radius2=0.03)  # nose
    body.cylinder((0, 0, -2.95), 0.3, 0.3, axis=2, segments=10, radius2=0.38)  # nozzle
    body.box((-0.3, -0.5, -0.5), (0.3, -0.2, 1.0))  # intake
    body.write("Fighter/Body", (0, 0, 0), hull)

    glass = Part()
    glass.prism([(y, z) for z, y in [(0.4, 0.3), (1.9, 0.3), (1.3, 0.62), (0.7, 0.62)]], 0, -0.25, 0.25)
    glass.write("Fighter/Canopy", (0, 0, 0), hull)

    wings = Part()
    wing = [(-3.5, -1.1), (3.5, -1.1), (3.5, -0.7), (0.6, 1.1), (-0.6, 1.1), (-3.5, -0.7)]
    wings.prism([(z, x) for x, z in wing], 1, -0.07, 0.07)
    for x in (-3.5, 3.5):
        wings.cylinder((x, 0, -0.6), 0.07, 1.6, axis=2, segments=6)  # wing-tip missiles
    wings.write("Fighter/Wings", (0, 0, -0.5), (7.0, 0.2, 2.2))

    fin = Part()
    fin.prism([(y, z) for z, y in [(-0.6, -0.6), (0.5, -0.6), (-0.25, 0.85), (-0.6, 0.85)]], 0, -0.05, 0.05)
    plane = [(-1.7, -0.6), (1.7, -0.6), (1.7, -0.3), (0.4, 0.5), (-0.4, 0.5), (-1.7, -0.3)]
    fin.prism([(z, x) for x, z in plane], 1, -1.03, -0.97)
    fin.write("Fighter/Fin", (0, 0, 0), (0.2, 1.6, 1.0))


def bomber():
    # Hull 1.2 x 1 x 7 m round the pivot; wings 12 x 0.25 x 1.8 m round (0, 0, 0.5); tail 3.5 x 1.5 x 0.3 m
    # round (0, 1, -3.2). The bombs hang under the bays at x = +-1.5 and +-3.
    hull = (1.2, 1.0, 7.0)
    body = Part()
    body.cylinder((0, 0, -0.4), 0.35, 5.6, axis=2, segments=10, radius2=0.55)
    body.cylinder((0, 0, 2.9), 0.55, 1.0, axis=2, segments=10, radius2=0.12)  # nose
    body.cylinder((0, 0, 3.5), 0.05, 0.4, axis=2, segments=6)  # gun
    for x in (-0.85, 0.85):
        body.cylinder((x, 0.5, -1.9), 0.36, 1.6, axis=2, segments=10)  # engines
        body.box((x * 0.35 - 0.08, 0.25, -2.2), (x * 0.35 + 0.08, 0.5, -1.6))  # pylons
    body.write("Bomber/Body", (0, 0, 0), hull)

    glass = Part()
    glass.prism([(y, z) for z, y in [(1.3, 0.4), (2.6, 0.4), (2.1, 0.78), (1.5, 0.8)]], 0, -0.3, 0.3)
    glass.write("Bomber/Canopy", (0, 0, 0), hull)

    wings = Part()
    wing = [(-6, -0.5), (-0.6, -0.9), (0.6, -0.9), (6, -0.5), (6, 0.35), (0.6, 0.9), (-0.6, 0.9), (-6, 0.35)]
    wings.prism([(z, x) for x, z in wing], 1, -0.1, 0.1)
    for x in (-3.0, -1.5, 1.5, 3.0):
        wings.cylinder((x, -0.35, 0.0), 0.18, 1.2, axis=2, segments=8)  # bombs
        wings.box((x - 0.04, -0.2, -0.3), (x + 0.04, -0.1, 0.3))
    wings.write("Bomber/Wings", (0, 0, 0), (12.0, 0.25, 1.8))

    tail = Part()
    tail.box((-1.9, -0.55, -0.5), (1.9, -0.47, 0.4))  # stabiliser
    for x in (-1.9, 1.9):
        tail.prism([(y, z) for z, y in [(-0.55, -0.75), (0.35, -0.75), (0.2, 0.7), (-0.5, 0.7)]], 0, x - 0.05, x + 0.05)
    tail.write("Bomber/Tail", (0, 0, 0), (3.5, 1.5, 0.3))


def army_aircraft():
    # The army's aircraft: Body 5 x 0.8 x 4 m round its centre, a propeller plane flying low over its unit.
    plane = Part()
    plane.cylinder((0, 0, -0.2), 0.2, 3.2, axis=2, segments=10, radius2=0.38)
    plane.cylinder((0, 0, 1.6), 0.38, 0.4, axis=2, segments=10, radius2=0.1)  # spinner
    wing = [(-2.5, -0.2), (-0.4, -0.45), (0.4, -0.45), (2.5, -0.2), (2.5, 0.25), (0.4, 0.45), (-0.4, 0.45), (-2.5, 0.25)]
    plane.prism([(z, x) for x, z in wing], 1, -0.15, -0.07)
    tailplane = [(-1.0, -1.85), (1.0, -1.85), (1.0, -1.6), (0.3, -1.35), (-0.3, -1.35), (-1.0, -1.6)]
    plane.prism([(z, x) for x, z in tailplane], 1, 0.0, 0.06)
    plane.prism([(y, z) for z, y in [(-1.95, 0.1), (-1.4, 0.1), (-1.75, 0.75), (-1.95, 0.75)]], 0, -0.04, 0.04)
    plane.prism([(y, z) for z, y in [(0.1, 0.2), (0.9, 0.2), (0.7, 0.42), (0.25, 0.45)]], 0, -0.18, 0.18)  # canopy
    plane.box((-0.9, -0.07, 1.82), (0.9, 0.07, 1.86))  # propeller
    plane.box((-0.07, -0.9, 1.82), (0.07, 0.9, 1.86))
    plane.write("Army/Aircraft", (0, 0, 0), (5.0, 0.8, 4.0))


def missile_shape(name, length, size, radius=0.11):
    """A finned missile `length` m long along z, centred on the pivot."""
    m = Part()
    body = length * 0.72
    m.cylinder((0, 0, -length / 2 + body / 2), radius, body, axis=2, segments=8)
    m.cylinder((0, 0, -length / 2 + body + (length - body) / 2), radius, length - body, axis=2, segments=8, radius2=0.01)
    fin = length * 0.2
    z0 = -length / 2
    m.box((-radius * 2, -0.012, z0), (radius * 2, 0.012, z0 + fin))
    m.box((-0.012, -radius * 2, z0), (0.012, radius * 2, z0 + fin))
    m.write(name, (0, 0, 0), size)


def projectiles():
    # The abilities' projectiles replace ellipsoids of these sizes (a sphere primitive is 1 across).
    missile_shape("Shell/Missile", 1.2, (0.3, 0.3, 1.2))
    missile_shape("Shell/Rocket", 1.0, (0.3, 0.3, 1.0), radius=0.1)

    bomb = Part()
    bomb.cylinder((0, 0, 0.07), 0.2, 0.45, axis=2, segments=10)
    bomb.cylinder((0, 0, 0.37), 0.2, 0.15, axis=2, segments=10, radius2=0.1)  # nose
    bomb.cylinder((0, 0, -0.25), 0.07, 0.2, axis=2, segments=10, radius2=0.2)  # tail cone
    bomb.box((-0.22, -0.012, -0.45), (0.22, 0.012, -0.3))
    bomb.box((-0.012, -0.22, -0.45), (0.012, 0.22, -0.3))
    bomb.write("Shell/Bomb", (0, 0, 0), (0.5, 0.5, 0.9))

    # The guns' shells replace a capsule 0.35 m across and 1 m long along its y.
    shell = Part()
    shell.cylinder((0, -0.15, 0), 0.15, 0.6, segments=10)
    shell.cylinder((0, 0.225, 0), 0.15, 0.15, segments=10, radius2=0.11)
    shell.cylinder((0, 0.39, 0), 0.11, 0.18, segments=10, radius2=0.02)  # ogive
    shell.cylinder((0, -0.3, 0), 0.165, 0.05, segments=10)  # driving band
    shell.write("Shell/Artillery", (0, 0, 0), (0.35, 0.5, 0.35))

    bomblet = Part()
    bomblet.sphere((0, 0.12, 0), 0.16, rings=6, segments=10)
    bomblet.cylinder((0, -0.02, 0), 0.06, 0.16, segments=8, radius2=0.15)
    bomblet.cylinder((0, -0.28, 0), 0.05, 0.36, segments=6)  # tail boom
    bomblet.box((-0.15, -0.48, -0.012), (0.15, -0.3, 0.012))
    bomblet.box((-0.012, -0.48, -0.15), (0.012, -0.3, 0.15))
    bomblet.write("Shell/Mortar", (0, 0, 0), (0.35, 0.5, 0.35))


MODELS = (helicopter, fighter, bomber, army_aircraft, projectiles)
