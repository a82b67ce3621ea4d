"""Wheeled machines: the shell-intercepting carrier, the called-in rocket truck, the enemy's rocket truck and
the army's armed car. Each part is modelled in metres round its object's pivot and written in that object's
space."""
from make_meshes import Part


def wheel_set(part, xs, zs, y, radius, width, segments=10):
    for x in xs:
        for z in zs:
            part.cylinder((x, y, z), radius, width, axis=0, segments=segments)
            part.cylinder((x, y, z), radius * 0.45, width * 1.15, axis=0, segments=6)  # hub


def tube_pack(part, cols, rows, pitch_x, pitch_y, radius, length):
    """A block of launch tubes along z, centred on the pivot, with side plates."""
    for i in range(cols):
        for j in range(rows):
            x = (i - (cols - 1) / 2) * pitch_x
            y = (j - (rows - 1) / 2) * pitch_y
            part.cylinder((x, y, 0), radius, length, axis=2, segments=6)
    half_x = (cols - 1) / 2 * pitch_x + radius
    half_y = (rows - 1) / 2 * pitch_y + radius
    for s in (-1, 1):
        part.box((s * half_x, -half_y - 0.04, -length * 0.4), (s * (half_x + 0.06), half_y + 0.04, length * 0.4))
    part.box((-half_x, -half_y - 0.1, -length * 0.3), (half_x, -half_y, length * 0.3))  # cradle


def carrier():
    # Chassis is 3 x 1 x 4 m round its centre 0.5 m up; the wheels share its space.
    space = (3.0, 1.0, 4.0)
    hull = Part()
    side = [(-2.0, -0.15), (1.7, -0.15), (2.0, 0.15), (1.8, 0.5), (-1.9, 0.5), (-2.0, 0.3)]
    hull.prism([(y, z) for z, y in side], 0, -1.15, 1.15)
    hull.box((-1.45, 0.05, -1.9), (1.45, 0.14, 1.9))  # fenders
    hull.box((-1.1, 0.5, 1.1), (-0.3, 0.62, 1.7))  # hatch
    hull.write("Carrier/Chassis", (0, 0, 0), space)

    wheels = Part()
    wheel_set(wheels, (-1.3, 1.3), (-1.45, -0.5, 0.45, 1.4), -0.1, 0.42, 0.34)
    wheels.write("Carrier/Wheels", (0, 0, 0), space)

    # Base is 2.2 x 0.6 x 1.6 m round its centre 1.3 m up; the tubes' rail is 1 m above it.
    launcher = Part()
    launcher.cylinder((0, -0.22, 0), 0.85, 0.16, segments=14)  # turntable
    launcher.prism([(-0.2, -0.75), (-0.2, 0.6), (0.25, 0.45), (0.25, -0.6)], 0, -0.7, 0.7)
    for x in (-1, 1):
        launcher.box((x * 0.95 - 0.08, -0.15, -0.18), (x * 0.95 + 0.08, 1.05, 0.18))  # side arms
    launcher.box((-1.0, 0.88, -0.14), (1.0, 1.02, 0.14))  # rail across the tubes
    launcher.cylinder((0.45, 0.45, -0.45), 0.05, 0.4, segments=6)  # radar mast
    launcher.cylinder((0.45, 0.7, -0.45), 0.28, 0.05, segments=10)  # radar dish
    launcher.write("Carrier/Launcher", (0, 0, 0), (2.2, 0.6, 1.6))

    missile = Part()
    # drawn in the space of a cylinder 1.2 m long along its y, nose at +y
    missile.cylinder((0, -0.1, 0), 0.1, 0.85, segments=8)
    missile.cylinder((0, 0.45, 0), 0.1, 0.25, segments=8, radius2=0.01)
    missile.box((-0.2, -0.6, -0.012), (0.2, -0.36, 0.012))
    missile.box((-0.012, -0.6, -0.2), (0.012, -0.36, 0.2))
    missile.write("Carrier/Missile", (0, 0, 0), (0.25, 0.6, 0.25))


