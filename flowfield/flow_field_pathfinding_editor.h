// The flow-field baker as a scene component: bakes the map picture (optionally with the scene's obstacle
// markers stamped in) into a float texture of direction codes and normalised costs.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flowfield/flow_baker.h"
#include "flowfield/point.h"
#include "platform/object.h"
#include "platform/texture.h"

class Bomb;
class WallItem;

class FlowFieldPathfindingEditor : public pf::Component {
public:
    // Red above 0.5 wall, else green above 0.5 goal, else open ground.
    std::shared_ptr<pf::Texture2D> map;
    std::string OutPath;
    float MaxMask = 100.0f;

    // Bakes from the map without answering a texture.
    void GetFlowFieldPathfinding() { Init(); }
    void Init();
    // The map with every marker stamped in as walls, baked; walls is not used. None without a map.
    std::optional<pf::Texture2D> GetNewPathfindingMap(const std::vector<Bomb*>& bombs, float GridSize, pf::Vector2 Grid,
                                                      const std::vector<WallItem*>& walls);
    std::optional<pf::Texture2D> SetWeight(bool IsReturnText);
    // Half of Grid is the cell under this object.
    std::optional<Point> WorldToPoint(pf::Vector3 worldPoint, float GridSize, pf::Vector2 Grid) const;
    void Test() { FlowBaker::Test(); }

private:
    void ReadMap();
    FlowBaker baker_;
};
