/*
 * Ties a FlowGrid to a scene object: map, cell size and origin cell feed the grid, and point
 * queries are passed on with the object's current position. Start converts the settings to whole
 * cells and builds once; RefreshMap builds again, from a freshly baked map when bombs exist. A
 * build replaces all cells, masks and reservations, so a Point pointer held across one is stale,
 * and agents compare the grid's generation to notice.
 */
#include "flowfield/flow_field_pathfinding.h"

#include "flowfield/flow_field_pathfinding_editor.h"
#include "flowfield/markers.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/texture_field.h"

pf::Handle<FlowFieldPathfinding> FlowFieldPathfinding::Instante;

PF_COMPONENT(FlowFieldPathfinding) {
    r.Field("map", &FlowFieldPathfinding::map);
    r.Field("Max", &FlowFieldPathfinding::Max);
    r.Field("Grid", &FlowFieldPathfinding::Grid);
    r.Field("GridSize", &FlowFieldPathfinding::GridSize);
    r.Field("ScaleSize", &FlowFieldPathfinding::ScaleSize);
    r.Field("IsRefresh", &FlowFieldPathfinding::IsRefresh);
}

void FlowFieldPathfinding::Awake() { Instante = this; }

void FlowFieldPathfinding::Start() {
    if (ScaleSize < 1) pf::LogWarning("FlowFieldPathfinding: ScaleSize below 1 taken as 1");
    // With ScaleSize 4, a GridSize of 0.5 becomes 2, a Grid.x of 50 becomes 12 (12.5 rounds to
    // even) and a map 102 pixels wide gives 26 cells. The results overwrite the fields, so a
    // second pass would scale them again.
    const FlowGrid::Layout layout =
        FlowGrid::ScaledLayout(Grid, GridSize, ScaleSize, map ? map->width() : 0, map ? map->height() : 0);
    GridSize = layout.gridSize;
    Grid = layout.grid;
    // Build reads one pixel per cell, so the map must have the layout's size first. The copy is a
    // new texture, which leaves the shared source picture unchanged.
    if (map) map = std::make_shared<pf::Texture2D>(ScaleTexture(*map, static_cast<float>(layout.width), static_cast<float>(layout.height)));
    else pf::LogWarning("FlowFieldPathfinding on " + name() + " has no map: the grid is empty");
    InitData(FlowGrid::MapKind::Picture);
}

void FlowFieldPathfinding::InitData(FlowGrid::MapKind kind) {
    grid_.Build(map ? *map : pf::Texture2D(), transform()->position(), Grid, GridSize, kind);
}

Point* FlowFieldPathfinding::WorldToPoint(pf::Vector3 worldPoint) { return grid_.WorldToPoint(worldPoint, transform()->position()); }

int FlowFieldPathfinding::GetMask(pf::Vector3 worldPoint) { return grid_.GetMask(worldPoint, transform()->position()); }

int FlowFieldPathfinding::GetPointMask(const Point* p) const { return grid_.Owns(p) ? grid_.GetPointMask(*p) : -1; }

void FlowFieldPathfinding::SetPointMask(const Point* p, float value) {
    if (grid_.Owns(p)) grid_.SetPointMask(*p, value);
}

void FlowFieldPathfinding::SetMask(const Point* p) {
    if (grid_.Owns(p)) grid_.SetMask(*p);
}

int FlowFieldPathfinding::GetPointMaskSize(const Point* p, float size_x, float size_y) const {
    return grid_.Owns(p) ? grid_.GetPointMaskSize(*p, size_x, size_y) : 0;
}

void FlowFieldPathfinding::SetPointMaskSize(const Point* p, float size_x, float size_y, float value) {
    if (grid_.Owns(p)) grid_.SetPointMaskSize(*p, size_x, size_y, value);
}

void FlowFieldPathfinding::RefreshMap() {
    std::vector<Bomb*> bombs;
    std::vector<WallItem*> walls;
    if (pf::Scene* scene = gameObject()->scene()) {
        for (pf::GameObject* root : scene->GetRootGameObjects()) {
            for (Bomb* b : root->GetComponentsInChildren<Bomb>()) bombs.push_back(b);
            for (WallItem* w : root->GetComponentsInChildren<WallItem>()) walls.push_back(w);
        }
    }
    if (!bombs.empty()) {
        if (FlowFieldPathfindingEditor* baker = GetComponent<FlowFieldPathfindingEditor>()) {
            if (auto baked = baker->GetNewPathfindingMap(bombs, GridSize, Grid, walls)) {
                map = std::make_shared<pf::Texture2D>(std::move(*baked));
                // Remembered so the pointer comparison below can tell this map from a picture
                // assigned later. The extra null test there matters because two empty pointers
                // would also compare equal.
                bakedMap_ = map;
            }
            Max = baker->MaxMask;
        }
    }
    // A baked map holds costs and direction codes, not the picture's red walls.
    InitData(map && map == bakedMap_ ? FlowGrid::MapKind::Baked : FlowGrid::MapKind::Picture);
}
