"""The reward stage's models: the player's rifle, the battery's launchers and rockets, and its ragdoll soldier, bone by bone, in the battle soldier's style (head, helmet,
jacket under a vest, belt, arms, gloves, legs, boots, rifle).

Each bone draws its part in the space of the shape it replaced (its Look's scale), round the Look's pivot,
so the ragdoll's bones, colliders and joints stay as they are; a part of another colour (vest, belt, glove,
boot) is a child of the Look drawn in the same space. The soldier faces +z."""
import math

from make_meshes import Part


def ellipsoid(part, centre, radii, rings=8, segments=12, top_only=False):
    """A sphere stretched by radii; its normals follow the stretch."""
    first = len(part.v)
    part.sphere((0, 0, 0), 1.0, rings=rings, segments=segments, top_only=top_only)
    for i in range(first, len(part.v)):
        p, n = part.v[i], part.n[i]
        part.v[i] = tuple(centre[k] + p[k] * radii[k] for k in range(3))
        m = [n[k] / radii[k] for k in range(3)]
        ln = math.sqrt(sum(c * c for c in m)) or 1.0
        part.n[i] = tuple(c / ln for c in m)


def limb(part, a, b, ra, rb, segments=10):
    """A tapered tube from a (radius ra) to b (radius rb), capped, at any angle."""
    axis = [b[k] - a[k] for k in range(3)]
    length = math.sqrt(sum(c * c for c in axis))
    w = [c / length for c in axis]
    helper = (1, 0, 0) if abs(w[0]) < 0.9 else (0, 1, 0)
    u = [w[1] * helper[2] - w[2] * helper[1], w[2] * helper[0] - w[0] * helper[2], w[0] * helper[1] - w[1] * helper[0]]
    ln = math.sqrt(sum(c * c for c in u))
    u = [c / ln for c in u]
    v = [w[1] * u[2] - w[2] * u[1], w[2] * u[0] - w[0] * u[2], w[0] * u[1] - w[1] * u[0]]

    def ring(centre, r, g):
        return [centre[k] + r * (math.cos(g) * u[k] + math.sin(g) * v[k]) for k in range(3)]

    slope = (ra - rb) / length
    for s in range(segments):
        g0, g1 = 2 * math.pi * s / segments, 2 * math.pi * (s + 1) / segments
        gm = (g0 + g1) / 2
        n = [math.cos(gm) * u[k] + math.sin(gm) * v[k] + slope * w[k] for k in range(3)]
        part.quad([ring(a, ra, g0), ring(a, ra, g1), ring(b, rb, g1), ring(b, rb, g0)], n)
    for centre, r, sign in ((a, ra, -1), (b, rb, 1)):
        n = [sign * c for c in w]
        c = part.vert(centre, n)
        ids = [part.vert(ring(centre, r, 2 * math.pi * k / segments), n) for k in range(segments)]
        for k in range(segments):
            part.tri(c, ids[k], ids[(k + 1) % segments])


def soldier_head():
    # round the head bone: 0.26 x 0.28 x 0.26 m; the chest's top is 0.225 m below, the helmet sits on top
    head = Part()
    ellipsoid(head, (0, -0.02, 0.0), (0.1, 0.13, 0.11), rings=10, segments=14)
    head.box((-0.014, -0.045, 0.094), (0.014, 0.005, 0.126))  # nose
    for x in (-1, 1):
        head.box((x * 0.088, -0.045, -0.025), (x * 0.114, 0.01, 0.02))  # ears
    head.cylinder((0, -0.165, -0.01), 0.065, 0.14, segments=10, radius2=0.058)  # neck down into the collar
    head.write("RewardSoldier/Head", (0, 0, 0), (0.26, 0.28, 0.26))


def soldier_helmet():
    # 0.3 x 0.2 x 0.3 m round its pivot 0.07 m above the head's centre
    helmet = Part()
    ellipsoid(helmet, (0, -0.03, 0.0), (0.145, 0.13, 0.15), segments=14, top_only=True)
    helmet.cylinder((0, -0.038, 0.005), 0.175, 0.02, segments=14, radius2=0.155)  # flared rim
    helmet.cylinder((0, -0.012, 0), 0.158, 0.022, segments=14)  # the band round the dome
    helmet.write("RewardSoldier/Helmet", (0, 0, 0), (0.3, 0.2, 0.3))


