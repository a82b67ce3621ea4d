#include "battle/slicing/fast_hull.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>

#include "battle/slicing/fresh_pages.h"
#include "battle/slicing/segment_chain.h"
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

}  // namespace

FastHull::FastHull(std::shared_ptr<pf::Mesh> source) : mesh(std::move(source)) {
    if (mesh) static_cast<HullBase&>(*this) = HullBase(*mesh);
}

// Values one half receives from the cut, counted first so its lists are sized once.
struct FastHull::Counts {
    size_t vertices = 0, uv = 0, normals = 0, tangents = 0;
    size_t cuts = 0;  // triangles split: each gives the cap at most one point and two triangles
};

struct FastHull::Cursor {
    Vector3* vertex;
    int* index;
    Vector2* uv;
    Vector3* normal;
    Vector4* tangent;
    int next;  // number of the next vertex
};

namespace {

// Sized for what the cut writes now, with room kept for what the cap adds after.
template <class T>
T* Grow(std::vector<T>& list, size_t extra, size_t later, FreshPages& pages) {
    const size_t at = list.size();
    if (list.capacity() < at + extra + later) {
        std::vector<T> bigger;
        bigger.reserve(at + extra + later);
        pages.Back(bigger.data(), bigger.data() + bigger.capacity());
        bigger.assign(list.begin(), list.end());
        list.swap(bigger);
    }
    list.resize(at + extra);
    return list.data() + at;
}

// Room for n more values now and later more after, allocated once.
template <class T>
void Reserve(std::vector<T>& list, size_t n, size_t later, FreshPages& pages) {
    const size_t want = list.size() + n + later;
    if (list.capacity() >= want) return;
    std::vector<T> bigger;
    bigger.reserve(want);
    pages.Back(bigger.data(), bigger.data() + bigger.capacity());
    bigger.assign(list.begin(), list.end());
    list.swap(bigger);
}

// The bytes a list takes once it holds n and later more values.
template <class T>
size_t Bytes(const std::vector<T>& list, size_t n, size_t later) {
    return (list.size() + n + later) * sizeof(T);
}

// Values made on the fly for vector::insert, which then builds each in place once; resize would zero the list
// first only for every value to be written again.
template <class F>
class Made {
public:
    using iterator_category = std::random_access_iterator_tag;  // insert takes the count up front
    using value_type = std::decay_t<std::invoke_result_t<const F&, size_t>>;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = value_type;

    Made(const F& make, size_t k) : make_(&make), k_(k) {}
    value_type operator*() const { return (*make_)(k_); }
    value_type operator[](difference_type d) const { return (*make_)(k_ + d); }
    Made& operator++() { return ++k_, *this; }
    Made operator++(int) { Made old = *this; ++k_; return old; }
    Made& operator--() { return --k_, *this; }
    Made operator--(int) { Made old = *this; --k_; return old; }
    Made& operator+=(difference_type d) { return k_ += d, *this; }
    Made& operator-=(difference_type d) { return k_ -= d, *this; }
    Made operator+(difference_type d) const { return Made(*make_, k_ + d); }
    Made operator-(difference_type d) const { return Made(*make_, k_ - d); }
    difference_type operator-(const Made& o) const { return static_cast<difference_type>(k_) - static_cast<difference_type>(o.k_); }
    auto operator<=>(const Made& o) const { return k_ <=> o.k_; }
    bool operator==(const Made& o) const { return k_ == o.k_; }

private:
    const F* make_;
    size_t k_;
};

}  // namespace

FastHull::Cursor FastHull::Open(FastHull& half, const Counts& c, FreshPages& pages) {
    Cursor cur{};
    cur.next = static_cast<int>(half.vertices.size());
    // Room for the cap too, so filling it never moves what the cut wrote.
    cur.vertex = Grow(half.vertices, c.vertices, c.cuts, pages);
    cur.index = Grow(half.indices, c.vertices, 6 * c.cuts, pages);
    cur.uv = Grow(half.uv, c.uv, c.uv ? c.cuts : 0, pages);
    cur.normal = Grow(half.normals, c.normals, c.normals ? c.cuts : 0, pages);
    cur.tangent = Grow(half.tangents, c.tangents, c.tangents ? c.cuts : 0, pages);
    return cur;
}

