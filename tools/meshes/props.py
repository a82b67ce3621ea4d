"""Things that sit on the battlefield: the fuel drum, the land mine, and the gun platform with its sandbags."""
from make_meshes import Part


def drum():
    # The drum's model replaced a cylinder 1 m across and 1.2 m tall.
    d = Part()
    d.cylinder((0, 0, 0), 0.47, 1.16, segments=14)
    for y in (-0.22, 0.22):
        d.cylinder((0, y, 0), 0.5, 0.05, segments=14)  # rolling hoops
    for y in (-0.57, 0.57):
        d.cylinder((0, y, 0), 0.49, 0.04, segments=14)  # rims
    d.cylinder((0.25, 0.6, 0.1), 0.06, 0.04, segments=6)  # bung
    d.write("Props/Drum", (0, 0, 0), (1.0, 0.6, 1.0))


def mine():
    # Replaced a disc 0.9 m across and 0.16 m tall.
    m = Part()
    m.cylinder((0, -0.02, 0), 0.45, 0.12, segments=16, radius2=0.36)
    m.cylinder((0, 0.055, 0), 0.22, 0.05, segments=12)  # pressure plate
    m.write("Props/Mine", (0, 0, 0), (0.9, 0.08, 0.9))


def platform():
    # The gun's deck is 4 x 0.5 x 4 m round its centre; the sandbags share its space.
    space = (4.0, 0.5, 4.0)
    deck = Part()
    deck.box((-1.9, -0.25, -1.9), (1.9, 0.25, 1.9))
    deck.box((-2.0, -0.25, -2.0), (2.0, 0.1, 2.0))  # the slab's lip
    deck.write("Platform/Deck", (0, 0, 0), space)

    bags = Part()
    for layer, y in enumerate((0.25, 0.45)):
        shift = 0.3 * layer
        for k in range(6):
            x = -1.65 + shift + k * 0.6
            if x + 0.27 > 1.95:
                continue
            bags.box((x - 0.27, y, 1.62), (x + 0.27, y + 0.19, 1.92))  # along the front
        for s in (-1, 1):
            for k in range(3):
                z = -0.55 + shift + k * 0.6
                bags.box((s * 1.92 - (0.3 if s > 0 else 0), y, z - 0.27), (s * 1.92 + (0.3 if s < 0 else 0), y + 0.19, z + 0.27))
    bags.write("Platform/Sandbags", (0, 0, 0), space)


MODELS = (drum, mine, platform)
