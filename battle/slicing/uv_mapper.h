// Texture coordinates and tangents for the caps that close a cut.
#pragma once

#include <vector>

#include "platform/math.h"

class UvMapper {
public:
    virtual ~UvMapper() = default;
    // One entry per point in each output; A is for the half on the normal's side, B for the other.
    // Const: one mapper may be shared by the workers of several tasks.
    virtual void Map(const std::vector<pf::Vector3>& points, pf::Vector3 planeNormal,
                     std::vector<pf::Vector4>& tangentsA, std::vector<pf::Vector4>& tangentsB,
                     std::vector<pf::Vector2>& uvA, std::vector<pf::Vector2>& uvB) const = 0;
};

// Planar projection onto the cut plane, in the hull's own units.
class WorldUvMapper : public UvMapper {
public:
    pf::Vector2 scale{1, 1};

    WorldUvMapper() = default;
    explicit WorldUvMapper(pf::Vector2 s) : scale(s) {}
    void Map(const std::vector<pf::Vector3>& points, pf::Vector3 planeNormal,
             std::vector<pf::Vector4>& tangentsA, std::vector<pf::Vector4>& tangentsB,
             std::vector<pf::Vector2>& uvA, std::vector<pf::Vector2>& uvB) const override;
};
