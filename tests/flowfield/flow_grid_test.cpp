#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "flowfield/flow_grid.h"
#include "tests/flowfield/grid_maps.h"

using gridmaps::GridMap;
using gridmaps::Tile;
using pf::Vector2;
using pf::Vector3;

namespace {

// A grid whose cell (i, j) sits at world (i, 0, j): origin at zero, Grid (0, 0), cells of 1.
FlowGrid MakeGrid(const GridMap& m, float gridSize = 1.0f, Vector2 grid = {0, 0}) {
    FlowGrid g;
    g.Build(gridmaps::ToTexture(m), Vector3::zero(), grid, gridSize);
    return g;
}

std::vector<float> Masks(const FlowGrid& g) {
    std::vector<float> out;
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x) out.push_back(g.MaskValue(*g.GetPoint(x, y)));
    return out;
}

std::string Cells(const std::vector<Point*>& path) {
    std::string s;
    for (const Point* p : path) s += "(" + std::to_string(p->Index) + "," + std::to_string(p->Indey) + ")";
    return s;
}

// A wall along column 5 of a 11 x 11 map, open at row `gap` (none when gap < 0).
GridMap WallMap(int gap) {
    GridMap m(11, 11);
    for (int y = 0; y < 11; ++y)
        if (y != gap) m.at(5, y) = Tile::Wall;
    return m;
}

// The search written the plain way: an open list kept sorted by inserting each cell before the first
// one of strictly greater weight, the first cell taken each round, masks restored from open then closed.
std::vector<Point*> ReferenceFindPath(FlowGrid& g, Point* begin, Point* end) {
    std::vector<Point*> open{begin}, closed;
    const float beginMask = g.MaskValue(*begin);
    begin->Node = nullptr;
    bool found = false;
    while (!found) {
        Point* item = open.front();
        open.erase(open.begin());
        closed.push_back(item);
        for (int c = item->Index - 1; c <= item->Index + 1 && !found; ++c) {
            if (c < 0 || c >= g.width()) continue;
            for (int r = item->Indey - 1; r <= item->Indey + 1; ++r) {
                if (c == end->Index && r == end->Indey) {
                    end->Node = item;
                    found = true;
                    break;
                }
                if (r < 0 || r >= g.height()) continue;
                Point* cell = g.GetPoint(c, r);
                if (g.MaskValue(*cell) == -1.0f) continue;
                cell->backmask = g.MaskValue(*cell);
                g.SetPointMask(*cell, -1.0f);
                cell->Node = item;
                const float dx = static_cast<float>(cell->Index - end->Index), dy = static_cast<float>(cell->Indey - end->Indey);
                cell->w = (cell->backmask == -2.0f ? 3.0f : 1.0f) * (dx * dx + dy * dy);
                auto at = open.begin();
                while (at != open.end() && !((*at)->w > cell->w)) ++at;
                open.insert(at, cell);
            }
        }
        if (!found && open.empty()) {
            for (Point* p : closed) g.SetPointMask(*p, p->backmask);
            g.SetPointMask(*begin, beginMask);
            return {};
        }
    }
    for (Point* p : open) g.SetPointMask(*p, p->backmask);
    for (Point* p : closed) g.SetPointMask(*p, p->backmask);
    g.SetPointMask(*begin, beginMask);
    std::vector<Point*> answer;
    if (g.MaskValue(*end) >= 0.0f) answer.push_back(end);
    for (Point* p = end->Node; p && p != begin; p = p->Node)
        if (p->backmask >= 0.0f) answer.insert(answer.begin(), p);
    return answer;
}

bool Adjacent(const Point* a, const Point* b) {
    return std::abs(a->Index - b->Index) <= 1 && std::abs(a->Indey - b->Indey) <= 1;
}

}  // namespace

