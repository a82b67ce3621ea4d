// Closed test meshes in the engine's winding (clockwise seen from outside: (b - a) x (c - a) points out),
// and the checks a cut must pass on them. Shared by the cutter's tests and its benchmark.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/mesh.h"

namespace shapes {

using pf::Vector2;
using pf::Vector3;
using pf::Vector4;

// Six faces with four vertices of their own, 24 in total, so a face keeps its flat normal and a
// full 0 to 1 square of coordinates. With half = 1 the cube runs from -1 to 1 and has volume 8.
inline std::shared_ptr<pf::Mesh> Cube(float half = 1.0f) {
    auto m = std::make_shared<pf::Mesh>();
    const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : axes) {
        // The helper axis must not be parallel to n, or the cross product below would be zero; the
        // faces looking up and down therefore take x instead of y.
        const Vector3 t1 = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        const Vector3 t2 = Vector3::Cross(n, t1);  // t1 x t2 = n
        const uint32_t base = static_cast<uint32_t>(m->vertices.size());
        for (int k = 0; k < 4; ++k) {
            const float a = (k & 1) ? 1.0f : -1.0f, b = (k & 2) ? 1.0f : -1.0f;
            m->vertices.push_back((n + t1 * a + t2 * b) * half);
            m->normals.push_back(n);
            m->tangents.emplace_back(t1, 1.0f);
            m->uv.emplace_back((a + 1) * 0.5f, (b + 1) * 0.5f);
        }
        // Corners (-,-) 0, (+,-) 1, (-,+) 2, (+,+) 3.
        m->triangles.insert(m->triangles.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
    }
    m->RecalculateBounds();
    return m;
}

// A grid over (s, t) in [0, 1]^2 with seams duplicated; cross(d/dt, d/ds) must point outward.
// Triangles with two coincident corners (poles) are left out.
inline std::shared_ptr<pf::Mesh> Grid(int ns, int nt, const std::function<Vector3(float, float)>& at,
                                      const std::function<Vector3(float, float)>& normalAt) {
    // Stores (ns + 1) * (nt + 1) vertices. On a surface that closes on itself, the first and last
    // row or column lie in the same place but carry different coordinates.
    auto m = std::make_shared<pf::Mesh>();
    for (int s = 0; s <= ns; ++s)
        for (int t = 0; t <= nt; ++t) {
            const float fs = static_cast<float>(s) / ns, ft = static_cast<float>(t) / nt;
            const Vector3 p = at(fs, ft);
            m->vertices.push_back(p);
            m->normals.push_back(normalAt(fs, ft));
            // A difference of two samples along t, clamped to [0, 1] so that the ends use a
            // one-sided step. At a sphere's pole both samples are the same point and the
            // difference is zero.
            const Vector3 along = at(fs, std::fmin(ft + 1e-3f, 1.0f)) - at(fs, std::fmax(ft - 1e-3f, 0.0f));
            m->tangents.emplace_back(along.normalized(), 1.0f);
            m->uv.emplace_back(ft, fs);
        }
    // Must match the order of the loops above, where t runs fastest.
    auto id = [nt](int s, int t) { return static_cast<uint32_t>(s * (nt + 1) + t); };
    auto add = [&m](uint32_t a, uint32_t b, uint32_t c) {
        const Vector3 &pa = m->vertices[a], &pb = m->vertices[b], &pc = m->vertices[c];
        // Exact comparison works if the surface function returns one identical point along a
        // collapsed row, as UvSphere does with its constant poles.
        if (pa == pb || pb == pc || pc == pa) return;
        m->triangles.insert(m->triangles.end(), {a, b, c});
    };
    for (int s = 0; s < ns; ++s)
        for (int t = 0; t < nt; ++t) {
            // b - a runs along t and c - a along s, which is why cross(d/dt, d/ds) decides the
            // facing. The two triangles share the diagonal in opposite directions, as a closed
            // surface needs.
            add(id(s, t), id(s, t + 1), id(s + 1, t));
            add(id(s, t + 1), id(s + 1, t + 1), id(s + 1, t));
        }
    m->RecalculateBounds();
    return m;
}

// 2 * segments * (rings - 2) triangles.
inline std::shared_ptr<pf::Mesh> UvSphere(int segments, int rings, float radius = 1.0f) {
    auto dir = [rings](float s, float t) {
        // The row is found again by rounding, so the poles can be exact constants. The sine of a
        // float PI is not quite zero and would leave a tiny ring of distinct points at the south
        // pole.
        const int ring = static_cast<int>(std::lround(s * (rings - 1)));
        if (ring == 0) return Vector3{0, 1, 0};
        if (ring == rings - 1) return Vector3{0, -1, 0};
        const float theta = s * pf::Mathf::PI, phi = t * 2.0f * pf::Mathf::PI;
        return Vector3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    };
    // A point on the unit sphere is its own outward normal, so dir serves for both. UvSphere(24,
    // 14) has 2 * 24 * 12 = 576 triangles, because the bands at the poles give one triangle per
    // segment instead of two.
    return Grid(rings - 1, segments, [&](float s, float t) { return dir(s, t) * radius; }, dir);
}

// Around the y axis; s runs the major circle, t the tube.
inline std::shared_ptr<pf::Mesh> Torus(int major, int minor, float R = 1.0f, float r = 0.35f) {
    auto normal = [](float s, float t) {
        const float u = s * 2.0f * pf::Mathf::PI, v = t * 2.0f * pf::Mathf::PI;
        return Vector3{std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u)};
    };
    // The tube's centre on the circle of radius R, plus r along the tube's normal; r must stay
    // below R or the tube would run into itself. The two sides of a seam agree up to float
    // rounding, not to the bit, so closedness is checked after welding.
    auto at = [&](float s, float t) {
        const float u = s * 2.0f * pf::Mathf::PI;
        return Vector3{R * std::cos(u), 0, R * std::sin(u)} + normal(s, t) * r;
    };
    return Grid(major, minor, at, normal);
}

