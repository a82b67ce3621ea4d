// The editable mesh data of one hull.
#pragma once

#include <memory>
#include <vector>

#include "battle/slicing/uv_mapper.h"
#include "platform/math.h"
#include "platform/mesh.h"

namespace Slicing {

class HullBase {
public:
    // An empty attribute list means the attribute is missing and is not carried.
    std::vector<pf::Vector3> vertices;
    std::vector<pf::Vector2> uv;
    std::vector<int> indices;
    std::vector<pf::Vector4> tangents;
    std::vector<pf::Vector3> normals;
    // Cut outline while this hull is being split: consecutive pairs are one segment.
    std::vector<pf::Vector3> edge;
    std::shared_ptr<UvMapper> uvMapper;
    bool IsFillCut = true;

    HullBase() = default;
    explicit HullBase(const pf::Mesh& mesh);
};

}  // namespace Slicing