TEST(FlowGrid, ScaledLayoutRoundsHalvesToEven) {
    struct Case {
        Vector2 grid;
        int scale;
        Vector2 wantGrid;
        float wantSize;
    };
    const Case cases[] = {
        {{100, 100}, 2, {50, 50}, 2.0f},
        {{5, 7}, 2, {2, 4}, 2.0f},   // 2.5 -> 2, 3.5 -> 4
        {{9, 3}, 1, {9, 3}, 1.0f},
        {{10, 10}, 0, {10, 10}, 1.0f},  // no pixels per cell is taken as one
    };
    for (const Case& c : cases) {
        FlowGrid::Layout l = FlowGrid::ScaledLayout(c.grid, 1.0f, c.scale, 9, 4);
        EXPECT_EQ(l.grid, c.wantGrid) << c.grid.x << "," << c.grid.y << " / " << c.scale;
        EXPECT_EQ(l.gridSize, c.wantSize);
    }
    FlowGrid::Layout l = FlowGrid::ScaledLayout({0, 0}, 1.0f, 2, 9, 4);
    EXPECT_EQ(l.width, 5);
    EXPECT_EQ(l.height, 2);
}

TEST(FlowGrid, WorldToPointBoundsAndCellPositions) {
    GridMap m(6, 4);
    // Grid (2, 1) with cells of 0.3: the object's position is the corner of cell (2, 1).
    FlowGrid g = MakeGrid(m, 0.3f, {2, 1});
    const Vector3 origin = Vector3::zero();
    EXPECT_EQ(g.WorldToPoint({-0.6f - 0.15f, 0, 0}, origin), nullptr);  // half a cell left of column 0
    EXPECT_EQ(g.WorldToPoint({0, 0, -0.3f - 0.15f}, origin), nullptr);
    EXPECT_EQ(g.WorldToPoint({4 * 0.3f + 0.01f, 0, 0}, origin), nullptr);  // past the last column
    Point* p = g.WorldToPoint({0.01f, 5.0f, 0.01f}, origin);  // height plays no part
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Index, 2);
    EXPECT_EQ(p->Indey, 1);
    // Every cell's own position maps back to it, though 0.3 is not exact in binary.
    for (int x = 0; x < g.width(); ++x)
        for (int y = 0; y < g.height(); ++y) {
            Point* cell = g.GetPoint(x, y);
            EXPECT_EQ(g.WorldToPoint(cell->position, origin), cell) << x << "," << y;
        }
    // The grid follows its object: the same world point is another cell once the object moved.
    Point* moved = g.WorldToPoint({0.01f, 0, 0.01f}, {0.3f, 0, 0});
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->Index, 1);
    // Far from the world origin, on a wide grid, as well.
    FlowGrid wide;
    const Vector3 far(1000.0f, 0, -500.0f);
    wide.Build(gridmaps::ToTexture(GridMap(1500, 2)), far, {700, 1}, 0.3f);
    for (int x = 0; x < wide.width(); ++x)
        for (int y = 0; y < wide.height(); ++y) ASSERT_EQ(wide.WorldToPoint(wide.GetPoint(x, y)->position, far), wide.GetPoint(x, y)) << x;
    FlowGrid zero = MakeGrid(m, 0.0f);
    EXPECT_EQ(zero.WorldToPoint({1, 0, 1}, origin), nullptr);
    EXPECT_EQ(g.GetMask({-100, 0, 0}, origin), -1);
}

TEST(FlowGrid, ReadsPixelsRowByRowOnNonSquareMaps) {
    for (auto [w, h] : {std::pair{7, 3}, std::pair{3, 7}}) {
        GridMap m(w, h);
        m.at(w - 1, 0) = Tile::Wall;
        m.at(0, h - 1) = Tile::Wall;
        m.at(1, 1) = Tile::Wall;
        FlowGrid g = MakeGrid(m);
        ASSERT_EQ(g.width(), w);
        ASSERT_EQ(g.height(), h);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                EXPECT_EQ(g.GetPointMask(*g.GetPoint(x, y)), m.at(x, y) == Tile::Wall ? -1 : 0) << w << "x" << h << " " << x << "," << y;
    }
}

TEST(FlowGrid, ScaleTextureSamplesTexelCentres) {
    GridMap m(8, 8);
    for (int y = 0; y < 8; ++y) m.at(7, y) = Tile::Wall;  // the last column only
    pf::Texture2D map = gridmaps::ToTexture(m);

    pf::Texture2D same = FlowGrid::ScaleTexture(map, 8, 8);
    EXPECT_EQ(same.GetPixels(), map.GetPixels());

    pf::Texture2D half = FlowGrid::ScaleTexture(map, 4, 4);
    ASSERT_EQ(half.width(), 4);
    for (int y = 0; y < 4; ++y) {
        EXPECT_NEAR(half.GetPixel(3, y).r, 0.5f, 1e-6f);  // half wall, so blocked at the 0.1 threshold
        EXPECT_EQ(half.GetPixel(2, y).r, 0.0f);           // walls do not grow towards +x
        EXPECT_EQ(half.GetPixel(0, y).r, 0.0f);           // and do not wrap round to column 0
    }
    EXPECT_EQ(FlowGrid::ScaleTexture(map, 0, 4).width(), 0);
}

