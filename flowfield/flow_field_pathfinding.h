// The scene's walkable grid, built from a map picture on its first frame, answering path queries for
// grid agents. One per scene: it registers itself when created.
#pragma once

#include <memory>
#include <vector>

#include "flowfield/flow_grid.h"
#include "flowfield/point.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/texture.h"

class FlowFieldPathfinding : public pf::Component {
public:
    // The map picture; after set-up, its resampled copy (or the baked map after RefreshMap).
    std::shared_ptr<pf::Texture2D> map;
    float Max = 100.0f;
    pf::Vector2 Grid{100.0f, 100.0f};
    float GridSize = 1.0f;
    int ScaleSize = 1;
    static pf::Handle<FlowFieldPathfinding> Instante;
    bool IsRefresh = false;

    Point* WorldToPoint(pf::Vector3 worldPoint);
    pf::Vector3 PointToWorld(const Point& p) const { return p.position; }
    Point* GetPoint(int x, int y) { return grid_.GetPoint(x, y); }
    int GetMask(pf::Vector3 worldPoint);
    // Cells of another grid (or none) read as blocked and are never written.
    int GetPointMask(const Point* p) const;
    void SetPointMask(const Point* p, float value);
    void SetMask(const Point* p);
    int GetPointMaskSize(const Point* p, float size_x, float size_y) const;
    void SetPointMaskSize(const Point* p, float size_x, float size_y, float value);
    std::vector<Point*> FindPath(Point* begin, Point* end) { return grid_.FindPath(begin, end); }
    Point* GetPathFinding(Point* point) { return grid_.GetPathFinding(point); }
    // Rebuilds the grid, from a map baked with the scene's obstacle markers when there are any.
    void RefreshMap();
    static pf::Texture2D ScaleTexture(const pf::Texture2D& texture, float targetWidth, float targetHeight) {
        return FlowGrid::ScaleTexture(texture, targetWidth, targetHeight);
    }

    FlowGrid& grid() { return grid_; }
    const FlowGrid& grid() const { return grid_; }

protected:
    void Awake() override;
    void Start() override;

private:
    void InitData(FlowGrid::MapKind kind);

    float RefreshTime = 3.0f;
    FlowGrid grid_;
    std::shared_ptr<pf::Texture2D> bakedMap_;  // the map RefreshMap made, whose walls are read differently
};
