/*
 * Drives a FlowBaker from the component's map and hands back the texture it bakes. A bake runs in
 * a fixed order: read the map, stamp the bombs as obstacles, then compute weights. Stamping has to
 * come between the other two, since reading supplies the grid it marks and weighting uses the
 * result.
 */
#include "flowfield/flow_field_pathfinding_editor.h"

#include "flowfield/markers.h"
#include "platform/registry.h"
#include "platform/texture_field.h"

PF_COMPONENT(FlowFieldPathfindingEditor) {
    r.Field("map", &FlowFieldPathfindingEditor::map);
    r.Field("OutPath", &FlowFieldPathfindingEditor::OutPath);
    r.Field("MaxMask", &FlowFieldPathfindingEditor::MaxMask);
}

void FlowFieldPathfindingEditor::ReadMap() {
    if (map) baker_.ReadMap(*map);
    else baker_ = FlowBaker();  // nothing read: the bake answers none instead of reusing an old grid
}

void FlowFieldPathfindingEditor::Init() {
    ReadMap();
    SetWeight(false);
}

std::optional<pf::Texture2D> FlowFieldPathfindingEditor::GetNewPathfindingMap(const std::vector<Bomb*>& bombs, float GridSize,
                                                                              pf::Vector2 Grid, const std::vector<WallItem*>&) {
    ReadMap();
    if (map) {
        const pf::Vector3 origin = transform()->position();
        for (const Bomb* b : bombs)
            if (b) baker_.StampObstacle(b->transform()->position(), b->CollisionRange, origin, GridSize, Grid);
    }
    return SetWeight(true);
}

std::optional<pf::Texture2D> FlowFieldPathfindingEditor::SetWeight(bool IsReturnText) {
    // Passed in before every weighting because ReadMap swaps in a new baker when there is no map,
    // losing the earlier value. It is copied back afterwards, and RefreshMap then takes it as Max.
    baker_.MaxMask = MaxMask;
    std::optional<pf::Texture2D> out = baker_.SetWeight(IsReturnText);
    MaxMask = baker_.MaxMask;
    return out;
}

std::optional<Point> FlowFieldPathfindingEditor::WorldToPoint(pf::Vector3 worldPoint, float GridSize, pf::Vector2 Grid) const {
    return FlowBaker::WorldToPoint(worldPoint, transform()->position(), GridSize, Grid, map ? map->width() : 0,
                                   map ? map->height() : 0);
}