TEST(FlowGrid, FindPathThroughAGapOrNotAtAll) {
    {
        GridMap m = WallMap(8);
        FlowGrid g = MakeGrid(m);
        const std::vector<float> before = Masks(g);
        Point* begin = g.GetPoint(1, 2);
        Point* end = g.GetPoint(9, 2);
        std::vector<Point*> path = g.FindPath(begin, end);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), end);
        EXPECT_TRUE(Adjacent(begin, path.front()));
        bool throughGap = false;
        for (size_t i = 0; i < path.size(); ++i) {
            EXPECT_NE(m.at(path[i]->Index, path[i]->Indey), Tile::Wall) << Cells(path);
            if (i > 0) {
                EXPECT_TRUE(Adjacent(path[i - 1], path[i])) << Cells(path);
            }
            throughGap = throughGap || (path[i]->Index == 5 && path[i]->Indey == 8);
            EXPECT_NE(path[i], begin);
        }
        EXPECT_TRUE(throughGap) << Cells(path);
        EXPECT_EQ(Masks(g), before);
    }
    {
        GridMap m = WallMap(-1);
        FlowGrid g = MakeGrid(m);
        g.SetPointMask(*g.GetPoint(2, 2), -2.0f);  // a reserved cell on the closed side
        const std::vector<float> before = Masks(g);
        EXPECT_TRUE(g.FindPath(g.GetPoint(1, 2), g.GetPoint(9, 2)).empty());
        EXPECT_EQ(Masks(g), before);
    }
}

TEST(FlowGrid, ReservedCellsWeighThreeTimesAndLeaveTheAnswer) {
    GridMap m(9, 3);
    FlowGrid g = MakeGrid(m);
    Point* reserved = g.GetPoint(4, 1);
    g.SetPointMask(*reserved, -2.0f);
    std::vector<Point*> path = g.FindPath(g.GetPoint(0, 1), g.GetPoint(8, 1));
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(reserved->w, 3.0f * 16.0f);  // three times its squared distance of 4 columns
    for (Point* p : path) EXPECT_NE(p, reserved) << Cells(path);
    EXPECT_EQ(path.back(), g.GetPoint(8, 1));
    EXPECT_EQ(g.MaskValue(*reserved), -2.0f);
}

