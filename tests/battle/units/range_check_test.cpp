/*
 * Runs tables of target points through RangeCheck's circle, sector, rectangle and triangle tests,
 * with the answer each point must get. Most tables use one pose at the origin facing +z, and
 * points are chosen just inside, on or just outside a border. Where a row has no lower bound, the
 * same row is also put to the overload without that argument, so the two forms must agree. The
 * last test repeats the shapes with objects that offer position() and forward() in place of a
 * plain pose.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/units/range_check.h"

using pf::Vector3;

namespace {

// Facing +z from the origin unless a case says otherwise.
const RangeCheck::Pose kSelf{{0, 0, 0}, {0, 0, 1}};

// On the ground, `degrees` off the forward axis towards +x.
Vector3 Off(float degrees, float distance) {
    // Angle 0 is +z and grows towards +x, so the sine goes to x and the cosine to z: Off(90, 5) is
    // about (5, 0, 0).
    const float r = degrees * pf::Mathf::Deg2Rad;
    return {distance * std::sin(r), 0, distance * std::cos(r)};
}

// Stands in for an engine transform.
struct Placed {
    Vector3 p, f;
    Vector3 position() const { return p; }
    Vector3 forward() const { return f; }
};

}  // namespace

TEST(RangeCheck, Circle) {
    struct Case {
        Vector3 target;
        float minDistance, maxDistance;
        bool inside;
    } cases[] = {
        {{3, 0, 4}, 0, 5, true},      // on the border
        {{3.01f, 0, 4}, 0, 5, false},
        {{0, 100, 0.5f}, 0, 1, true},  // height is ignored
        {{0, 0, 0}, 0, 1, true},
        {{0, 0, 0}, 0.5f, 1, false},
        {{0, 0, -2}, 2, 3, true},      // inner border, behind: no angle here
        {{1.9f, 0, 0}, 2, 3, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RangeCheck::CircleRange(kSelf, c.target, c.minDistance, c.maxDistance), c.inside)
            << c.target.x << "," << c.target.y << "," << c.target.z;
        // A lower bound of 0 must mean the same as leaving it out.
        if (c.minDistance == 0) {
            EXPECT_EQ(RangeCheck::CircleRange(kSelf, c.target, c.maxDistance), c.inside);
        }
    }
    // The target is 3 off in x and 4 in z, so 5 on the ground and on the border; the 55 units of
    // height and the turned facing must not matter.
    const RangeCheck::Pose moved{{10, 5, -3}, {1, 0, 0}};
    EXPECT_TRUE(RangeCheck::CircleRange(moved, {13, -50, 1}, 5));
}

TEST(RangeCheck, Sector) {
    struct Case {
        Vector3 target;
        // maxAngle is the whole opening, half of it on either side: 90 admits 44.9 degrees and
        // refuses 45.1. A point 45 degrees up fails at 80 (half is 40) and passes at 100 (half is
        // 50).
        float minDistance, maxDistance, maxAngle;
        bool inside;
    } cases[] = {
        {Off(44.9f, 5), 0, 10, 90, true},
        {Off(45.1f, 5), 0, 10, 90, false},
        {Off(-44.9f, 5), 0, 10, 90, true},
        {{0, 0, 10}, 0, 10, 90, true},     // distance border
        {{0, 0, 10.01f}, 0, 10, 90, false},
        {{0, 0, -5}, 0, 10, 359, false},    // straight behind: 180 degrees
        {{0, 0, 0}, 0, 10, 1, true},        // at self: no direction, angle 0
        {{0, 0, 2}, 3, 10, 90, false},
        {{0, 5, 5}, 0, 10, 80, false},      // 45 degrees up: the angle is taken in 3D
        {{0, 5, 5}, 0, 6, 100, true},       // but the distance on the ground
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RangeCheck::CurveRange(kSelf, c.target, c.minDistance, c.maxDistance, c.maxAngle), c.inside)
            << c.target.x << "," << c.target.y << "," << c.target.z;
        if (c.minDistance == 0) {
            EXPECT_EQ(RangeCheck::CurveRange(kSelf, c.target, c.maxDistance, c.maxAngle), c.inside);
        }
    }
}

TEST(RangeCheck, Rectangle) {
    struct Case {
        Vector3 target;
        // maxWidth is the full width, so 4 reaches 2 to either side. The two heights are measured
        // along the facing, not upwards.
        float maxWidth, minHeight, maxHeight;
        bool inside;
    } cases[] = {
        {{1.9f, 0, 5}, 4, 0, 10, true},
        {{2.1f, 0, 5}, 4, 0, 10, false},
        {{0, 0, 10}, 4, 0, 10, true},   // far border
        {{0, 0, 10.01f}, 4, 0, 10, false},
        {{0, 0, -1}, 4, 0, 10, false},  // behind
        {{1, 0, -0.01f}, 4, 0, 10, false},
        {{0, 0, 0}, 4, 0, 10, true},    // at self with no lower bound
        {{0, 0, 0}, 4, 0.5f, 10, false},
        {{0, 0, 1}, 4, 2, 10, false},
        {{-1.5f, 0, 3}, 4, 2, 10, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RangeCheck::SquareRange(kSelf, c.target, c.maxWidth, c.minHeight, c.maxHeight), c.inside)
            << c.target.x << "," << c.target.y << "," << c.target.z;
        if (c.minHeight == 0) {
            EXPECT_EQ(RangeCheck::SquareRange(kSelf, c.target, c.maxWidth, c.maxHeight), c.inside);
        }
    }
}

TEST(RangeCheck, Triangle) {
    // Legs of 10 at +-45 degrees: straight ahead the base is cos 45 * 10 = 7.07 away.
    struct Case {
        // Off the axis the base is farther away, 7.07 / cos(angle): about 9.83 at 44 degrees and
        // 8.16 at 30, which the pairs of points straddle.
        Vector3 target;
        bool inside;
    } cases[] = {
        {{0, 0, 7.0f}, true},  {{0, 0, 7.2f}, false}, {Off(44, 9.8f), true}, {Off(44, 9.9f), false},
        {Off(-30, 8.1f), true}, {Off(-30, 8.2f), false}, {Off(46, 1), false},  {{0, 0, -1}, false},
        {{0, 0, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RangeCheck::TriangleRange(kSelf, c.target, 10, 90), c.inside)
            << c.target.x << "," << c.target.y << "," << c.target.z;
}

TEST(RangeCheck, TransformForms) {
    const Placed self{{5, 0, 5}, {1, 0, 0}};
    const Placed ahead{{8, 0, 5}, {0, 0, 1}}, behind{{2, 0, 5}, {0, 0, 1}};
    EXPECT_TRUE(RangeCheck::CircleRange(self, ahead.position(), 3));
    // Three units behind still passes, as a circle has no facing.
    EXPECT_TRUE(RangeCheck::CircleRange(self, behind.position(), 2, 3));
    EXPECT_TRUE(RangeCheck::CurveRange(self, ahead, 4, 30));
    EXPECT_FALSE(RangeCheck::CurveRange(self, behind, 0, 4, 30));
    EXPECT_TRUE(RangeCheck::SquareRange(self, ahead, 1, 3));
    EXPECT_FALSE(RangeCheck::SquareRange(self, behind, 1, 0, 3));
    // Legs of 4 opened by 60 degrees put the base 4 * cos 30 = 3.46 away, so a target 3 ahead is
    // inside.
    EXPECT_TRUE(RangeCheck::TriangleRange(self, ahead, 4, 60));
}
