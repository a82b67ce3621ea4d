/*
 * Turns a map picture into travel costs and directions. The cost grid and the colour grid share
 * one cell index, and a queue of cells feeds the spread. ReadMap sizes the grids, marks walls and
 * queues the goals; StampObstacle can then add walls given in world positions; SetWeight works the
 * queue off and packs both grids into a texture. The bake empties the queue and overwrites the
 * wall marks with the top cost, so stamping belongs before it and another bake needs a fresh
 * ReadMap.
 */
#include "flowfield/flow_baker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log.h"
#include "platform/numtext.h"

namespace {

constexpr double kCellSnap = 1e-3;  // as in FlowGrid: a point on a cell corner belongs to that cell

// The step back to the neighbour a cell was reached from, as a colour channel: (1 - d) / 2 in reals.
constexpr float Code(int d) { return (1.0f - static_cast<float>(d)) / 2.0f; }

}  // namespace

void FlowBaker::ReadMap(const pf::Texture2D& map) {
    width_ = map.width();
    height_ = map.height();
    const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    mask_.assign(n, kUnreached);
    FlowField.assign(n, pf::Color::clear());
    StartingPoint.clear();
    const std::vector<pf::Color>& pixels = map.GetPixels();
    for (int i = 0; i < width_; ++i)
        for (int j = 0; j < height_; ++j) {
            const pf::Color c = pixels[Index(i, j)];
            // Red is tested first, so a pixel with both channels above 0.5 is a wall. Open ground
            // needs no branch, as the grid was filled with kUnreached.
            if (c.r > 0.5f) {
                mask_[Index(i, j)] = kWall;
            } else if (c.g > 0.5f) {
                mask_[Index(i, j)] = 0.0f;
                StartingPoint.push_back({i, j});
            }
        }
}

std::optional<Point> FlowBaker::WorldToPoint(pf::Vector3 p, pf::Vector3 origin, float gridSize, pf::Vector2 grid,
                                             int width, int height) {
    // Written as a negated comparison so that NaN is turned away too.
    if (!(gridSize > 0.0f)) return std::nullopt;
    // With grid.x = 10, gridSize = 2 and a point 3 to the right of origin, this is 5 + 1.5 + 0.001
    // = 6.501, hence cell 6.
    const double gx = grid.x * 0.5 + (static_cast<double>(p.x) - origin.x) / gridSize + kCellSnap;
    const double gy = grid.y * 0.5 + (static_cast<double>(p.z) - origin.z) / gridSize + kCellSnap;
    // Must precede the casts: they cut towards zero, so -0.4 would otherwise land in cell 0, and
    // huge values do not fit an int.
    if (!(gx >= 0.0 && gy >= 0.0 && gx < width && gy < height)) return std::nullopt;
    Point out;
    out.x = static_cast<int>(gx);
    out.y = static_cast<int>(gy);
    return out;
}

void FlowBaker::StampObstacle(pf::Vector3 marker, float collisionRange, pf::Vector3 origin, float gridSize,
                              pf::Vector2 grid) {
    if (!hasMap() || !(gridSize > 0.0f) || !(collisionRange >= 0.0f)) return;
    // A whole number of steps, so a range that is a multiple of the cell keeps its last row and column.
    const double steps = std::floor(2.0 * collisionRange / gridSize + 1e-4);
    if (!(steps <= 1e9)) return;  // nonsense ranges (and NaN) stamp nothing
    // Only offsets that can land on the map are walked: a huge range stays cheap.
    auto window = [&](float markerAxis, float originAxis, float gridAxis, int size, long long& lo, long long& hi) {
        const double first = gridAxis * 0.5 + (static_cast<double>(markerAxis) - collisionRange - originAxis) / gridSize;
        if (!std::isfinite(first)) {
            // Low above high makes an empty window, so the loops below do nothing.
            lo = 1;
            hi = 0;
            return;
        }
        // The first probe lies at grid coordinate first, and each step moves one cell. With first
        // = -5.5, 30 steps and a map 10 wide, only probes 4 to 17 are walked. The spare cell on
        // each side allows for rounding, and the clamps may leave an empty window when the square
        // misses the map.
        lo = static_cast<long long>(std::clamp(std::floor(-first) - 1.0, 0.0, steps + 1.0));
        hi = static_cast<long long>(std::clamp(std::ceil(size - first) + 1.0, -1.0, steps));
    };
    long long aLo, aHi, bLo, bHi;
    window(marker.x, origin.x, grid.x, width_, aLo, aHi);
    window(marker.z, origin.z, grid.y, height_, bLo, bHi);
    for (long long a = aLo; a <= aHi; ++a) {
        const float e = -collisionRange + static_cast<float>(a) * gridSize;
        for (long long b = bLo; b <= bHi; ++b) {
            const float f = -collisionRange + static_cast<float>(b) * gridSize;
            // The window is only a rough bound; this lookup decides whether a probe is on the map.
            if (auto cell = WorldToPoint(marker + pf::Vector3(e, 0.0f, f), origin, gridSize, grid))
                mask_[Index(cell->x, cell->y)] = kWall;
        }
    }
}

