"""People who are not soldiers: the bystander in shirt and trousers, and the captive in a bright jumpsuit with
raised hands, so a hostage never reads as a fighter, drawn in the soldier's spaces (tools/meshes/units.py);
and the reward stage's ragdoll soldier, part by part."""
from make_meshes import Part

BODY = (0.6, 0.9, 0.6)  # the body's model: 0.6 x 1.8 x 0.6 m round its centre 0.9 m up
HAIR_AT, HAIR = (0, 0.72, 0), (0.54, 0.27, 0.54)  # the helmet's place, where hair grows instead


def civilian():
    shirt = Part()
    shirt.box((-0.2, -0.14, -0.12), (0.2, 0.42, 0.12))  # torso
    shirt.box((-0.06, 0.42, -0.06), (0.06, 0.5, 0.06))  # neck
    for x in (-1, 1):
        shirt.box((x * 0.2, -0.12, -0.06), (x * 0.3, 0.4, 0.06))  # arms hang at the sides
    shirt.write("Person/Civilian", (0, 0, 0), BODY)

    legs = Part()
    for x in (-0.1, 0.1):
        legs.box((x - 0.085, -0.86, -0.08), (x + 0.085, -0.12, 0.08))
        legs.box((x - 0.08, -0.9, -0.08), (x + 0.08, -0.84, 0.13))  # shoes
    legs.box((-0.2, -0.2, -0.12), (0.2, -0.1, 0.12))  # hips
    legs.write("Person/Legs", (0, 0, 0), BODY)


def captive():
    suit = Part()
    for x in (-0.1, 0.1):
        suit.box((x - 0.085, -0.9, -0.08), (x + 0.085, -0.12, 0.08))
    suit.box((-0.21, -0.18, -0.12), (0.21, 0.42, 0.12))
    suit.box((-0.06, 0.42, -0.06), (0.06, 0.5, 0.06))
    for x in (-1, 1):
        suit.box((x * 0.21, 0.3, -0.06), (x * 0.32, 0.42, 0.06))  # shoulders
        suit.box((x * 0.24, 0.42, -0.05), (x * 0.33, 0.92, 0.05))  # hands up
    suit.write("Person/Captive", (0, 0, 0), BODY)


def hair():
    h = Part()
    h.sphere((0, 0.615, -0.01), 0.14, rings=8, segments=10, top_only=True)
    h.box((-0.12, 0.5, -0.14), (0.12, 0.62, -0.06))  # the back of the head
    h.write("Person/Hair", HAIR_AT, HAIR)



def reward_soldier():
    # The reward stage's soldier is a ragdoll: each bone draws its own part, in the space of the box or
    # sphere it replaced (chest 0.42 x 0.45 x 0.24 m, pelvis 0.36 x 0.22 x 0.22 m, helmet 0.3 x 0.2 x 0.3 m,
    # rifle 0.07 x 0.09 x 0.7 m).
    chest = Part()
    chest.box((-0.2, -0.22, -0.11), (0.2, 0.2, 0.11))
    chest.box((-0.16, -0.05, 0.1), (0.16, 0.15, 0.13))  # pouches
    chest.box((-0.08, 0.2, -0.07), (0.08, 0.24, 0.07))  # collar
    chest.write("RewardSoldier/Chest", (0, 0, 0), (0.42, 0.45, 0.24))

    pelvis = Part()
    pelvis.box((-0.17, -0.1, -0.1), (0.17, 0.08, 0.1))
    pelvis.box((-0.18, 0.03, -0.11), (0.18, 0.1, 0.11))  # belt
    pelvis.write("RewardSoldier/Pelvis", (0, 0, 0), (0.36, 0.22, 0.22))

    helmet = Part()
    helmet.sphere((0, -0.02, 0), 0.15, rings=8, segments=12, top_only=True)
    helmet.cylinder((0, -0.015, 0), 0.17, 0.02, segments=12)  # brim
    helmet.write("RewardSoldier/Helmet", (0, 0, 0), (0.3, 0.2, 0.3))

    rifle = Part()
    rifle.box((-0.03, -0.04, -0.35), (0.03, 0.04, 0.1))  # stock and receiver
    rifle.box((-0.02, -0.1, -0.02), (0.02, -0.04, 0.05))  # magazine
    rifle.cylinder((0, 0.01, 0.22), 0.015, 0.26, axis=2, segments=6)  # barrel
    rifle.write("RewardSoldier/Rifle", (0, 0, 0), (0.07, 0.09, 0.7))


MODELS = (civilian, captive, hair, reward_soldier)
