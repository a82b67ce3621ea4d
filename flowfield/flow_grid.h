// The walkable grid behind FlowFieldPathfinding: cells, their masks and the path search.
// Engine-free, so the search and the bake tools run without a scene.
#pragma once

#include <cstdint>
#include <vector>

#include "flowfield/point.h"
#include "platform/math.h"
#include "platform/texture.h"

class FlowGrid {
public:
    static constexpr float kFree = 0.0f;
    static constexpr float kBlocked = -1.0f;  // also: visited during a running search
    static constexpr float kReserved = -2.0f;

    // How a map's pixels turn into blocked cells.
    enum class MapKind {
        Picture,  // red >= 0.1 blocks
        Baked,    // a baked flow field: walls have a normalised cost of 1
    };

    // The grid's set-up when every cell stands for scaleSize x scaleSize map pixels: the cell edge grows by
    // scaleSize, the origin cell is divided by it (halves to even) and the map shrinks to whole cells.
    struct Layout {
        pf::Vector2 grid;
        float gridSize = 1.0f;
        int width = 0;
        int height = 0;
    };
    static Layout ScaledLayout(pf::Vector2 grid, float gridSize, int scaleSize, int mapWidth, int mapHeight);

    // Rebuilds every cell; all masks start free except the blocked ones. Old cells die here.
    void Build(const pf::Texture2D& map, pf::Vector3 origin, pf::Vector2 grid, float gridSize,
               MapKind kind = MapKind::Picture);

    int width() const { return width_; }
    int height() const { return height_; }
    // Bumped by every Build; holders of cells compare it to know their cells are still there.
    uint64_t generation() const { return generation_; }

    // The cell under a world point, or none off the grid. origin is the grid object's current position.
    Point* WorldToPoint(pf::Vector3 p, pf::Vector3 origin);
    Point* GetPoint(int x, int y);
    const Point* GetPoint(int x, int y) const;
    // Whether p is one of this grid's current cells.
    bool Owns(const Point* p) const;

    float MaskValue(const Point& p) const { return mask_[Cell(p)]; }
    int GetMask(pf::Vector3 p, pf::Vector3 origin);
    int GetPointMask(const Point& p) const { return static_cast<int>(mask_[Cell(p)]); }
    void SetPointMask(const Point& p, float value) { mask_[Cell(p)] = value; }
    void SetMask(const Point& p) { mask_[Cell(p)] = kFree; }
    int GetPointMaskSize(const Point& p, float sizeX, float sizeY) const;
    void SetPointMaskSize(const Point& p, float sizeX, float sizeY, float value);

    // Cells after begin up to end, or empty when there is no way. Masks are left as they were.
    std::vector<Point*> FindPath(Point* begin, Point* end);
    // One greedy step for a cell that moves itself along its (x, y) offset.
    Point* GetPathFinding(Point* point);

    // Agents' reservations, counted per cell so two holders of one cell cannot free it for each other.
    // A blocked cell is never reserved (false).
    bool Reserve(const Point& p);
    void Release(const Point& p);
    int ReservedCellCount() const;

    // Cells expanded by the last FindPath, and searches run since the grid was made.
    int lastExpanded() const { return lastExpanded_; }
    uint64_t searchCount() const { return searchCount_; }

    // A resampled copy: each pixel takes the source sampled at its texel centre, clamped at the borders.
    static pf::Texture2D ScaleTexture(const pf::Texture2D& texture, float targetWidth, float targetHeight);

private:
    size_t Cell(const Point& p) const { return static_cast<size_t>(p.Index) + static_cast<size_t>(p.Indey) * width_; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    struct OpenEntry {
        float w;
        uint32_t seq;
        Point* cell;
    };

    int width_ = 0;
    int height_ = 0;
    uint64_t generation_ = 0;
    float gridSize_ = 1.0f;
    pf::Vector2 grid_;
    std::vector<Point> cells_;  // FlowField, index x + y * width
    std::vector<float> mask_;
    std::vector<uint16_t> holders_;
    // Reused by every search so a query allocates nothing once warm.
    std::vector<OpenEntry> open_;
    std::vector<Point*> touched_;
    int lastExpanded_ = 0;
    uint64_t searchCount_ = 0;
};
