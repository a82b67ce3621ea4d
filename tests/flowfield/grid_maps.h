// Generated maps for the flow-field tests and benchmarks: open ground, random blocks, a maze, a spiral.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "platform/texture.h"

namespace gridmaps {

enum class Tile : uint8_t { Open, Wall, Goal };

struct GridMap {
    int width = 0;
    int height = 0;
    std::vector<Tile> tiles;  // x + y * width

    GridMap(int w, int h, Tile fill = Tile::Open) : width(w), height(h), tiles(static_cast<size_t>(w) * h, fill) {}
    Tile& at(int x, int y) { return tiles[static_cast<size_t>(x) + static_cast<size_t>(y) * width]; }
    Tile at(int x, int y) const { return tiles[static_cast<size_t>(x) + static_cast<size_t>(y) * width]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    bool walkable(int x, int y) const { return inside(x, y) && at(x, y) != Tile::Wall; }
};

inline GridMap Open(int w, int h) { return GridMap(w, h); }

inline GridMap RandomBlocks(int w, int h, double density, uint32_t seed) {
    GridMap m(w, h);
    std::mt19937 rng(seed);
    std::bernoulli_distribution wall(density);
    for (Tile& t : m.tiles) t = wall(rng) ? Tile::Wall : Tile::Open;
    return m;
}

// A perfect maze of one-cell corridors on the odd coordinates (depth-first carving).
inline GridMap Maze(int w, int h, uint32_t seed) {
    GridMap m(w, h, Tile::Wall);
    std::mt19937 rng(seed);
    std::vector<std::pair<int, int>> stack{{1, 1}};
    if (!m.inside(1, 1)) return m;
    m.at(1, 1) = Tile::Open;
    const int dirs[4][2] = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}};
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        int options[4], n = 0;
        for (int d = 0; d < 4; ++d) {
            const int nx = x + dirs[d][0], ny = y + dirs[d][1];
            if (nx > 0 && ny > 0 && nx < w - 1 && ny < h - 1 && m.at(nx, ny) == Tile::Wall) options[n++] = d;
        }
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        const int d = options[std::uniform_int_distribution<int>(0, n - 1)(rng)];
        m.at(x + dirs[d][0] / 2, y + dirs[d][1] / 2) = Tile::Open;
        m.at(x + dirs[d][0], y + dirs[d][1]) = Tile::Open;
        stack.push_back({x + dirs[d][0], y + dirs[d][1]});
    }
    return m;
}

// Nested square rings, each with one gap on alternating sides: the way to the centre winds round and
// round, the worst case for a greedy search aimed at the centre.
inline GridMap Spiral(int w, int h) {
    GridMap m(w, h);
    for (int k = 1;; k += 2) {
        const int x0 = k, y0 = k, x1 = w - 1 - k, y1 = h - 1 - k;
        if (x1 - x0 < 4 || y1 - y0 < 4) break;
        for (int x = x0; x <= x1; ++x) m.at(x, y0) = m.at(x, y1) = Tile::Wall;
        for (int y = y0; y <= y1; ++y) m.at(x0, y) = m.at(x1, y) = Tile::Wall;
        const int gapY = (y0 + y1) / 2;
        m.at((k / 2) % 2 == 0 ? x0 : x1, gapY) = Tile::Open;
    }
    return m;
}

// Open cells in a fixed random order.
inline std::vector<std::pair<int, int>> OpenCells(const GridMap& m, uint32_t seed) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.at(x, y) == Tile::Open) out.push_back({x, y});
    std::shuffle(out.begin(), out.end(), std::mt19937(seed));
    return out;
}

inline void AddGoals(GridMap& m, int count, uint32_t seed) {
    auto cells = OpenCells(m, seed);
    for (int i = 0; i < count && i < static_cast<int>(cells.size()); ++i) m.at(cells[i].first, cells[i].second) = Tile::Goal;
}

// The open cell nearest the centre, as a goal.
inline void AddCentreGoal(GridMap& m) {
    int best = -1, bx = 0, by = 0;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            if (m.at(x, y) != Tile::Open) continue;
            const int d = std::abs(2 * x - m.width) + std::abs(2 * y - m.height);
            if (best < 0 || d < best) best = d, bx = x, by = y;
        }
    if (best >= 0) m.at(bx, by) = Tile::Goal;
}

// Red walls, green goals, black open ground.
inline pf::Texture2D ToTexture(const GridMap& m) {
    pf::Texture2D t(m.width, m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            const Tile k = m.at(x, y);
            t.SetPixel(x, y, k == Tile::Wall ? pf::Color(1, 0, 0, 1) : k == Tile::Goal ? pf::Color(0, 1, 0, 1) : pf::Color(0, 0, 0, 1));
        }
    return t;
}

}  // namespace gridmaps
