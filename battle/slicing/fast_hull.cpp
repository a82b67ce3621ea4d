#include "battle/slicing/fast_hull.h"

#include <algorithm>
#include <limits>

#include "battle/slicing/triangulator.h"
#include "platform/log.h"

namespace Slicing {

using pf::Vector2;
using pf::Vector3;
using pf::Vector4;

namespace {

// Shorter cut segments than this are not part of the outline; triangles smaller than this have no area.
constexpr float kDegenerate = 1e-10f;

// The cut parameter along one side; a negative or undefined quotient gives 0.
float CutParameter(float numerator, float denominator) {
    const float t = numerator / denominator;
    if (!(t > 0.0f)) return 0.0f;
    return t > 1.0f ? 1.0f : t;
}

template <class T>
T Along(const T& from, const T& to, float t) {
    return from + (to - from) * t;
}

template <class T>
void Reserve(std::vector<T>& list, bool present, size_t extra) {
    if (present) list.reserve(list.size() + extra);
}

}  // namespace

FastHull::FastHull(std::shared_ptr<pf::Mesh> source) : mesh(std::move(source)) {
    if (mesh) static_cast<HullBase&>(*this) = HullBase(*mesh);
}

void FastHull::Split(const Plane& plane, FastHull& a, FastHull& b) {
    edge.clear();
    const int vertexCount = static_cast<int>(vertices.size());
    std::vector<unsigned char> positive(vertexCount);
    for (int i = 0; i < vertexCount; ++i) positive[i] = plane.PointInPlane(vertices[i]);

    // One counting pass so the halves grow once.
    size_t countA = 0, countB = 0;
    const size_t triangleEnd = indices.size() - indices.size() % 3;
    for (size_t t = 0; t < triangleEnd; t += 3) {
        const int i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
        const int up = positive[i0] + positive[i1] + positive[i2];
        if (up == 3) countA += 3;
        else if (up == 0) countB += 3;
        else if (up == 1) { countA += 3; countB += 6; }
        else { countA += 6; countB += 3; }
    }
    for (FastHull* h : {&a, &b}) {
        const size_t n = h == &a ? countA : countB;
        h->vertices.reserve(h->vertices.size() + n);
        h->indices.reserve(h->indices.size() + n);
        Reserve(h->uv, !uv.empty(), n);
        Reserve(h->normals, !normals.empty(), n);
        Reserve(h->tangents, !tangents.empty(), n);
    }

    for (size_t t = 0; t < triangleEnd; t += 3) {
        const int i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        // A corrupt index would read past the vertex list.
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
        const bool p0 = positive[i0], p1 = positive[i1], p2 = positive[i2];
        if (p0 && p1 && p2) {
            CopyTriangle(a, i0, i1, i2);
        } else if (!p0 && !p1 && !p2) {
            CopyTriangle(b, i0, i1, i2);
        } else if (p1 == p2) {
            SplitTriangle(plane, p0, p0 ? a : b, p0 ? b : a, i0, i1, i2);
        } else if (p0 == p2) {
            SplitTriangle(plane, p1, p1 ? a : b, p1 ? b : a, i1, i2, i0);
        } else {
            SplitTriangle(plane, p2, p2 ? a : b, p2 ? b : a, i2, i0, i1);
        }
    }

    if (IsFillCut) FillCut(a, b, plane.Normals);
}

void FastHull::CopyTriangle(FastHull& target, int i0, int i1, int i2) const {
    for (int c : {i0, i1, i2}) {
        target.indices.push_back(static_cast<int>(target.vertices.size()));
        target.vertices.push_back(vertices[c]);
    }
    if (!uv.empty())
        for (int c : {i0, i1, i2})
            if (c < static_cast<int>(uv.size())) target.uv.push_back(uv[c]);
    if (!normals.empty())
        for (int c : {i0, i1, i2})
            if (c < static_cast<int>(normals.size())) target.normals.push_back(normals[c]);
    if (!tangents.empty())
        for (int c : {i0, i1, i2})
            if (c < static_cast<int>(tangents.size())) target.tangents.push_back(tangents[c]);
}

void FastHull::SplitTriangle(const Plane& plane, bool lonePositive, FastHull& top, FastHull& other, int c0, int c1,
                             int c2) {
    const Vector3 n = plane.Normals;
    const Vector3 v0 = vertices[c0], v1 = vertices[c1], v2 = vertices[c2];
    const float toPlane = Vector3::Dot(plane.Point - v0, n);
    const float t1 = CutParameter(toPlane, Vector3::Dot(v1 - v0, n));
    const float t2 = CutParameter(toPlane, Vector3::Dot(v2 - v0, n));
    const Vector3 p1 = Along(v0, v1, t1), p2 = Along(v0, v2, t2);

    const int topBase = static_cast<int>(top.vertices.size());
    top.vertices.insert(top.vertices.end(), {v0, p1, p2});
    top.indices.insert(top.indices.end(), {topBase, topBase + 1, topBase + 2});
    const int otherBase = static_cast<int>(other.vertices.size());
    other.vertices.insert(other.vertices.end(), {p1, v1, v2, v2, p2, p1});
    for (int k = 0; k < 6; ++k) other.indices.push_back(otherBase + k);

    // Each attribute the same way as the positions, when all three corners carry it.
    const int largest = std::max({c0, c1, c2});
    auto carry = [&](const auto& source, auto& toTop, auto& toOther) {
        if (largest >= static_cast<int>(source.size())) return;
        const auto a0 = source[c0], a1 = source[c1], a2 = source[c2];
        const auto q1 = Along(a0, a1, t1), q2 = Along(a0, a2, t2);
        toTop.insert(toTop.end(), {a0, q1, q2});
        toOther.insert(toOther.end(), {q1, a1, a2, a2, q2, q1});
    };
    carry(uv, top.uv, other.uv);
    carry(tangents, top.tangents, other.tangents);
    carry(normals, top.normals, other.normals);

    if ((p1 - p2).sqrMagnitude() >= kDegenerate) {
        if (lonePositive) edge.insert(edge.end(), {p1, p2});
        else edge.insert(edge.end(), {p2, p1});
    }
}

void FastHull::FillCut(FastHull& a, FastHull& b, Vector3 normal) {
    // Chain the segments into closed loops of their first points.
    const int segments = static_cast<int>(edge.size() / 2);
    std::vector<Vector3> points;
    std::vector<int> outline;
    int start = 0;
    for (int current = 0; current < segments; ++current) {
        const Vector3 end = edge[2 * current + 1];
        int nearest = start;
        float best = (edge[2 * start] - end).sqrMagnitude();
        for (int s = current + 1; s < segments; ++s) {
            const float d = (edge[2 * s] - end).sqrMagnitude();
            if (d < best) {
                best = d;
                nearest = s;
            }
        }
        if (nearest == start && current > start) {
            const int base = static_cast<int>(points.size());
            const int count = current - start + 1;
            for (int k = start; k <= current; ++k) points.push_back(edge[2 * k]);
            for (int k = 0; k + 1 < count; ++k) outline.insert(outline.end(), {base + k, base + k + 1});
            outline.insert(outline.end(), {base + count - 1, base});
            start = current + 1;
        } else if (current + 1 < segments) {
            std::swap(edge[2 * (current + 1)], edge[2 * nearest]);
            std::swap(edge[2 * (current + 1) + 1], edge[2 * nearest + 1]);
        }
    }
    if (points.empty()) return;

    std::vector<int> newEdges, triangles, triangleEdges;
    Triangulator(points, outline, normal).Fill(newEdges, triangles, triangleEdges);

    if (!uvMapper) uvMapper = std::make_shared<WorldUvMapper>(Vector2{1, 1});
    std::vector<Vector4> tangentsA, tangentsB;
    std::vector<Vector2> uvA, uvB;
    uvMapper->Map(points, normal, tangentsA, tangentsB, uvA, uvB);

    const int baseA = static_cast<int>(a.vertices.size()), baseB = static_cast<int>(b.vertices.size());
    a.vertices.insert(a.vertices.end(), points.begin(), points.end());
    b.vertices.insert(b.vertices.end(), points.begin(), points.end());
    if (!normals.empty()) {
        a.normals.insert(a.normals.end(), points.size(), -normal);
        b.normals.insert(b.normals.end(), points.size(), normal);
    }
    if (!tangents.empty()) {
        a.tangents.insert(a.tangents.end(), tangentsA.begin(), tangentsA.end());
        b.tangents.insert(b.tangents.end(), tangentsB.begin(), tangentsB.end());
    }
    if (!uv.empty()) {
        a.uv.insert(a.uv.end(), uvA.begin(), uvA.end());
        b.uv.insert(b.uv.end(), uvB.begin(), uvB.end());
    }
    if (triangles.size() < 3) return;
    // The positive half sees the cap from the other side: reversed winding.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        a.indices.insert(a.indices.end(), {triangles[t] + baseA, triangles[t + 2] + baseA, triangles[t + 1] + baseA});
        b.indices.insert(b.indices.end(), {triangles[t] + baseB, triangles[t + 1] + baseB, triangles[t + 2] + baseB});
    }
}