// A star of `points` tips (outer radius R, inner r) in the xz plane, from y = -h to y = h.
inline std::shared_ptr<pf::Mesh> StarPrism(int points, float R = 1.0f, float r = 0.4f, float h = 0.5f) {
    // Walls and lids share no vertices, which keeps their edges sharp. With 5 points, n is 10: 40
    // wall and 22 lid vertices, 20 wall and 20 lid triangles.
    auto m = std::make_shared<pf::Mesh>();
    const int n = points * 2;
    std::vector<Vector3> outline;
    for (int k = 0; k < n; ++k) {
        const float phi = 2.0f * pf::Mathf::PI * k / n;
        // Even corners are tips, odd ones the notches between them.
        const float rad = (k % 2 == 0) ? R : r;
        outline.push_back({rad * std::cos(phi), 0, rad * std::sin(phi)});
    }
    auto vertex = [&m](Vector3 p, Vector3 normal, Vector3 tangent, Vector2 uv) {
        m->vertices.push_back(p);
        m->normals.push_back(normal);
        m->tangents.emplace_back(tangent, 1.0f);
        m->uv.push_back(uv);
        return static_cast<uint32_t>(m->vertices.size() - 1);
    };
    for (int k = 0; k < n; ++k) {
        const Vector3 p0 = outline[k], p1 = outline[(k + 1) % n];
        const Vector3 along = (p1 - p0).normalized();
        // The outline runs from x towards z. At angle 0 the wall runs roughly along +z, and up x
        // (0, 0, 1) is (1, 0, 0), which points outward.
        const Vector3 out = Vector3::Cross(Vector3::up(), along);
        const uint32_t b0 = vertex(p0 + Vector3{0, -h, 0}, out, along, {0, 0});
        const uint32_t b1 = vertex(p1 + Vector3{0, -h, 0}, out, along, {1, 0});
        const uint32_t t0 = vertex(p0 + Vector3{0, h, 0}, out, along, {0, 1});
        const uint32_t t1 = vertex(p1 + Vector3{0, h, 0}, out, along, {1, 1});
        m->triangles.insert(m->triangles.end(), {b0, t0, b1, t0, t1, b1});
    }
    for (int side = 0; side < 2; ++side) {
        const float y = side == 0 ? h : -h;
        const Vector3 normal{0, side == 0 ? 1.0f : -1.0f, 0};
        // A fan from the centre can cover the concave star, since the straight line from the axis
        // to an outline point stays inside it.
        const uint32_t centre = vertex({0, y, 0}, normal, {1, 0, 0}, {0.5f, 0.5f});
        const uint32_t first = static_cast<uint32_t>(m->vertices.size());
        for (int k = 0; k < n; ++k) vertex(outline[k] + Vector3{0, y, 0}, normal, {1, 0, 0}, {outline[k].x, outline[k].z});
        for (int k = 0; k < n; ++k) {
            const uint32_t a = first + k, b = first + (k + 1) % n;
            // With a on the x axis and b on the z axis, centre-b-a faces up, so the lower lid
            // swaps the two.
            if (side == 0) m->triangles.insert(m->triangles.end(), {centre, b, a});
            else m->triangles.insert(m->triangles.end(), {centre, a, b});
        }
    }
    m->RecalculateBounds();
    return m;
}