void FastHull::Split(const Plane& plane, FastHull& a, FastHull& b) {
    edge.clear();
    const int vertexCount = static_cast<int>(vertices.size());
    const auto positive = std::make_unique_for_overwrite<unsigned char[]>(vertexCount);
    for (int i = 0; i < vertexCount; ++i) positive[i] = plane.PointInPlane(vertices[i]);
    // Each attribute either missing or on every vertex (any mesh the engine draws): every copied corner and every
    // split triangle carries the same attributes, so each list of a half can be written in one pass.
    auto whole = [vertexCount](size_t size) { return size == 0 || size >= static_cast<size_t>(vertexCount); };
    if (whole(uv.size()) && whole(normals.size()) && whole(tangents.size())) SplitWhole(plane, positive.get(), a, b);
    else SplitRagged(plane, positive.get(), a, b);
    if (IsFillCut) FillCut(a, b, plane.Normals);
}

// Where each value of a half comes from is found first, a run of triangles at a time: a source corner, or a point
// of a split triangle, written once the run's values stand. The run's scratch stays small and warm.
void FastHull::SplitWhole(const Plane& plane, const unsigned char* positive, FastHull& a, FastHull& b) {
    const int vertexCount = static_cast<int>(vertices.size());
    const size_t triangleCount = indices.size() / 3;
    auto valid = [vertexCount](int i0, int i1, int i2) {
        // A corrupt index would read past the vertex list.
        return i0 >= 0 && i1 >= 0 && i2 >= 0 && i0 < vertexCount && i1 < vertexCount && i2 < vertexCount;
    };
    // Per triangle, its corners on the positive side (kSkip for a corrupt one), so the second pass reads no flags.
    constexpr unsigned char kSkip = 4;
    const auto up = std::make_unique_for_overwrite<unsigned char[]>(triangleCount);
    size_t countA = 0, countB = 0, cuts = 0;
    for (size_t t = 0; t < triangleCount; ++t) {
        const int i0 = indices[3 * t], i1 = indices[3 * t + 1], i2 = indices[3 * t + 2];
        if (!valid(i0, i1, i2)) {
            up[t] = kSkip;
            continue;
        }
        const int n = positive[i0] + positive[i1] + positive[i2];
        up[t] = static_cast<unsigned char>(n);
        if (n == 3) countA += 3;
        else if (n == 0) countB += 3;
        else {
            // The lone corner is positive when one corner is; its half gets one triangle, the other two.
            countA += n == 1 ? 3 : 6;
            countB += n == 1 ? 6 : 3;
            ++cuts;
        }
    }

    // Every list sized once, with room for the cap.
    struct Base {
        size_t vertex, uv, normal, tangent;
    };
    auto bytes = [this, cuts](const FastHull& half, size_t n) {
        return Bytes(half.vertices, n, cuts) + Bytes(half.indices, n, 6 * cuts) +
               (uv.empty() ? 0 : Bytes(half.uv, n, cuts)) + (normals.empty() ? 0 : Bytes(half.normals, n, cuts)) +
               (tangents.empty() ? 0 : Bytes(half.tangents, n, cuts));
    };
    FreshPages pages(bytes(a, countA) + bytes(b, countB));
    auto open = [this, cuts, &pages](FastHull& half, size_t n) {
        const Base base{half.vertices.size(), half.uv.size(), half.normals.size(), half.tangents.size()};
        Reserve(half.vertices, n, cuts, pages);
        Reserve(half.indices, n, 6 * cuts, pages);
        if (!uv.empty()) Reserve(half.uv, n, cuts, pages);
        if (!normals.empty()) Reserve(half.normals, n, cuts, pages);
        if (!tangents.empty()) Reserve(half.tangents, n, cuts, pages);
        return base;
    };
    const Base baseA = open(a, countA), baseB = open(b, countB);
    edge.reserve(2 * cuts);

    struct Cut {
        int c0, c1, c2;  // the lone corner first, winding kept
        bool lonePositive;
        size_t top, other;  // where its values start in its two halves, counted from the half's base
    };
    constexpr size_t kRun = 1024;  // triangles; at most 6 values each per half
    const auto fromA = std::make_unique_for_overwrite<int[]>(std::min(6 * kRun, countA));
    const auto fromB = std::make_unique_for_overwrite<int[]>(std::min(6 * kRun, countB));
    std::vector<Cut> runCuts;
    runCuts.reserve(std::min(kRun, cuts));
    size_t na = 0, nb = 0;  // values given to each half so far

    auto append = [this](FastHull& half, const int* from, size_t n) {
        auto put = [n](auto& list, const auto& make) {
            using F = std::decay_t<decltype(make)>;
            list.insert(list.end(), Made<F>(make, 0), Made<F>(make, n));
        };
        const int next = static_cast<int>(half.vertices.size());
        put(half.vertices, [&](size_t k) { return vertices[from[k]]; });
        put(half.indices, [next](size_t k) { return next + static_cast<int>(k); });
        if (!uv.empty()) put(half.uv, [&](size_t k) { return uv[from[k]]; });
        if (!normals.empty()) put(half.normals, [&](size_t k) { return normals[from[k]]; });
        if (!tangents.empty()) put(half.tangents, [&](size_t k) { return tangents[from[k]]; });
    };

    for (size_t first = 0; first < triangleCount; first += kRun) {
        const size_t last = std::min(first + kRun, triangleCount);
        const size_t startA = na, startB = nb;
        runCuts.clear();
        for (size_t t = first; t < last; ++t) {
            const unsigned char n = up[t];
            if (n == kSkip) continue;
            const int i0 = indices[3 * t], i1 = indices[3 * t + 1], i2 = indices[3 * t + 2];
            if (n == 3) {
                int* const to = fromA.get() + (na - startA);
                to[0] = i0, to[1] = i1, to[2] = i2;
                na += 3;
            } else if (n == 0) {
                int* const to = fromB.get() + (nb - startB);
                to[0] = i0, to[1] = i1, to[2] = i2;
                nb += 3;
            } else {
                const bool p0 = positive[i0], p1 = positive[i1], p2 = positive[i2];
                Cut cut{};
                if (p1 == p2) cut = {i0, i1, i2, p0, 0, 0};
                else if (p0 == p2) cut = {i1, i2, i0, p1, 0, 0};
                else cut = {i2, i0, i1, p2, 0, 0};
                // Its places name one of its corners for now: they are overwritten below.
                const size_t inA = cut.lonePositive ? 3 : 6, inB = cut.lonePositive ? 6 : 3;
                std::fill_n(fromA.get() + (na - startA), inA, i0);
                std::fill_n(fromB.get() + (nb - startB), inB, i0);
                cut.top = cut.lonePositive ? na : nb;
                cut.other = cut.lonePositive ? nb : na;
                na += inA;
                nb += inB;
                runCuts.push_back(cut);
            }
        }
        append(a, fromA.get(), na - startA);
        append(b, fromB.get(), nb - startB);

        for (const Cut& cut : runCuts) {
            const CutPoints at = Cutting(plane, cut.c0, cut.c1, cut.c2);
            FastHull& top = cut.lonePositive ? a : b;
            FastHull& other = cut.lonePositive ? b : a;
            const Base& topBase = cut.lonePositive ? baseA : baseB;
            const Base& otherBase = cut.lonePositive ? baseB : baseA;
            // Top (c0, p1, p2); other (p1, c1, c2) and (c2, p2, p1), each attribute the same way as the positions.
            auto place = [&](auto& toTop, size_t topAt, auto& toOther, size_t otherAt, auto v0, auto v1, auto v2,
                             auto q1, auto q2) {
                auto* t = toTop.data() + topAt + cut.top;
                auto* o = toOther.data() + otherAt + cut.other;
                t[0] = v0, t[1] = q1, t[2] = q2;
                o[0] = q1, o[1] = v1, o[2] = v2, o[3] = v2, o[4] = q2, o[5] = q1;
            };
            place(top.vertices, topBase.vertex, other.vertices, otherBase.vertex, vertices[cut.c0],
                  vertices[cut.c1], vertices[cut.c2], at.p1, at.p2);
            auto carry = [&](const auto& source, auto& toTop, size_t topAt, auto& toOther, size_t otherAt) {
                if (source.empty()) return;
                const auto a0 = source[cut.c0], a1 = source[cut.c1], a2 = source[cut.c2];
                place(toTop, topAt, toOther, otherAt, a0, a1, a2, Along(a0, a1, at.t1), Along(a0, a2, at.t2));
            };
            carry(uv, top.uv, topBase.uv, other.uv, otherBase.uv);
            carry(tangents, top.tangents, topBase.tangent, other.tangents, otherBase.tangent);
            carry(normals, top.normals, topBase.normal, other.normals, otherBase.normal);
            AddCutSegment(at, cut.lonePositive);
        }
    }
}

