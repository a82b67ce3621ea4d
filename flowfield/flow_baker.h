// The flow-field bake behind FlowFieldPathfindingEditor: from the goal cells of a map, spread over the
// 8-neighbourhood and record each cell's travel cost and the step back towards the nearest goal.
// Engine-free, so the command-line bake and the tests run without a scene.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "flowfield/point.h"
#include "platform/math.h"
#include "platform/texture.h"

class FlowBaker {
public:
    static constexpr float kWall = -10.0f;
    static constexpr float kUnreached = -1.0f;

    struct Cell {
        int x = 0;
        int y = 0;
    };

    // Reads a map picture: red > 0.5 wall, else green > 0.5 goal, else open ground.
    void ReadMap(const pf::Texture2D& map);
    // Stamps walls over the square of half-size collisionRange around a marker, one cell per gridSize.
    void StampObstacle(pf::Vector3 marker, float collisionRange, pf::Vector3 origin, float gridSize, pf::Vector2 grid);
    // The spread. With returnTexture it answers the texture and sets MaxMask; otherwise it answers none.
    // None also when nothing was read: the texture takes its size from the map.
    std::optional<pf::Texture2D> SetWeight(bool returnTexture);

    // The baker's own cell lookup: half of grid is the cell under origin. A new Point with x, y set, or
    // none off a map of the given size (the one read, when not given).
    static std::optional<Point> WorldToPoint(pf::Vector3 p, pf::Vector3 origin, float gridSize, pf::Vector2 grid,
                                             int width, int height);
    std::optional<Point> WorldToPoint(pf::Vector3 p, pf::Vector3 origin, float gridSize, pf::Vector2 grid) const {
        return WorldToPoint(p, origin, gridSize, grid, width_, height_);
    }

    // The fixed 9 x 9 self-test; writes the grid before and after a unit-step spread to the log.
    static void Test();

    int width() const { return width_; }
    int height() const { return height_; }
    bool hasMap() const { return width_ > 0 && height_ > 0; }
    // Per cell: wall, not yet reached, or the travel cost (walls read MaxMask after a bake).
    float CostAt(int x, int y) const { return mask_[Index(x, y)]; }
    // Cells pushed onto the frontier by the last bake, goals included.
    long long lastEnqueued() const { return lastEnqueued_; }

    float MaxMask = 100.0f;

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(x) + static_cast<size_t>(y) * width_; }

    int width_ = 0;
    int height_ = 0;
    std::vector<float> mask_;
    std::deque<Cell> StartingPoint;
    std::vector<pf::Color> FlowField;
    long long lastEnqueued_ = 0;
};