// Copies a and appends b, moved by offsetB, with its indices raised by a's vertex count. Both
// meshes need the same set of attributes, or the lists would no longer line up with the vertices.
// Surfaces that overlap are not joined.
inline std::shared_ptr<pf::Mesh> Merge(const pf::Mesh& a, const pf::Mesh& b, Vector3 offsetB) {
    auto m = std::make_shared<pf::Mesh>(a);
    const uint32_t base = static_cast<uint32_t>(m->vertices.size());
    for (const Vector3& v : b.vertices) m->vertices.push_back(v + offsetB);
    m->normals.insert(m->normals.end(), b.normals.begin(), b.normals.end());
    m->tangents.insert(m->tangents.end(), b.tangents.begin(), b.tangents.end());
    m->uv.insert(m->uv.end(), b.uv.begin(), b.uv.end());
    for (uint32_t i : b.triangles) m->triangles.push_back(i + base);
    m->RecalculateBounds();
    return m;
}

// Signed volume; positive for a closed mesh whose (b - a) x (c - a) points out.
template <class Index>
double SignedVolume(const std::vector<Vector3>& v, const std::vector<Index>& tri) {
    // The sum adds six times the signed volume of the tetrahedra between the triangles and the
    // origin. On a closed surface the parts outside cancel, so it does not matter where the origin
    // lies. The cube with half 1 sums to 48, which gives 8.
    double sum = 0;
    for (size_t t = 0; t + 2 < tri.size(); t += 3) {
        const Vector3 a = v[tri[t]], b = v[tri[t + 1]], c = v[tri[t + 2]];
        sum += static_cast<double>(Vector3::Dot(a, Vector3::Cross(b, c)));
    }
    return sum / 6.0;
}

// One id per position, positions closer than eps sharing an id.
inline std::vector<int> Weld(const std::vector<Vector3>& v, float eps, int* count = nullptr) {
    // Positions go into cubic cells of side eps, so a match can lie only in the same cell or one
    // of its 26 neighbours. The first point of a group stays its representative, so the order
    // counts: points at 0, 0.8 and 1.6 times eps get the ids 0, 0 and 1.
    struct Key {
        int64_t x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        size_t operator()(const Key& k) const {
            // Cells can be negative; unsigned arithmetic wraps where signed overflow would be
            // undefined.
            return static_cast<size_t>(static_cast<uint64_t>(k.x) * 73856093u ^ static_cast<uint64_t>(k.y) * 19349663u ^
                                       static_cast<uint64_t>(k.z) * 83492791u);
        }
    };
    std::unordered_map<Key, std::vector<int>, Hash> cells;
    std::vector<int> id(v.size(), -1);
    std::vector<Vector3> reps;
    auto cell = [eps](float f) { return static_cast<int64_t>(std::floor(f / eps)); };
    for (size_t i = 0; i < v.size(); ++i) {
        const Key k{cell(v[i].x), cell(v[i].y), cell(v[i].z)};
        int found = -1;
        for (int64_t dx = -1; dx <= 1 && found < 0; ++dx)
            for (int64_t dy = -1; dy <= 1 && found < 0; ++dy)
                for (int64_t dz = -1; dz <= 1 && found < 0; ++dz) {
                    auto it = cells.find({k.x + dx, k.y + dy, k.z + dz});
                    if (it == cells.end()) continue;
                    for (int r : it->second)
                        if ((reps[r] - v[i]).sqrMagnitude() <= eps * eps) {
                            found = r;
                            break;
                        }
                }
        if (found < 0) {
            found = static_cast<int>(reps.size());
            reps.push_back(v[i]);
            cells[k].push_back(found);
        }
        id[i] = found;
    }
    if (count) *count = static_cast<int>(reps.size());
    return id;
}

// After welding, every edge of a non-collapsed triangle is used once in each direction.
// Returns the number of edges that break this (0 for a closed surface).
template <class Index>
int OpenEdges(const std::vector<Vector3>& v, const std::vector<Index>& tri, float eps = 1e-4f) {
    // Edges are counted with their direction, so a triangle wound the wrong way is found as well
    // as a hole. A lone triangle gives 3, since its edges have no reverse.
    const std::vector<int> id = Weld(v, eps);
    std::map<std::pair<int, int>, int> uses;
    for (size_t t = 0; t + 2 < tri.size(); t += 3) {
        const int a = id[tri[t]], b = id[tri[t + 1]], c = id[tri[t + 2]];
        // A triangle whose corners weld together has no surface, and would count one edge in both
        // directions and spoil the tally of its neighbours.
        if (a == b || b == c || c == a) continue;
        ++uses[{a, b}];
        ++uses[{b, c}];
        ++uses[{c, a}];
    }
    int bad = 0;
    for (const auto& [e, n] : uses) {
        auto back = uses.find({e.second, e.first});
        if (n != 1 || back == uses.end() || back->second != 1) ++bad;
    }
    return bad;
}

}  // namespace shapes
