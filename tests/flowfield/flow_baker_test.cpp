/*
 * Checks the baker on its own, without an engine or a scene. ReadMap takes a map texture,
 * StampObstacle may then turn squares into walls, and SetWeight spreads costs out from the goals;
 * with true it also returns the field as a texture. In that texture r and g hold the direction of
 * the next step, b holds the cost divided by MaxMask, and a is 1 only where there is a direction.
 * Small maps pin down these values, and generated maps are compared with a separate Dijkstra
 * search.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flowfield/flow_baker.h"
#include "platform/log.h"
#include "tests/flowfield/grid_dijkstra.h"
#include "tests/flowfield/grid_maps.h"

using gridmaps::GridMap;
using gridmaps::Tile;
using pf::Color;
using pf::Vector2;
using pf::Vector3;

namespace {

pf::Texture2D Bake(const GridMap& m, FlowBaker& baker) {
    baker.ReadMap(gridmaps::ToTexture(m));
    auto t = baker.SetWeight(true);
    EXPECT_TRUE(t.has_value());
    // ASSERT cannot be used in a function that returns a value, so a failed bake is recorded above
    // and an empty texture is handed on.
    return t ? *t : pf::Texture2D();
}

// The step a reached cell's colour points along: (2r - 1, 2g - 1).
std::pair<int, int> Direction(Color c) {
    // The colours 0, 0.5 and 1 become the steps -1, 0 and 1. Rounding absorbs small errors before
    // the conversion to int.
    return {static_cast<int>(std::lround(2.0f * c.r - 1.0f)), static_cast<int>(std::lround(2.0f * c.g - 1.0f))};
}

// The tolerance grows with b, so the expected value belongs there; below 1 it stays at 1e-4 so
// that a cost of 0 can still match.
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::fabs(b)); }

}  // namespace

TEST(FlowBaker, OneGoalInOpenGround) {
    GridMap m(9, 9);
    m.at(4, 4) = Tile::Goal;
    FlowBaker baker;
    pf::Texture2D t = Bake(m, baker);
    // Read after the bake, because the bake raises MaxMask and divides the costs in b by the
    // raised value.
    const float top = baker.MaxMask;
    EXPECT_EQ(t.GetPixel(4, 4), Color(0, 0, 0, 0));  // the goal keeps no direction
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const float want = (dx != 0 && dy != 0) ? std::sqrt(2.0f) : 1.0f;
            EXPECT_FLOAT_EQ(baker.CostAt(4 + dx, 4 + dy), want);
            EXPECT_FLOAT_EQ(t.GetPixel(4 + dx, 4 + dy).b * top, want);
        }
    // Straight neighbours carry the code 0.5 on their unmoved axis (real division, not 0).
    EXPECT_EQ(t.GetPixel(5, 4), Color(0.0f, 0.5f, 1.0f / top, 1.0f));
    // The goal is straight above (4, 3): no step in x is 0.5 in r, and a step of +1 in y is 1 in
    // g.
    EXPECT_EQ(t.GetPixel(4, 3), Color(0.5f, 1.0f, 1.0f / top, 1.0f));
    // Every reached cell points one step closer to the goal.
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) {
            if (x == 4 && y == 4) continue;
            auto [sx, sy] = Direction(t.GetPixel(x, y));
            // The larger of the two axis distances counts the steps to the goal when diagonals are
            // allowed, and it must shrink with each step.
            EXPECT_LT(std::max(std::abs(x + sx - 4), std::abs(y + sy - 4)), std::max(std::abs(x - 4), std::abs(y - 4)))
                << x << "," << y;
            EXPECT_EQ(t.GetPixel(x, y).a, 1.0f);
        }
}

TEST(FlowBaker, WalledOffRegionStaysUnreached) {
    GridMap m(10, 4);
    for (int y = 0; y < 4; ++y) m.at(5, y) = Tile::Wall;
    m.at(1, 1) = Tile::Goal;
    FlowBaker baker;
    pf::Texture2D t = Bake(m, baker);
    const float top = baker.MaxMask;
    for (int x = 6; x < 10; ++x)
        for (int y = 0; y < 4; ++y) {
            EXPECT_EQ(baker.CostAt(x, y), -1.0f);
            // Walls, goals and unreached cells share alpha 0 and are told apart by b: 1 for a
            // wall, 0 for a goal, negative for a cell no goal can reach.
            EXPECT_EQ(t.GetPixel(x, y), Color(0, 0, -1.0f / top, 0));
        }
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(t.GetPixel(5, y), Color(0, 0, 1, 0));  // a wall reads b = 1
        // After the search a wall costs MaxMask, which is why its b is exactly 1. Before the
        // search it reads kWall.
        EXPECT_EQ(baker.CostAt(5, y), top);
    }
}

TEST(FlowBaker, MaxMaskChangesOnlyWhenTheTextureIsAsked) {
    GridMap m(5, 5);
    m.at(0, 0) = Tile::Goal;
    FlowBaker baker;
    baker.ReadMap(gridmaps::ToTexture(m));
    EXPECT_FALSE(baker.SetWeight(false).has_value());
    EXPECT_EQ(baker.MaxMask, 100.0f);
    // The map is read again because the search above has already filled in the costs.
    baker.ReadMap(gridmaps::ToTexture(m));
    ASSERT_TRUE(baker.SetWeight(true).has_value());
    // The far corner costs 4 sqrt 2; its own candidates raise the top by one more diagonal.
    EXPECT_FLOAT_EQ(baker.MaxMask, 5.0f * std::sqrt(2.0f) + 100.0f);

    FlowBaker empty;
    EXPECT_FALSE(empty.SetWeight(true).has_value());
    EXPECT_EQ(empty.MaxMask, 100.0f);
}

TEST(FlowBaker, ObstacleMarkersStampSquaresOfWalls) {
    struct Case {
        const char* name;
        float range;
        float gridSize;
        Vector3 marker;
        int wantCells;
    };
    // The object sits at the world origin with Grid (20, 20): half of it, cell (10, 10), is under it.
    const Case cases[] = {
        {"range 2, cells of 1", 2.0f, 1.0f, {0, 0, 0}, 25},
        {"range 0.2, cells of 0.1", 0.2f, 0.1f, {0, 0, 0}, 25},
        {"range 0", 0.0f, 1.0f, {0, 0, 0}, 1},
        {"half off the map", 2.0f, 1.0f, {-10, 0, -10}, 9},
        {"far off the map", 2.0f, 1.0f, {500, 0, 0}, 0},
        {"huge range", 1e6f, 1.0f, {0, 0, 0}, 400},
        {"no cell size", 2.0f, 0.0f, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        GridMap m(20, 20);
        FlowBaker baker;
        baker.ReadMap(gridmaps::ToTexture(m));
        // A range of r cells covers 2r + 1 cells a side, so 2 gives 5 x 5 = 25. A marker at (-10,
        // -10) falls on cell (0, 0), where only the columns and rows 0 to 2 exist: 9 cells. A huge
        // range is cut to the 20 x 20 map, and a cell size of 0 stamps nothing.
        baker.StampObstacle(c.marker, c.range, Vector3::zero(), c.gridSize, Vector2(20, 20));
        int walls = 0, minX = 99, maxX = -1;
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 20; ++y)
                if (baker.CostAt(x, y) == FlowBaker::kWall) {
                    ++walls;
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        EXPECT_EQ(walls, c.wantCells) << c.name;
        if (c.wantCells == 25) {
            // Two cells on either side of the middle cell 10; a square shifted by one cell would
            // still count 25.
            EXPECT_EQ(minX, 8) << c.name;
            EXPECT_EQ(maxX, 12) << c.name;
        }
    }
}

TEST(FlowBaker, GoalUnderAnObstacleIsNoGoal) {
    GridMap m(12, 12);
    m.at(2, 2) = Tile::Goal;
    m.at(9, 9) = Tile::Goal;
    FlowBaker baker;
    baker.ReadMap(gridmaps::ToTexture(m));
    // Cell (2, 2) lies under a marker at world (-4, -4) for Grid (12, 12) and cells of 1.
    baker.StampObstacle({-4, 0, -4}, 1.0f, Vector3::zero(), 1.0f, Vector2(12, 12));
    ASSERT_EQ(baker.CostAt(2, 2), FlowBaker::kWall);
    ASSERT_TRUE(baker.SetWeight(true).has_value());
    // The same as a map where the square is drawn as walls and only the other goal remains.
    GridMap walled = m;
    // The marker at -4 + 6 = 2 with a range of 1 covers cells 1 to 3.
    for (int x = 1; x <= 3; ++x)
        for (int y = 1; y <= 3; ++y) walled.at(x, y) = Tile::Wall;
    gridmaps::GridDijkstra oracle(walled);
    const std::vector<double>& dist = oracle.Run();
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 12; ++y) {
            if (walled.at(x, y) == Tile::Wall) continue;
            // A free cell that was never reached would read -1, so this proves that the remaining
            // goal serves the whole map.
            EXPECT_GE(baker.CostAt(x, y), 0.0f) << x << "," << y;
            EXPECT_TRUE(Near(baker.CostAt(x, y), dist[static_cast<size_t>(x + 12 * y)])) << x << "," << y;
        }
}

TEST(FlowBaker, ReadsPixelsRowByRowOnNonSquareMaps) {
    for (auto [w, h] : {std::pair{12, 4}, std::pair{4, 12}}) {
        GridMap m(w, h);
        // Opposite corners reveal swapped axes. On the 12 x 4 map the goal is pixel 11; read
        // column by column, that index would be cell (2, 3).
        m.at(w - 1, 0) = Tile::Goal;
        m.at(0, h - 1) = Tile::Wall;
        FlowBaker baker;
        Bake(m, baker);
        EXPECT_EQ(baker.CostAt(w - 1, 0), 0.0f) << w << "x" << h;
        EXPECT_EQ(baker.CostAt(0, h - 1), baker.MaxMask) << w << "x" << h;
        EXPECT_FLOAT_EQ(baker.CostAt(w - 2, 0), 1.0f) << w << "x" << h;
    }
}

TEST(FlowBaker, SelfTestWritesItsGrids) {
    pf::LogCapture log;
    FlowBaker::Test();
    const std::string none = "-1, -1, -1, -1, -1, -1, -1, -1, -1, ";
    // First the map as read, with a single 0 for the goal, then a separator, then the step counts.
    // A diagonal counts as one step here, so the corner reads 4, although its cost is 4 sqrt 2.
    const std::vector<std::string> want = {
        none, none, none, none, "-1, -1, -1, -1, 0, -1, -1, -1, -1, ", none, none, none, none,
        "********************8",
        "4, 4, 4, 4, 4, 4, 4, 4, 4, ",
        "4, 3, 3, 3, 3, 3, 3, 3, 4, ",
        "4, 3, 2, 2, 2, 2, 2, 3, 4, ",
        "4, 3, 2, 1, 1, 1, 2, 3, 4, ",
        "4, 3, 2, 1, 0, 1, 2, 3, 4, ",
        "4, 3, 2, 1, 1, 1, 2, 3, 4, ",
        "4, 3, 2, 2, 2, 2, 2, 3, 4, ",
        "4, 3, 3, 3, 3, 3, 3, 3, 4, ",
        "4, 4, 4, 4, 4, 4, 4, 4, 4, ",
    };
    // Comparing the whole log also catches extra lines and a wrong order.
    EXPECT_EQ(log.lines(), want);
}

// Against Boost Graph's Dijkstra on the same grid: equal costs, and every direction leads to a
// neighbour whose cost plus the step is the cell's own.
TEST(FlowBaker, MatchesDijkstraOnGeneratedMaps) {
    struct Case {
        const char* name;
        GridMap map;
        int goals;
    };
    Case cases[] = {
        {"open, one goal", gridmaps::Open(96, 64), 0},
        {"open, many goals", gridmaps::Open(64, 96), 12},
        {"blocks 20%", gridmaps::RandomBlocks(100, 80, 0.20, 21), 3},
        {"blocks 35%", gridmaps::RandomBlocks(80, 100, 0.35, 22), 5},
        {"maze", gridmaps::Maze(101, 75, 23), 1},
        {"spiral", gridmaps::Spiral(90, 90), 0},
    };
    for (Case& c : cases) {
        // A count of 0 asks for a single goal in the centre instead of scattered ones.
        if (c.goals == 0) gridmaps::AddCentreGoal(c.map);
        else gridmaps::AddGoals(c.map, c.goals, 99);
        FlowBaker baker;
        pf::Texture2D t = Bake(c.map, baker);
        gridmaps::GridDijkstra oracle(c.map);
        const std::vector<double>& dist = oracle.Run();
        const GridMap& m = c.map;
        int reached = 0, bad = 0;
        double worst = 0, worstRelative = 0;
        // Five errors end the scan of a map, so a broken bake does not flood the output.
        for (int y = 0; y < m.height && bad < 5; ++y)
            for (int x = 0; x < m.width && bad < 5; ++x) {
                const double want = dist[static_cast<size_t>(x + y * m.width)];
                const Color px = t.GetPixel(x, y);
                if (m.at(x, y) == Tile::Wall) {
                    // The comma keeps counting and reporting in one statement, as the if has no
                    // braces.
                    if (px != Color(0, 0, 1, 0)) ++bad, ADD_FAILURE() << c.name << " wall " << x << "," << y;
                    continue;
                }
                // The search leaves infinity on cells that no goal reaches; the baker marks the
                // same cells with -1.
                if (std::isinf(want)) {
                    if (baker.CostAt(x, y) != -1.0f || px.a != 0.0f) ++bad, ADD_FAILURE() << c.name << " unreached " << x << "," << y;
                    continue;
                }
                ++reached;
                const float cost = baker.CostAt(x, y);
                worst = std::max(worst, std::fabs(cost - want));
                worstRelative = std::max(worstRelative, std::fabs(cost - want) / std::max(1.0, want));
                if (!Near(cost, want)) ++bad, ADD_FAILURE() << c.name << " cost at " << x << "," << y << ": " << cost << " vs " << want;
                if (!Near(px.b * baker.MaxMask, want)) ++bad, ADD_FAILURE() << c.name << " texture cost at " << x << "," << y;
                // Goals must be handled before the direction is read: their zero colour would
                // decode as the step (-1, -1).
                if (m.at(x, y) == Tile::Goal) {
                    if (px != Color(0, 0, 0, 0)) ++bad, ADD_FAILURE() << c.name << " goal " << x << "," << y;
                    continue;
                }
                auto [sx, sy] = Direction(px);
                const int nx = x + sx, ny = y + sy;
                // A reached cell has to point somewhere, and at a walkable cell. This is settled
                // before the neighbour's cost is read.
                if ((sx == 0 && sy == 0) || !m.walkable(nx, ny)) {
                    ++bad, ADD_FAILURE() << c.name << " direction at " << x << "," << y;
                    continue;
                }
                const double step = (sx != 0 && sy != 0) ? std::sqrt(2.0) : 1.0;
                if (!Near(baker.CostAt(nx, ny) + step, cost)) ++bad, ADD_FAILURE() << c.name << " downhill at " << x << "," << y;
            }
        // More than a third of the cells must be reached, or the comparison would have passed on
        // walls and unreached cells alone.
        EXPECT_GT(reached, m.width * m.height / 3) << c.name;
        // Single-precision sums along a path of a thousand steps stay within a few parts in a million.
        EXPECT_LT(worstRelative, 1e-5) << c.name << ", worst absolute " << worst;
    }
}