void FastHull::BoundsSize() {
    if (Bounds.x >= 0.0f && Bounds.y >= 0.0f && Bounds.z >= 0.0f) return;
    constexpr float big = std::numeric_limits<float>::max();
    Vector3 lo{big, big, big}, hi{-big, -big, -big};
    for (const Vector3& v : vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    Bounds = hi - lo;
    centre = (hi + lo) * 0.5f;
}

std::shared_ptr<pf::Mesh> FastHull::GetMesh() {
    if (mesh) return mesh;
    auto built = std::make_shared<pf::Mesh>();
    built->vertices = vertices;
    built->triangles.assign(indices.begin(), indices.end());
    // An attribute is kept only with one value per vertex; a ragged list cannot be drawn.
    const size_t n = vertices.size();
    if (!uv.empty() || !tangents.empty() || !normals.empty()) {
        if (uv.size() == n) built->uv = uv;
        if (tangents.size() == n) built->tangents = tangents;
        if (normals.size() == n) built->normals = normals;
        if ((!uv.empty() && uv.size() != n) || (!tangents.empty() && tangents.size() != n) ||
            (!normals.empty() && normals.size() != n))
            pf::LogOnce("Mesh cutter: a fragment attribute does not match its vertex count and was dropped");
    }
    built->RecalculateBounds();
    mesh = built;
    return mesh;
}

void FastHull::BathMesh(const FastHull& other) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (int i : other.indices) indices.push_back(i + base);
    uv.insert(uv.end(), other.uv.begin(), other.uv.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    tangents.insert(tangents.end(), other.tangents.begin(), other.tangents.end());
    // The cached mesh and bounds no longer describe this hull.
    mesh.reset();
    Bounds = {-1, -1, -1};
}

bool FastHull::HasArea() const {
    const int n = static_cast<int>(vertices.size());
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const int i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) continue;
        const Vector3 a = vertices[i0];
        if (Vector3::Cross(vertices[i1] - a, vertices[i2] - a).sqrMagnitude() >= kDegenerate) return true;
    }
    return false;
}

}  // namespace Slicing