def soldier_chest():
    # 0.42 x 0.45 x 0.24 m round the chest bone; the arms hang from 0.32 m out, the pelvis is below
    jacket = Part()
    # front view (x, y): broad at the shoulders, narrower at the waist
    jacket.prism([(-0.16, -0.225), (0.16, -0.225), (0.2, 0.1), (0.17, 0.2), (-0.17, 0.2), (-0.2, 0.1)], 2, -0.1, 0.1)
    for x in (-1, 1):
        ellipsoid(jacket, (x * 0.215, 0.13, 0), (0.075, 0.07, 0.1), rings=6, segments=10)  # shoulders
    jacket.cylinder((0, 0.215, -0.005), 0.085, 0.05, segments=10, radius2=0.075)  # collar
    jacket.write("RewardSoldier/Chest", (0, 0, 0), (0.42, 0.45, 0.24))

    vest = Part()
    # a finger's width proud of the jacket, open at the shoulders
    vest.prism([(-0.178, -0.2), (0.178, -0.2), (0.212, 0.07), (0.13, 0.19), (-0.13, 0.19), (-0.212, 0.07)], 2, -0.117, 0.117)
    for x in (-0.105, 0.0, 0.105):
        vest.box((x - 0.042, -0.17, 0.117), (x + 0.042, -0.05, 0.152))  # magazine pouches
        vest.box((x - 0.046, -0.065, 0.115), (x + 0.046, -0.04, 0.158))  # their flaps
    vest.box((0.07, 0.04, 0.117), (0.15, 0.12, 0.14))  # a radio pocket high on the chest
    for x in (-1, 1):
        vest.box((x * 0.07, 0.1, -0.125), (x * 0.12, 0.215, 0.125))  # straps over the shoulders
    vest.box((-0.14, -0.15, -0.19), (0.14, 0.12, -0.117))  # pack on the back
    vest.cylinder((0, 0.15, -0.155), 0.04, 0.3, axis=0, segments=8)  # bedroll on the pack
    vest.write("RewardSoldier/Vest", (0, 0, 0), (0.42, 0.45, 0.24))


def soldier_pelvis():
    # 0.36 x 0.22 x 0.22 m round the pelvis bone; the chest starts 0.175 m above, the legs hang below
    hips = Part()
    hips.box((-0.165, -0.11, -0.1), (0.165, 0.06, 0.1))
    hips.box((-0.155, 0.06, -0.095), (0.155, 0.2, 0.095))  # the jacket's waist up into the chest
    hips.write("RewardSoldier/Pelvis", (0, 0, 0), (0.36, 0.22, 0.22))

    belt = Part()
    belt.box((-0.175, 0.03, -0.11), (0.175, 0.1, 0.11))
    belt.box((-0.035, 0.035, 0.11), (0.035, 0.095, 0.125))  # buckle
    for x in (-1, 1):
        belt.box((x * 0.08, -0.02, 0.105), (x * 0.15, 0.09, 0.14))  # pouches
    belt.cylinder((0.1, 0.0, -0.135), 0.045, 0.12, segments=8)  # canteen at the back
    belt.write("RewardSoldier/Belt", (0, 0, 0), (0.36, 0.22, 0.22))


def soldier_arm():
    # 0.14 x 0.56 x 0.14 m along the arm, shoulder at +0.28 m, hand at -0.28 m: the left arm hangs so
    sleeve = Part()
    sleeve.cylinder((0, 0.13, 0), 0.058, 0.3, segments=10, radius2=0.07)  # upper arm
    sleeve.cylinder((0, -0.1, 0), 0.048, 0.2, segments=10, radius2=0.058)  # forearm
    sleeve.cylinder((0, -0.19, 0), 0.056, 0.045, segments=10)  # rolled cuff
    sleeve.write("RewardSoldier/Arm", (0, 0, 0), (0.14, 0.28, 0.14))

    glove = Part()
    glove.box((-0.038, -0.3, -0.03), (0.038, -0.21, 0.042))
    glove.box((-0.034, -0.275, 0.035), (0.01, -0.235, 0.06))  # thumb
    glove.write("RewardSoldier/Glove", (0, 0, 0), (0.14, 0.28, 0.14))

    # The right arm's Look is tipped 60 degrees forward: in its space the shoulder joint is at
    # (0, 0.187, 0.123) and the rifle's grip at (-0.14, -0.096, 0.194); the elbow bends down and out between.
    shoulder, elbow, grip = (0, 0.187, 0.123), (-0.02, -0.042, -0.033), (-0.14, -0.096, 0.194)
    aim = Part()
    limb(aim, shoulder, elbow, 0.07, 0.058)
    ellipsoid(aim, elbow, (0.058, 0.058, 0.058), rings=6, segments=10)
    limb(aim, elbow, grip, 0.058, 0.048)
    aim.write("RewardSoldier/ArmAim", (0, 0, 0), (0.14, 0.28, 0.14))

    hand = Part()
    ellipsoid(hand, grip, (0.042, 0.045, 0.05), rings=6, segments=10)
    hand.write("RewardSoldier/GloveAim", (0, 0, 0), (0.14, 0.28, 0.14))


