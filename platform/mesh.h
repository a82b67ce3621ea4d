// A mesh's data as the game reads and builds it at run time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace pf {

struct Mesh {
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;    // empty or one per vertex
    std::vector<Vector4> tangents;   // empty or one per vertex
    std::vector<Vector2> uv;         // empty or one per vertex
    std::vector<uint32_t> triangles; // 32-bit: cut fragments exceed 65,535 vertices
    Bounds bounds;

    // Bounds follow the vertices; called by every builder so a fresh mesh is never zero-sized by accident.
    void RecalculateBounds();
    void RecalculateNormals();
    int vertexCount() const { return static_cast<int>(vertices.size()); }
};

}  // namespace pf