// A label-correcting spread in frontier order. Its costs are the shortest 8-connected distances; its
// directions and top cost depend on the frontier order, which is kept as it is.
std::optional<pf::Texture2D> FlowBaker::SetWeight(bool returnTexture) {
    if (!hasMap()) {
        pf::LogWarning("flow field bake: no map");
        return std::nullopt;
    }
    pf::Texture2D texture(width_, height_);
    const float stepLength[3] = {0.0f, 1.0f, std::sqrt(2.0f)};
    float maxCost = 0.0f;
    lastEnqueued_ = static_cast<long long>(StartingPoint.size());

    while (!StartingPoint.empty()) {
        const Cell c = StartingPoint.front();
        StartingPoint.pop_front();
        const float own = mask_[Index(c.x, c.y)];
        if (own == kWall) continue;  // a goal covered by an obstacle is no goal
        for (int di = -1; di <= 1; ++di) {
            const int nx = c.x + di;
            if (nx < 0 || nx >= width_) continue;
            for (int dj = -1; dj <= 1; ++dj) {
                const int ny = c.y + dj;
                if (ny < 0 || ny >= height_) continue;
                // The two comparisons add up to 0 for the cell itself, 1 for a straight step and 2
                // for a diagonal one.
                const float step = stepLength[(di != 0) + (dj != 0)];
                const size_t k = Index(nx, ny);
                const float old = mask_[k];
                if (old == kUnreached) {
                    mask_[k] = own + step;
                    // The colour points back to c: di = 1 means a step back of -1, stored as 0; no
                    // step is stored as 0.5 and +1 as 1.
                    FlowField[k] = pf::Color(Code(di), Code(dj), 1.0f, 1.0f);
                    StartingPoint.push_back({nx, ny});
                    ++lastEnqueued_;
                    maxCost = std::max(maxCost, mask_[k]);
                } else if (old >= 0.0f) {
                    const float cost = own + step;
                    if (old > cost) {
                        mask_[k] = cost;
                        FlowField[k] = pf::Color(Code(di), Code(dj), 1.0f, 1.0f);
                        // Queued again so that the shorter route also reaches the cells already
                        // costed through this one.
                        StartingPoint.push_back({nx, ny});
                        ++lastEnqueued_;
                    }
                    // Counts rejected offers as well. On a 2 x 1 map with one goal the costs are 0
                    // and 1, yet the neighbour offers the goal 2, so the top cost becomes 102.
                    maxCost = std::max(maxCost, cost);
                }
            }
        }
    }

    // The margin keeps reached cells below 1 in blue, while walls get exactly 1. Unreached cells
    // keep -1 and so come out slightly negative.
    const float top = maxCost + 100.0f;
    std::vector<pf::Color> pixels(mask_.size());
    for (size_t k = 0; k < mask_.size(); ++k) {
        float c = mask_[k];
        if (c == kWall) {
            c = top;
            mask_[k] = top;
        }
        FlowField[k].b = c / top;
        pixels[k] = pf::Color(FlowField[k].r, FlowField[k].g, c / top, FlowField[k].a);
    }
    texture.SetPixels(std::move(pixels));
    texture.Apply();
    // The grids are already rewritten at this point, whether or not a texture is wanted.
    if (!returnTexture) return std::nullopt;
    MaxMask = top;
    return texture;
}

// Works on a local grid and leaves no state behind. Diagonal steps cost 1 as well, so the values
// form square rings from 0 at the centre to 4 along the border.
void FlowBaker::Test() {
    constexpr int n = 9;
    float grid[n][n];
    for (auto& column : grid)
        for (float& v : column) v = -1.0f;
    grid[4][4] = 0.0f;
    std::deque<Cell> frontier{{4, 4}};

    auto write = [&] {
        for (int i = 0; i < n; ++i) {
            std::string line;
            for (int j = 0; j < n; ++j) line += pf::NumText(grid[i][j]) + ", ";
            pf::Log(line);
        }
    };
    write();
    pf::Log("********************8");
    while (!frontier.empty()) {
        const Cell c = frontier.front();
        frontier.pop_front();
        for (int di = -1; di <= 1; ++di)
            for (int dj = -1; dj <= 1; ++dj) {
                const int nx = c.x + di, ny = c.y + dj;
                if ((di == 0 && dj == 0) || nx < 0 || ny < 0 || nx >= n || ny >= n) continue;
                // With equal steps and a first-in, first-out queue, the first value a cell gets is
                // its lowest, so no cell is visited again.
                if (grid[nx][ny] != -1.0f) continue;
                grid[nx][ny] = grid[c.x][c.y] + 1.0f;
                frontier.push_back({nx, ny});
            }
    }
    write();
}
