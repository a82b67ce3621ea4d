"""The first models: the tank, the soldier, the car and the player's guns on their carriage."""
import math

from make_meshes import Part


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
    hull.write("Tank/RewardHull", (0, 0, 0), (3.0, 1.0, 5.0))  # the reward stage's tank, pivot 1 m up too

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
    track.write("Tank/RewardTrack", (0, 0, 0), (0.5, 0.9, 5.2))

    turret = Part()
    # seen from above (x, z), narrowing toward the front; then a cupola and the gun mantlet
    top = [(-0.62, -1.0), (0.62, -1.0), (0.82, -0.3), (0.55, 0.75), (-0.55, 0.75), (-0.82, -0.3)]
    turret.prism([(z, x) for x, z in top], 1, -0.45, 0.18)
    turret.cylinder((0.32, 0.28, -0.35), 0.24, 0.2, segments=10)
    turret.box((-0.28, -0.35, 0.7), (0.28, 0.1, 0.95))
    turret.write("Tank/Turret", (0, 0, 0), (1.65, 0.9, 2.0))
    turret.write("Tank/RewardTurret", (0, -0.25, 0), (1.9, 0.7, 2.2))  # its pivot is 0.25 m lower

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


MODELS = (tank, soldier, car, weapon)