void FastHull::SplitRagged(const Plane& plane, const unsigned char* positive, FastHull& a, FastHull& b) {
    const int vertexCount = static_cast<int>(vertices.size());
    const int uvSize = static_cast<int>(uv.size()), normalSize = static_cast<int>(normals.size()),
              tangentSize = static_cast<int>(tangents.size());
    const size_t triangleEnd = indices.size() - indices.size() % 3;
    auto valid = [vertexCount](int i0, int i1, int i2) {
        // A corrupt index would read past the vertex list.
        return i0 >= 0 && i1 >= 0 && i2 >= 0 && i0 < vertexCount && i1 < vertexCount && i2 < vertexCount;
    };

    // Counting pass, following the same rules as the writing pass below.
    Counts countA, countB;
    auto countCopy = [&](Counts& c, int i0, int i1, int i2) {
        c.vertices += 3;
        c.uv += (i0 < uvSize) + (i1 < uvSize) + (i2 < uvSize);
        c.normals += (i0 < normalSize) + (i1 < normalSize) + (i2 < normalSize);
        c.tangents += (i0 < tangentSize) + (i1 < tangentSize) + (i2 < tangentSize);
    };
    auto countSplit = [&](Counts& top, Counts& other, int largest) {
        top.vertices += 3;
        other.vertices += 6;
        ++top.cuts;
        ++other.cuts;
        if (largest < uvSize) top.uv += 3, other.uv += 6;
        if (largest < normalSize) top.normals += 3, other.normals += 6;
        if (largest < tangentSize) top.tangents += 3, other.tangents += 6;
    };
    for (size_t t = 0; t < triangleEnd; t += 3) {
        const int i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        if (!valid(i0, i1, i2)) continue;
        const bool p0 = positive[i0], p1 = positive[i1], p2 = positive[i2];
        if (p0 && p1 && p2) countCopy(countA, i0, i1, i2);
        else if (!p0 && !p1 && !p2) countCopy(countB, i0, i1, i2);
        else {
            const bool lone = p1 == p2 ? p0 : (p0 == p2 ? p1 : p2);
            countSplit(lone ? countA : countB, lone ? countB : countA, std::max({i0, i1, i2}));
        }
    }

    edge.reserve(2 * countA.cuts);
    auto bytes = [](const FastHull& half, const Counts& c) {
        return Bytes(half.vertices, c.vertices, c.cuts) + Bytes(half.indices, c.vertices, 6 * c.cuts) +
               Bytes(half.uv, c.uv, c.uv ? c.cuts : 0) + Bytes(half.normals, c.normals, c.normals ? c.cuts : 0) +
               Bytes(half.tangents, c.tangents, c.tangents ? c.cuts : 0);
    };
    FreshPages pages(bytes(a, countA) + bytes(b, countB));
    Cursor ca = Open(a, countA, pages), cb = Open(b, countB, pages);
    for (size_t t = 0; t < triangleEnd; t += 3) {
        const int i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        if (!valid(i0, i1, i2)) continue;
        const bool p0 = positive[i0], p1 = positive[i1], p2 = positive[i2];
        if (p0 && p1 && p2) {
            CopyTriangle(ca, i0, i1, i2);
        } else if (!p0 && !p1 && !p2) {
            CopyTriangle(cb, i0, i1, i2);
        } else if (p1 == p2) {
            SplitTriangle(plane, p0, p0 ? ca : cb, p0 ? cb : ca, i0, i1, i2);
        } else if (p0 == p2) {
            SplitTriangle(plane, p1, p1 ? ca : cb, p1 ? cb : ca, i1, i2, i0);
        } else {
            SplitTriangle(plane, p2, p2 ? ca : cb, p2 ? cb : ca, i2, i0, i1);
        }
    }

}