TEST(FlowGrid, GoalIsJudgedByItsCurrentMask) {
    struct Case {
        const char* name;
        float goalMask;
        float staleBackmask;
        bool wantGoal;
    };
    const Case cases[] = {
        {"free goal, stale reserved value", 0.0f, -2.0f, true},
        {"reserved goal, stale free value", -2.0f, 0.0f, false},
        {"blocked goal, stale free value", -1.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        FlowGrid g = MakeGrid(GridMap(6, 1));
        Point* end = g.GetPoint(5, 0);
        end->backmask = c.staleBackmask;
        g.SetPointMask(*end, c.goalMask);
        std::vector<Point*> path = g.FindPath(g.GetPoint(0, 0), end);
        ASSERT_FALSE(path.empty()) << c.name;
        EXPECT_EQ(path.back() == end, c.wantGoal) << c.name << ": " << Cells(path);
        EXPECT_EQ(path.back()->Index, c.wantGoal ? 5 : 4) << c.name;
        EXPECT_EQ(g.MaskValue(*end), c.goalMask) << c.name;
    }
}

TEST(FlowGrid, BlockedBeginKeepsItsMask) {
    GridMap m(6, 6);
    m.at(2, 2) = Tile::Wall;
    FlowGrid g = MakeGrid(m);
    Point* wall = g.GetPoint(2, 2);
    // An earlier search that saw this cell free leaves a free backmask behind.
    wall->backmask = 0.0f;
    const std::vector<float> before = Masks(g);
    EXPECT_FALSE(g.FindPath(wall, g.GetPoint(5, 5)).empty());
    EXPECT_EQ(Masks(g), before);
    EXPECT_EQ(g.GetPointMask(*wall), -1);
}

TEST(FlowGrid, BeginIsNeverInTheAnswerAndBeginAtGoalIsOneCell) {
    FlowGrid g = MakeGrid(GridMap(4, 4));
    Point* p = g.GetPoint(1, 1);
    EXPECT_EQ(Cells(g.FindPath(p, p)), "(1,1)");
    g.SetPointMask(*p, -2.0f);  // standing there, reserved by its agent
    EXPECT_TRUE(g.FindPath(p, p).empty());
    std::vector<Point*> next = g.FindPath(p, g.GetPoint(2, 2));
    EXPECT_EQ(Cells(next), "(2,2)");
    EXPECT_TRUE(g.FindPath(nullptr, p).empty());
    FlowGrid other = MakeGrid(GridMap(4, 4));
    EXPECT_TRUE(g.FindPath(other.GetPoint(0, 0), p).empty());  // a cell of another grid is refused
}

// The heap gives the same visiting order as the sorted list: same answers, and the same weights,
// parents and saved masks left in every cell, over many queries on random maps with reservations.
TEST(FlowGrid, HeapSearchMatchesTheSortedListSearch) {
    struct MapCase {
        const char* name;
        GridMap map;
    };
    MapCase maps[] = {
        {"open", gridmaps::Open(40, 30)},
        {"blocks 20%", gridmaps::RandomBlocks(40, 40, 0.20, 7)},
        {"blocks 35%", gridmaps::RandomBlocks(33, 47, 0.35, 8)},
        {"maze", gridmaps::Maze(41, 31, 9)},
        {"spiral", gridmaps::Spiral(40, 40)},
    };
    int compared = 0, nonEmpty = 0;
    for (MapCase& mc : maps) {
        FlowGrid fast = MakeGrid(mc.map), slow = MakeGrid(mc.map);
        std::mt19937 rng(42);
        auto cells = gridmaps::OpenCells(mc.map, 3);
        // Some reserved cells, as agents would leave them.
        for (int i = 0; i < 25; ++i) {
            auto [x, y] = cells[static_cast<size_t>(i)];
            fast.SetPointMask(*fast.GetPoint(x, y), -2.0f);
            slow.SetPointMask(*slow.GetPoint(x, y), -2.0f);
        }
        std::uniform_int_distribution<int> px(0, mc.map.width - 1), py(0, mc.map.height - 1);
        for (int q = 0; q < 150; ++q) {
            const int bx = px(rng), by = py(rng), ex = px(rng), ey = py(rng);  // walls too, at either end
            std::vector<Point*> a = fast.FindPath(fast.GetPoint(bx, by), fast.GetPoint(ex, ey));
            std::vector<Point*> b = ReferenceFindPath(slow, slow.GetPoint(bx, by), slow.GetPoint(ex, ey));
            ASSERT_EQ(Cells(a), Cells(b)) << mc.name << " query " << q;
            ASSERT_EQ(Masks(fast), Masks(slow)) << mc.name << " query " << q;
            for (int x = 0; x < mc.map.width; ++x)
                for (int y = 0; y < mc.map.height; ++y) {
                    const Point* f = fast.GetPoint(x, y);
                    const Point* s = slow.GetPoint(x, y);
                    ASSERT_EQ(f->w, s->w) << mc.name << " " << x << "," << y;
                    ASSERT_EQ(f->backmask, s->backmask);
                    ASSERT_EQ(f->Node ? f->Node->Index + 1000 * f->Node->Indey : -1,
                              s->Node ? s->Node->Index + 1000 * s->Node->Indey : -1)
                        << mc.name << " " << x << "," << y;
                }
            ++compared;
            nonEmpty += !a.empty();
        }
    }
    EXPECT_EQ(compared, 750);
    EXPECT_GT(nonEmpty, 300);
}

TEST(FlowGrid, MasksAreUnchangedAfterManySearches) {
    GridMap m = gridmaps::RandomBlocks(64, 64, 0.3, 11);
    FlowGrid g = MakeGrid(m);
    auto cells = gridmaps::OpenCells(m, 5);
    for (int i = 0; i < 40; ++i) g.SetPointMask(*g.GetPoint(cells[static_cast<size_t>(i)].first, cells[static_cast<size_t>(i)].second), -2.0f);
    const std::vector<float> before = Masks(g);
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> pick(0, 63);
    for (int q = 0; q < 300; ++q) g.FindPath(g.GetPoint(pick(rng), pick(rng)), g.GetPoint(pick(rng), pick(rng)));
    EXPECT_EQ(Masks(g), before);
}

TEST(FlowGrid, ReservationsAreCountedAndNeverCoverWalls) {
    GridMap m(3, 1);
    m.at(2, 0) = Tile::Wall;
    FlowGrid g = MakeGrid(m);
    Point* a = g.GetPoint(0, 0);
    EXPECT_TRUE(g.Reserve(*a));
    EXPECT_TRUE(g.Reserve(*a));  // two agents on one cell
    g.Release(*a);
    EXPECT_EQ(g.GetPointMask(*a), -2);  // still held by the second
    g.Release(*a);
    EXPECT_EQ(g.GetPointMask(*a), 0);
    g.Release(*a);  // releasing what nobody holds changes nothing
    EXPECT_EQ(g.GetPointMask(*a), 0);
    EXPECT_FALSE(g.Reserve(*g.GetPoint(2, 0)));
    EXPECT_EQ(g.GetPointMask(*g.GetPoint(2, 0)), -1);
    EXPECT_EQ(g.ReservedCellCount(), 0);
}

TEST(FlowGrid, MaskBlocksAreClippedToTheGrid) {
    GridMap m(5, 5);
    m.at(0, 0) = Tile::Wall;
    FlowGrid g = MakeGrid(m);
    EXPECT_EQ(g.GetPointMaskSize(*g.GetPoint(0, 0), 1.9f, 1.9f), -1);  // 2 x 2 on the grid, one wall
    g.SetPointMaskSize(*g.GetPoint(4, 4), 1, 1, -2.0f);
    EXPECT_EQ(g.GetPointMaskSize(*g.GetPoint(4, 4), 1, 1), -8);
    EXPECT_EQ(g.GetPointMaskSize(*g.GetPoint(2, 2), 2, 2), -9);
}

TEST(FlowGrid, GreedyStepFollowsItsOffsetOrTheLowestWeight) {
    FlowGrid g = MakeGrid(GridMap(4, 4));
    Point* p = g.GetPoint(1, 1);
    p->x = 1;
    p->y = 0;
    g.SetPointMask(*p, -1.0f);
    Point* to = g.GetPathFinding(p);
    EXPECT_EQ(to, g.GetPoint(2, 1));
    EXPECT_EQ(g.GetPointMask(*p), 0);
    EXPECT_EQ(g.GetPointMask(*to), -1);

    // The offset is blocked: take the free neighbour of least weight below the point's own.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y) g.GetPoint(x, y)->w = 9;
    p->w = 5;
    g.GetPoint(0, 2)->w = 2;
    g.GetPoint(1, 2)->w = 2;
    g.GetPoint(0, 0)->w = 1;
    g.SetPointMask(*g.GetPoint(0, 0), -1.0f);  // best but blocked
    EXPECT_EQ(g.GetPathFinding(p), g.GetPoint(0, 2));
    EXPECT_EQ(g.GetPointMask(*g.GetPoint(0, 2)), -1);

    // Nothing better: the point stays where it is, blocked.
    Point* q = g.GetPoint(3, 3);
    q->x = 1;  // off the grid
    EXPECT_EQ(g.GetPathFinding(q), q);
    q->x = -1;
    q->y = -1;
    q->w = 0;
    g.SetPointMask(*g.GetPoint(2, 2), -1.0f);
    EXPECT_EQ(g.GetPathFinding(q), q);
    EXPECT_EQ(g.GetPointMask(*q), -1);
}

// A point is judged by its address before anything is read from it: one of another grid, or one already
// freed, is simply not this grid's.
TEST(FlowGrid, OwnsOnlyItsOwnCellsAndNeverReadsAForeignPoint) {
    const FlowGrid g = MakeGrid(WallMap(-1));
    FlowGrid other = MakeGrid(WallMap(-1));
    EXPECT_TRUE(g.Owns(g.GetPoint(3, 4)));
    EXPECT_FALSE(g.Owns(other.GetPoint(3, 4)));
    EXPECT_FALSE(g.Owns(nullptr));
    const Point* gone = nullptr;
    {
        FlowGrid freed = MakeGrid(WallMap(-1));
        gone = freed.GetPoint(3, 4);
    }
    EXPECT_FALSE(g.Owns(gone));
}
