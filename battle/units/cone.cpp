/*
 * Builds a flat mesh in code and hands it to the MeshFilter on the same object, as a full disc or
 * as a ring sector. Both builders fill a new mesh, so a call replaces the earlier shape, and both
 * wind their triangles the same way round. Without a MeshFilter nothing is built.
 */
#include "battle/units/cone.h"

#include <cmath>
#include <memory>

#include "platform/registry.h"
#include "platform/render/mesh_filter.h"

using pf::Vector2;
using pf::Vector3;

PF_COMPONENT(Cone) {
    r.Field("quality", &Cone::quality);
    r.Field("dist_min", &Cone::dist_min);
    r.Field("dist_max", &Cone::dist_max);
    r.Field("anglefov", &Cone::anglefov);
}

void Cone::SetPlane_Circle(float radius, int segments) {
    pf::MeshFilter* f = GetComponent<pf::MeshFilter>();
    // Fewer than three slices enclose no area. A zero radius would divide by zero in the UVs, and
    // the negated test also turns away NaN.
    if (!f || segments < 3 || !(radius > 0)) return;
    auto m = std::make_shared<pf::Mesh>();
    m->name = "RangeDisc";
    m->vertices.push_back(Vector3::zero());
    const float step = 2 * static_cast<float>(M_PI) / static_cast<float>(segments);
    for (int k = 1; k <= segments; ++k) {
        // Vertex 0 is the centre, so the rim starts at index 1: four segments put vertices 1 to 4
        // at 180, 90, 0 and -90 degrees.
        const float a = static_cast<float>(M_PI) - static_cast<float>(k - 1) * step;
        m->vertices.push_back({radius * std::cos(a), 0, radius * std::sin(a)});
    }
    for (int k = 1; k < segments; ++k) {
        m->triangles.push_back(0);
        m->triangles.push_back(static_cast<uint32_t>(k));
        m->triangles.push_back(static_cast<uint32_t>(k + 1));
    }
    // The last slice closes on vertex 1, so the rim needs no duplicate vertex.
    m->triangles.push_back(0);
    m->triangles.push_back(static_cast<uint32_t>(segments));
    m->triangles.push_back(1);
    for (const Vector3& v : m->vertices) m->uv.push_back({v.x / radius * 0.5f + 0.5f, v.z / radius * 0.5f + 0.5f});
    m->RecalculateBounds();
    f->SetMesh(std::move(m));
}

void Cone::SetPlane_Cone(float _anglefov, float _dist_max) {
    anglefov = _anglefov;
    dist_max = _dist_max;
    pf::MeshFilter* f = GetComponent<pf::MeshFilter>();
    if (!f || quality < 1) return;
    auto m = std::make_shared<pf::Mesh>();
    m->name = "RangeSector";
    const float yaw = transform()->localEulerAngles().y;
    const float q = static_cast<float>(quality);
    for (int i = 0; i <= quality; ++i) {
        // With quality 20 and anglefov 45 the edge runs from yaw + 45 to yaw - 45 degrees in steps
        // of 4.5.
        const float d = (yaw + anglefov - static_cast<float>(i) * 2 * anglefov / q) * static_cast<float>(M_PI) / 180;
        m->vertices.push_back({std::sin(d) * dist_min, 0, std::cos(d) * dist_min});
        m->vertices.push_back({std::sin(d) * dist_max, 0, std::cos(d) * dist_max});
        const float u = (q - static_cast<float>(i)) / q;
        m->uv.push_back({u, 0});
        m->uv.push_back({u, 1});
        m->normals.push_back(Vector3::up());
        m->normals.push_back(Vector3::up());
    }
    for (uint32_t t = 0; t < static_cast<uint32_t>(quality); ++t) {
        const uint32_t tri[] = {2 * t, 2 * t + 2, 2 * t + 1, 2 * t + 2, 2 * t + 3, 2 * t + 1};
        m->triangles.insert(m->triangles.end(), std::begin(tri), std::end(tri));
    }
    m->RecalculateBounds();
    f->SetMesh(std::move(m));
}