void FastHull::CopyTriangle(Cursor& cur, int i0, int i1, int i2) const {
    const int corners[3] = {i0, i1, i2};
    for (int c : corners) {
        *cur.vertex++ = vertices[c];
        *cur.index++ = cur.next++;
    }
    const int uvSize = static_cast<int>(uv.size()), normalSize = static_cast<int>(normals.size()),
              tangentSize = static_cast<int>(tangents.size());
    for (int c : corners)
        if (c < uvSize) *cur.uv++ = uv[c];
    for (int c : corners)
        if (c < normalSize) *cur.normal++ = normals[c];
    for (int c : corners)
        if (c < tangentSize) *cur.tangent++ = tangents[c];
}

FastHull::CutPoints FastHull::Cutting(const Plane& plane, int c0, int c1, int c2) const {
    const Vector3 n = plane.Normals;
    const Vector3 v0 = vertices[c0], v1 = vertices[c1], v2 = vertices[c2];
    const float toPlane = Vector3::Dot(plane.Point - v0, n);
    CutPoints at;
    at.t1 = CutParameter(toPlane, Vector3::Dot(v1 - v0, n));
    at.t2 = CutParameter(toPlane, Vector3::Dot(v2 - v0, n));
    at.p1 = Along(v0, v1, at.t1);
    at.p2 = Along(v0, v2, at.t2);
    return at;
}