def soldier_leg():
    # 0.16 x 0.8 x 0.16 m round the leg bone, hip at +0.4 m; the boot reaches the ground 0.5 m down
    leg = Part()
    leg.cylinder((0, 0.2, 0), 0.068, 0.42, segments=10, radius2=0.085)  # thigh
    leg.cylinder((0, -0.15, 0), 0.058, 0.32, segments=10, radius2=0.068)  # shin
    leg.box((-0.052, -0.06, 0.04), (0.052, 0.06, 0.082))  # knee pad
    leg.write("RewardSoldier/Leg", (0, 0, 0), (0.16, 0.4, 0.16))

    boot = Part()
    boot.box((-0.07, -0.5, -0.085), (0.07, -0.3, 0.07))
    boot.box((-0.066, -0.5, 0.07), (0.066, -0.42, 0.15))  # toe
    boot.box((-0.075, -0.5, -0.09), (0.075, -0.475, 0.155))  # sole
    boot.cylinder((0, -0.29, 0), 0.074, 0.05, segments=10)  # top
    boot.write("RewardSoldier/Boot", (0, 0, 0), (0.16, 0.4, 0.16))


def soldier_rifle():
    # 0.07 x 0.09 x 0.7 m round the rifle's pivot, muzzle along +z
    rifle = Part()
    # side views are (y, z) for prisms across x
    rifle.prism([(-0.07, -0.35), (0.025, -0.35), (0.022, -0.12), (-0.018, -0.12)], 0, -0.022, 0.022)  # stock
    rifle.box((-0.026, -0.024, -0.125), (0.026, 0.034, 0.1))  # receiver
    rifle.prism([(-0.024, -0.065), (-0.024, -0.032), (-0.1, -0.052), (-0.1, -0.085)], 0, -0.016, 0.016)  # grip
    rifle.prism([(-0.024, 0.0), (-0.024, 0.05), (-0.12, 0.078), (-0.125, 0.032)], 0, -0.014, 0.014)  # magazine
    rifle.cylinder((0, 0.006, 0.17), 0.023, 0.14, axis=2, segments=8)  # handguard
    rifle.cylinder((0, 0.01, 0.31), 0.009, 0.17, axis=2, segments=6)  # barrel
    rifle.box((-0.004, 0.01, 0.33), (0.004, 0.048, 0.344))  # front sight
    rifle.box((-0.01, 0.034, -0.06), (0.01, 0.056, 0.0))  # rear sight
    rifle.write("RewardSoldier/Rifle", (0, 0, 0), (0.07, 0.09, 0.7))


GUN_SPACE = (1.4, 1.4, 1.0)


def gun():
    # The player's rifle seen over the shoulder, in the gun's space: muzzle at 0.4 m along +z, the stock's
    # heel at -0.2 m (nearer would cross the camera's near plane). Metal and furniture are two parts, drawn
    # slimmer than life across (its space is 1.4 m to our metre) since it sits half a metre from the eye.
    metal = Part()
    metal.box((-0.021, -0.028, -0.11), (0.021, 0.022, 0.085))  # receiver
    metal.cylinder((0, 0.0, 0.27), 0.01, 0.27, axis=2, segments=8)  # barrel
    metal.cylinder((0, 0.0, 0.385), 0.016, 0.035, axis=2, segments=8)  # muzzle brake
    metal.box((-0.003, 0.0, 0.35), (0.003, 0.03, 0.36))  # front sight
    metal.prism([(-0.028, 0.02), (-0.028, 0.06), (-0.11, 0.085), (-0.115, 0.04)], 0, -0.013, 0.013)  # magazine
    metal.cylinder((0, 0.058, -0.02), 0.017, 0.13, axis=2, segments=10)  # scope
    metal.cylinder((0, 0.058, 0.055), 0.017, 0.03, axis=2, segments=10, radius2=0.024)  # its objective bell
    metal.cylinder((0, 0.058, -0.09), 0.021, 0.03, axis=2, segments=10, radius2=0.017)  # eyepiece
    for z in (-0.045, 0.025):
        metal.box((-0.008, 0.022, z - 0.008), (0.008, 0.045, z + 0.008))  # scope rings
    metal.write("RewardStage/GunMetal", (0, 0, 0), GUN_SPACE)

    furniture = Part()
    # side views (y, z) across x: the stock tapers to the shoulder, the grip rakes back
    furniture.prism([(-0.065, -0.2), (0.012, -0.2), (0.012, -0.11), (-0.022, -0.11)], 0, -0.018, 0.018)
    furniture.prism([(-0.028, -0.05), (-0.028, -0.02), (-0.095, -0.04), (-0.095, -0.07)], 0, -0.014, 0.014)  # grip
    furniture.box((-0.021, -0.024, 0.085), (0.021, 0.018, 0.24))  # handguard
    furniture.write("RewardStage/GunStock", (0, 0, 0), GUN_SPACE)


