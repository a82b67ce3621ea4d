#include <gtest/gtest.h>

#include <cmath>

#include "battle/units/base_unit.h"
#include "battle/level_manager.h"
#include "battle/weapon/physics_util.h"
#include "tests/battle/level_fixture.h"

using pf::Vector3;

// The closed form of the per-frame integration: after n steps of dt the position is
// p0 + v0*n*dt + g*dt^2*n(n+1)/2 in height; the arc passes the aim point at the flight time.
TEST(PhysicsUtilTest, ArcReachesAimPointAtItsFlightTime) {
    struct Case {
        Vector3 from, to;
        float g, apex;
    } cases[] = {
        {{0, 2, 0}, {40, 0, 0}, -9.8f, 12},    // 40 away: apex 12 above the aim point
        {{0, 2, 0}, {0, 0, 100}, -9.8f, 30},   // 100 away: apex 30
        {{0, 2.5f, -45}, {6, 0, 12}, -24.206f, 17},
        {{5, 0, 5}, {-20, 3, 30}, -50, 12},
    };
    for (const Case& c : cases) {
        const PhysicsData d = PhysicsUtil::GetParabolaInitVelocity(c.from, c.to, c.g, c.apex, 0);
        const float H = std::fmax(c.to.y + c.apex, c.from.y);
        const float T = std::sqrt(-2 * (H - c.from.y) / c.g) + std::sqrt(-2 * (H - c.to.y) / c.g);
        EXPECT_FLOAT_EQ(d.TotalTime, T);
        EXPECT_FLOAT_EQ(d.SpeedVector.y, std::sqrt(-2 * c.g * (H - c.from.y)));
        // Integrate as the shell does, in single precision.
        const float dt = 1.0f / 60;
        Vector3 p = c.from, v = d.SpeedVector;
        int n = 0;
        while ((p - c.from).sqrMagnitude() < (c.to - c.from).sqrMagnitude() && n < 100000) {
            p = PhysicsUtil::GetParabolaNextPosition(p, v, c.g, dt);
            v.y += c.g * dt;
            ++n;
            if (p.y < c.to.y && v.y < 0) break;
        }
        // The shell arrives within one frame of the closed-form flight time and near the aim point.
        EXPECT_NEAR(n * dt, T, 2 * dt);
        EXPECT_NEAR(p.x, c.to.x, d.SpeedV * 2 * dt + 0.01f);
        EXPECT_NEAR(p.z, c.to.z, d.SpeedV * 2 * dt + 0.01f);
    }
}

TEST(PhysicsUtilTest, OneStepMatchesTheFormula) {
    const Vector3 p = PhysicsUtil::GetParabolaNextPosition({1, 2, 3}, {4, 5, 6}, -10, 0.5f);
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.y, 2 + (5 - 5) * 0.5f);
    EXPECT_FLOAT_EQ(p.z, 6);
}

TEST(PerfectHitTest, CentralZoneIsStrictlyInsideThirtyToSeventyPercent) {
    BaseUnit u;
    const pf::Bounds box = pf::Bounds::FromMinMax({0, 0, 0}, {10, 2, 20});
    struct Case {
        Vector3 aim;
        bool perfect;
    } cases[] = {
        {{5, 1, 10}, true},   {{3, 1, 10}, false},   {{7, 1, 10}, false}, {{3.1f, 1, 10}, true},
        {{6.9f, 1, 10}, true}, {{5, 1, 6}, false},   {{5, 1, 14}, false}, {{5, 50, 10}, true},
        {{5, -50, 10}, true}, {{0, 0, 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(u.CheckDamageValueInBounds(c.aim, box), c.perfect) << c.aim.x << "," << c.aim.z;
}

TEST(GeometryTest, BetweenPointAndPolygon) {
    EXPECT_FLOAT_EQ(LevelManager::GetBetweenPoint({1, 1, 1}, {1, 1, 1}, 0.7f).x, 1);
    EXPECT_FLOAT_EQ(LevelManager::GetBetweenPoint({0, 0, 0}, {10, 0, 0}, 0.3f).x, 3);
    const std::vector<Vector3> square{{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}};
    EXPECT_TRUE(LevelManager::PolygonIsContainPoint({2, 0, 2}, square));
    EXPECT_FALSE(LevelManager::PolygonIsContainPoint({5, 0, 2}, square));
}