void FastHull::AddCutSegment(const CutPoints& at, bool lonePositive) {
    if ((at.p1 - at.p2).sqrMagnitude() < kDegenerate) return;
    if (lonePositive) edge.insert(edge.end(), {at.p1, at.p2});
    else edge.insert(edge.end(), {at.p2, at.p1});
}

void FastHull::SplitTriangle(const Plane& plane, bool lonePositive, Cursor& top, Cursor& other, int c0, int c1,
                             int c2) {
    const CutPoints at = Cutting(plane, c0, c1, c2);
    const Vector3 v0 = vertices[c0], v1 = vertices[c1], v2 = vertices[c2], p1 = at.p1, p2 = at.p2;
    const float t1 = at.t1, t2 = at.t2;

    // Top (c0, p1, p2); other (p1, c1, c2) and (c2, p2, p1).
    auto put = [](auto*& at, std::initializer_list<std::remove_reference_t<decltype(*at)>> values) {
        for (const auto& v : values) *at++ = v;
    };
    put(top.vertex, {v0, p1, p2});
    put(other.vertex, {p1, v1, v2, v2, p2, p1});
    for (int k = 0; k < 3; ++k) *top.index++ = top.next++;
    for (int k = 0; k < 6; ++k) *other.index++ = other.next++;

    // Each attribute the same way as the positions, when all three corners carry it.
    const int largest = std::max({c0, c1, c2});
    auto carry = [&](const auto& source, auto*& toTop, auto*& toOther) {
        if (largest >= static_cast<int>(source.size())) return;
        const auto a0 = source[c0], a1 = source[c1], a2 = source[c2];
        const auto q1 = Along(a0, a1, t1), q2 = Along(a0, a2, t2);
        put(toTop, {a0, q1, q2});
        put(toOther, {q1, a1, a2, a2, q2, q1});
    };
    carry(uv, top.uv, other.uv);
    carry(tangents, top.tangent, other.tangent);
    carry(normals, top.normal, other.normal);
    AddCutSegment(at, lonePositive);
}

void FastHull::FillCut(FastHull& a, FastHull& b, Vector3 normal) {
    std::vector<Vector3> points;
    std::vector<int> outline;
    ChainSegments(edge, normal, points, outline);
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