def launcher():
    # A battery's rocket launcher in its own space (ground at 0, firing along +z): a sled with a turntable
    # and cradle cheeks, and a 2 x 2 pack of tubes drawn along the muzzle's line in the rack's space.
    sled = Part()
    sled.box((-0.55, 0.12, -0.8), (0.55, 0.42, 0.8))  # deck
    for x in (-1, 1):
        sled.box((x * 0.62 - 0.07, 0.0, -0.85), (x * 0.62 + 0.07, 0.14, 0.85))  # skids
        for z in (-0.55, 0.55):
            sled.box((x * 0.62 - 0.05, 0.12, z - 0.05), (x * 0.57 + 0.05 * x, 0.3, z + 0.05))  # skid posts
    sled.cylinder((0, 0.48, 0.15), 0.42, 0.12, segments=14)  # turntable
    for x in (-1, 1):
        # cheeks holding the rack's trunnion, seen from the side as (y, z)
        sled.prism([(0.54, -0.35), (0.54, 0.55), (1.05, 0.45), (1.12, 0.15)], 0, x * 0.3 - 0.04, x * 0.3 + 0.04)
    sled.cylinder((0, 1.0, 0.3), 0.06, 0.68, axis=0, segments=8)  # trunnion
    sled.box((-0.4, 0.42, -0.75), (0.4, 0.62, -0.35))  # ammunition box
    sled.write("RewardStage/LauncherSled", (0, 0, 0), (1, 1, 1))

    rack = Part()
    for x in (-0.17, 0.17):
        for y in (-0.17, 0.17):
            rack.cylinder((x, y, 0), 0.15, 1.5, axis=2, segments=10)
            rack.cylinder((x, y, 0.73), 0.165, 0.06, axis=2, segments=10)  # muzzle rims
    for z in (-0.45, 0.25):
        rack.box((-0.35, -0.35, z - 0.04), (0.35, 0.35, z + 0.04))  # clamps round the pack
    rack.write("RewardStage/LauncherRack", (0, 0, 0), (1, 1, 1))


def rocket():
    # The salvo's rocket, 1.2 m long along +z round its centre: body and nose, and its tail fins apart so
    # they can wear the warhead's colour and show the spin.
    body = Part()
    body.cylinder((0, 0, -0.1), 0.16, 0.8, axis=2, segments=12)
    body.cylinder((0, 0, 0.45), 0.16, 0.3, axis=2, segments=12, radius2=0.03)  # nose cone
    body.cylinder((0, 0, -0.54), 0.11, 0.08, axis=2, segments=10, radius2=0.14)  # nozzle
    body.write("RewardStage/Rocket", (0, 0, 0), (1, 1, 1))

    fins = Part()
    for sign in (-1, 1):
        # swept fins seen from the side as (z, out): across the body's x, then its y
        out = [(-0.54, 0.14), (-0.24, 0.14), (-0.44, 0.34), (-0.56, 0.34)]
        fins.prism([(z, sign * r) for z, r in out], 1, -0.012, 0.012)
        fins.prism([(sign * r, z) for z, r in out], 0, -0.012, 0.012)
    fins.cylinder((0, 0, 0.22), 0.163, 0.06, axis=2, segments=12)  # warhead band
    fins.write("RewardStage/RocketFins", (0, 0, 0), (1, 1, 1))


MODELS = (gun, launcher, rocket, soldier_head, soldier_helmet, soldier_chest, soldier_pelvis, soldier_arm, soldier_leg, soldier_rifle)