def rocket_truck():
    # The called-in truck: Chassis 2.4 x 1.4 x 5.5 m round its centre 0.8 m up, the wheels in its space,
    # the cab 2.2 x 1.2 x 1.2 m at the front, the rack of tubes 1.8 x 0.8 x 3.2 m over the bed.
    space = (2.4, 1.4, 5.5)
    chassis = Part()
    chassis.box((-0.5, -0.05, -2.7), (0.5, 0.25, 2.7))  # frame
    chassis.box((-1.2, 0.25, -2.7), (1.2, 0.4, 1.5))  # bed
    chassis.box((-0.4, 0.4, -1.6), (0.4, 0.9, -0.8))  # the rack's pedestal
    for z in (2.2, -0.8, -1.9):
        chassis.box((-1.22, -0.05, z - 0.6), (1.22, 0.05, z + 0.6))  # mud guards
    chassis.write("Truck/Chassis", (0, 0, 0), space)

    wheels = Part()
    wheel_set(wheels, (-1.0, 1.0), (1.9, -0.8, -1.9), -0.3, 0.5, 0.36)
    wheels.write("Truck/Wheels", (0, 0, 0), space)

    cab = Part()
    prof = [(-0.6, -0.6), (0.6, -0.6), (0.6, 0.0), (0.3, 0.6), (-0.6, 0.6)]
    cab.prism([(y, z) for z, y in prof], 0, -1.05, 1.05)
    cab.box((-0.9, 0.6, -0.4), (0.9, 0.66, 0.1))  # roof hatch
    cab.write("Truck/Cab", (0, 0, 0), (2.2, 1.2, 1.2))

    rack = Part()
    tube_pack(rack, 5, 4, 0.3, 0.2, 0.11, 3.1)
    rack.write("Truck/Rack", (0, 0, 0), (1.8, 0.8, 3.2))


def enemy_rocket_truck():
    # The enemy's truck: Body 2 x 1.5 x 4 m round its centre 0.75 m up (wheels in its space), and the rack
    # where the old cabin was: 1.7 x 0.75 x 2 m round a point 0.9 m above and 0.4 m behind the body's centre.
    space = (2.0, 1.5, 4.0)
    body = Part()
    body.box((-0.45, -0.4, -2.0), (0.45, -0.15, 2.0))  # frame
    body.box((-1.0, -0.15, -2.0), (1.0, 0.0, 0.9))  # bed
    prof = [(0.95, -0.4), (2.0, -0.4), (2.0, 0.15), (1.8, 0.7), (0.95, 0.7)]
    body.prism([(y, z) for z, y in prof], 0, -0.95, 0.95)  # cab
    body.box((-0.3, 0.0, -0.9), (0.3, 0.55, -0.1))  # the rack's pedestal
    body.write("Truck/SmallBody", (0, 0, 0), space)

    wheels = Part()
    wheel_set(wheels, (-0.85, 0.85), (1.4, -0.6, -1.5), -0.4, 0.36, 0.3)
    wheels.write("Truck/SmallWheels", (0, 0, 0), space)

    rack = Part()
    tube_pack(rack, 4, 3, 0.34, 0.2, 0.1, 1.9)
    rack.write("Truck/SmallRack", (0, 0, 0), (1.7, 0.75, 2.0))



def armed_car():
    # The army's armed unit runs on wheels where the tank has tracks: each side's set is drawn in the space
    # of the track it replaces, 0.33 x 0.72 x 4.08 m round its centre.
    wheels = Part()
    wheel_set(wheels, (0.0,), (-1.4, -0.47, 0.47, 1.4), 0.0, 0.36, 0.3)
    wheels.write("Army/ArmedWheels", (0, 0, 0), (0.33, 0.72, 4.08))


MODELS = (carrier, rocket_truck, enemy_rocket_truck, armed_car)
