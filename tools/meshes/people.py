"""People who are not soldiers: the bystander in shirt and trousers, and the captive in a bright jumpsuit with
raised hands, so a hostage never reads as a fighter, drawn in the soldier's spaces (tools/meshes/units.py)."""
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


MODELS = (civilian, captive, hair)
