// Which meshes the renderer may cull: closed solids seen from outside only, whatever their seams.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/render/primitives.h"
#include "platform/window/closed_mesh.h"

using namespace pf;

namespace {

// Drops the last three indices and keeps the vertices, so the edges of the missing triangle are
// left with a neighbour on one side only. The mesh must have at least one triangle.
Mesh WithoutLastTriangle(Mesh m) {
    m.triangles.resize(m.triangles.size() - 3);
    return m;
}

// Swapping two corners of each triangle reverses its winding. The stored normals stay as they
// were, so only the winding tells this mesh from the original.
Mesh InsideOut(Mesh m) {
    for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) std::swap(m.triangles[i + 1], m.triangles[i + 2]);
    return m;
}

// Two cubes in one mesh, apart: each part closed.
Mesh TwoCubes() {
    Mesh m = Primitives::Cube();
    const Mesh b = Primitives::Cube();
    // Taken before the second cube's vertices are appended: its index 0 must become the first
    // cube's vertex count.
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (const Vector3& v : b.vertices) m.vertices.push_back(v + Vector3{3, 0, 0});
    m.normals.insert(m.normals.end(), b.normals.begin(), b.normals.end());
    m.uv.insert(m.uv.end(), b.uv.begin(), b.uv.end());
    for (uint32_t i : b.triangles) m.triangles.push_back(base + i);
    return m;
}

}  // namespace

TEST(ClosedMesh, OnlySolidsSeenFromOutsideCount) {
    const struct {
        std::string what;
        Mesh mesh;
        bool closed;
    } cases[] = {
        {"a cube (split at its hard edges)", Primitives::Cube(), true},
        {"a sphere (seam and poles)", Primitives::Sphere(), true},
        {"a cylinder", Primitives::Cylinder(), true},
        {"two cubes apart in one mesh", TwoCubes(), true},
        {"a plane", Primitives::Plane(), false},
        {"a quad", Primitives::Quad(), false},
        {"a cube with a hole", WithoutLastTriangle(Primitives::Cube()), false},
        {"a cube turned inside out", InsideOut(Primitives::Cube()), false},
        {"no triangles", Mesh{}, false},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the printed description tells which
    // mesh failed.
    for (const auto& c : cases) EXPECT_EQ(IsClosedSolid(c.mesh), c.closed) << c.what;
}
