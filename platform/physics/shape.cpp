/*
 * Builds collision shapes from sizes or mesh data and answers point, ray, sphere and bounds
 * queries about them. Each builder checks its input, then stores plain dimensions or points next
 * to a Bullet shape made from the same numbers. Queries work in the shape's own frame, so the
 * caller converts points and rays first; WorldBounds alone takes a pose. Boxes, spheres, capsules
 * and convex hulls are solved from the plain data, while rays and sphere overlaps on a triangle
 * mesh go through Bullet's tree. That mesh shape points into the stored vertices and indices,
 * which must stay unchanged once it is built.
 */
#include "platform/physics/shape.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <limits>

#include "platform/mesh.h"
#include "platform/numtext.h"
#include "platform/physics/bt_convert.h"

namespace pf {
namespace {

// Smallest edge length or radius the builders let through; smaller values are raised to it.
constexpr float kMinSize = 1e-4f;
constexpr float kInf = std::numeric_limits<float>::infinity();

std::string Text(Vector3 v) {
    std::string s = "(";
    s += NumText(v.x);
    s += ", ";
    s += NumText(v.y);
    s += ", ";
    s += NumText(v.z);
    s += ")";
    return s;
}

// Maps the capsule's axis onto y (a swap, its own inverse).
Vector3 Swizzle(Vector3 v, int axis) {
    // With axis 0, (5, 1, 2) becomes (1, 5, 2), and a second call restores it. Lengths and dot
    // products survive the swap, so distances found in the swapped frame need no conversion.
    if (axis == 0) return {v.y, v.x, v.z};
    if (axis == 2) return {v.x, v.z, v.y};
    return v;
}

// Solves t*t + 2*b*t + cc = 0 for the nearer root, which holds only for a unit-length d. From (0,
// 0, -5) along +z at a unit sphere in the origin: b = -5, cc = 24, disc = 1, so t = 4.
bool RaySphere(Vector3 o, Vector3 d, Vector3 c, float r, float& t) {
    const Vector3 m = o - c;
    const float b = Vector3::Dot(m, d);
    const float cc = Vector3::Dot(m, m) - r * r;
    // The origin is outside and the ray moves away from the centre.
    if (cc > 0.0f && b > 0.0f) return false;
    const float disc = b * b - cc;
    if (disc < 0.0f) return false;
    t = -b - std::sqrt(disc);
    // An origin inside the sphere makes the nearer root negative and so counts as a miss.
    return t >= 0.0f;
}

Vector3 ClosestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
    const Vector3 ab = b - a;
    const float len2 = Vector3::Dot(ab, ab);
    // A capsule no taller than its diameter has a segment of zero length; this avoids dividing by
    // zero.
    if (len2 <= 0.0f) return a;
    const float t = Mathf::Clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

struct TriangleVisitor : btTriangleCallback {
    std::function<void(Vector3, Vector3, Vector3)> fn;
    void processTriangle(btVector3* tri, int, int) override { fn(FromBt(tri[0]), FromBt(tri[1]), FromBt(tri[2])); }
};

// Back faces are filtered out, so triangle winding decides from which side a mesh can be hit.
struct MeshRayCallback : btTriangleRaycastCallback {
    MeshRayCallback(const btVector3& from, const btVector3& to)
        : btTriangleRaycastCallback(from, to, kF_FilterBackfaces) {}
    btScalar reportHit(const btVector3& n, btScalar fraction, int, int) override {
        if (fraction < best) {
            best = fraction;
            normal = FromBt(n);
        }
        // Bullet takes the returned fraction as its new limit and skips triangles farther along
        // the segment.
        return fraction;
    }
    // Real fractions lie between 0 and 1, so a value above 1 after the cast means that nothing was
    // hit.
    float best = 2.0f;
    Vector3 normal;
};

// Without points the box would stay inverted at infinity; both callers have at least one point by
// the time they get here.
void SetAabb(ShapeData& s) {
    Vector3 lo{kInf, kInf, kInf}, hi{-kInf, -kInf, -kInf};
    for (Vector3 p : s.points) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    s.localMin = lo;
    s.localMax = hi;
}

// Newell's normal: robust for slightly non-planar loops.
Vector3 LoopNormal(const std::vector<Vector3>& pts, const std::vector<int>& loop) {
    Vector3 n;
    for (size_t i = 0; i < loop.size(); ++i) {
        Vector3 a = pts[static_cast<size_t>(loop[i])], b = pts[static_cast<size_t>(loop[(i + 1) % loop.size()])];
        // Each edge adds its share of twice the projected area. The unit square (0,0), (1,0),
        // (1,1), (0,1) in the xy plane sums to z = 2, so a counter-clockwise loop has its normal
        // towards the viewer.
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    const float len = n.magnitude();
    // A loop without area yields the zero vector, which the Convex builder takes as the sign to
    // drop the face.
    return len > 0.0f ? n / len : Vector3();
}

}  // namespace

// Finds which region of the triangle p lies over: first the corners, then the edges, then the
// face. The order matters, because each later test relies on the earlier regions being ruled out.
Vector3 ClosestPointOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    const Vector3 bp = p - b;
    const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    // The unnormalised weight of c is not positive, so p lies beyond edge ab. For a = (0,0,0), b =
    // (4,0,0), c = (0,4,0) and p = (1,-2,0): d1 = 4, d3 = -12, so the fraction is 4 / 16 and the
    // result (1,0,0).
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Only points over the face get here; the three weights are scaled to sum to one.
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

ShapeData::~ShapeData() {
    bt.reset();  // the mesh shape refers to the interface
    meshInterface_.reset();
}

// The cast is unchecked, so call this for the Mesh kind only.
btBvhTriangleMeshShape* ShapeData::bvh() const { return static_cast<btBvhTriangleMeshShape*>(bt.get()); }

Vector3 ShapeData::CapsuleAxis() const {
    return axis == 0 ? Vector3::right() : (axis == 2 ? Vector3::forward() : Vector3::up());
}

// Points on the surface count as inside. Ray uses this to reject origins within a solid, and
// Closest to return such points unchanged.
bool ShapeData::Contains(Vector3 p) const {
    switch (kind) {
        case ShapeKind::Box:
            return std::fabs(p.x) <= half.x && std::fabs(p.y) <= half.y && std::fabs(p.z) <= half.z;
        case ShapeKind::Sphere: return p.sqrMagnitude() <= radius * radius;
        case ShapeKind::Capsule: {
            const Vector3 a = CapsuleAxis() * halfSegment;
            return (p - ClosestOnSegment(p, -a, a)).sqrMagnitude() <= radius * radius;
        }
        case ShapeKind::Convex:
            // The small slack absorbs rounding in the computed planes, so points on a face still
            // count as inside.
            for (const ConvexFace& f : faces)
                if (Vector3::Dot(f.normal, p) - f.d > 1e-5f) return false;
            // With no faces the loop rejects nothing, and every point would seem to be inside.
            return !faces.empty();
        // A triangle mesh is treated as a surface without an interior.
        case ShapeKind::Mesh: return false;
    }
    return false;
}

// For the solid kinds a point inside is its own closest point, at distance zero; OverlapsSphere
// relies on that. For a mesh the result is on the surface, whichever side p is on.
Vector3 ShapeData::Closest(Vector3 p) const {
    switch (kind) {
        case ShapeKind::Box:
            return {Mathf::Clamp(p.x, -half.x, half.x), Mathf::Clamp(p.y, -half.y, half.y),
                    Mathf::Clamp(p.z, -half.z, half.z)};
        case ShapeKind::Sphere: {
            const float len = p.magnitude();
            // With radius 2, (0, 6, 0) is scaled by 2 / 6 to (0, 2, 0).
            return len <= radius || len <= 0.0f ? p : p * (radius / len);
        }
        case ShapeKind::Capsule: {
            const Vector3 a = CapsuleAxis() * halfSegment;
            const Vector3 s = ClosestOnSegment(p, -a, a);
            const Vector3 off = p - s;
            const float len = off.magnitude();
            return len <= radius || len <= 0.0f ? p : s + off * (radius / len);
        }
        case ShapeKind::Convex: {
            if (Contains(p)) return p;
            // The nearest point lies on a face that p is outside of.
            Vector3 best = p;
            float bestD = kInf;
            for (const ConvexFace& f : faces) {
                const float dist = Vector3::Dot(f.normal, p) - f.d;
                if (dist <= 0.0f) continue;
                // Drops p straight onto the face's plane; the result is the face's nearest point
                // only if it also falls within the outline.
                const Vector3 q = p - f.normal * dist;
                bool inside = true;
                const size_t n = f.verts.size();
                for (size_t i = 0; i < n && inside; ++i) {
                    const Vector3 a = points[static_cast<size_t>(f.verts[i])];
                    const Vector3 b = points[static_cast<size_t>(f.verts[(i + 1) % n])];
                    // The loop runs counter-clockwise about its normal, since LoopNormal derived
                    // the normal from the loop. A negative value therefore puts q outside this
                    // edge.
                    if (Vector3::Dot(Vector3::Cross(b - a, q - a), f.normal) < 0.0f) inside = false;
                }
                Vector3 c = q;
                // The projection missed the outline, so the face's nearest point is on its border:
                // try each edge, measuring from p itself.
                if (!inside) {
                    float edgeBest = kInf;
                    for (size_t i = 0; i < n; ++i) {
                        const Vector3 e = ClosestOnSegment(p, points[static_cast<size_t>(f.verts[i])],
                                                           points[static_cast<size_t>(f.verts[(i + 1) % n])]);
                        const float d2 = (e - p).sqrMagnitude();
                        if (d2 < edgeBest) {
                            edgeBest = d2;
                            c = e;
                        }
                    }
                }
                const float d2 = (c - p).sqrMagnitude();
                if (d2 < bestD) {
                    bestD = d2;
                    best = c;
                }
            }
            return best;
        }
        case ShapeKind::Mesh: {
            Vector3 best = p;
            float bestD = kInf;
            // Visits every triangle without using the tree, so the cost grows with the mesh. An
            // empty index list returns p.
            for (size_t i = 0; i + 2 < indices.size(); i += 3) {
                const Vector3 c = ClosestPointOnTriangle(p, points[static_cast<size_t>(indices[i])],
                                                         points[static_cast<size_t>(indices[i + 1])],
                                                         points[static_cast<size_t>(indices[i + 2])]);
                const float d2 = (c - p).sqrMagnitude();
                if (d2 < bestD) {
                    bestD = d2;
                    best = c;
                }
            }
            return best;
        }
    }
    return p;
}

// Expects d of unit length, so that tOut is a distance. A hit at exactly maxT counts. A ray
// starting inside a solid misses it; a mesh has no inside and is tested regardless.
bool ShapeData::Ray(Vector3 o, Vector3 d, float maxT, float& tOut, Vector3& normal) const {
    if (kind != ShapeKind::Mesh && Contains(o)) return false;
    switch (kind) {
        case ShapeKind::Box: {
            // Clips the ray against the three pairs of faces: it is inside the box between the
            // latest entry and the earliest exit. With half = (1,1,1), from (-5, 0.5, 0) along +x,
            // x gives 4 and 6, and y and z never limit it, so the hit is at 4.
            float tEnter = -kInf, tExit = kInf;
            int enterAxis = -1;
            for (int i = 0; i < 3; ++i) {
                // Parallel to this pair of faces: either the ray is between them all along or it
                // misses. Skipping also avoids a division by almost zero.
                if (std::fabs(d[i]) < 1e-12f) {
                    if (std::fabs(o[i]) > half[i]) return false;
                    continue;
                }
                float t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
                if (t1 > t2) std::swap(t1, t2);
                if (t1 > tEnter) {
                    tEnter = t1;
                    enterAxis = i;
                }
                tExit = std::min(tExit, t2);
                if (tEnter > tExit) return false;
            }
            // A negative entry means the box lies behind the origin; no entry axis means d has no
            // usable direction.
            if (enterAxis < 0 || tEnter < 0.0f || tEnter > maxT) return false;
            tOut = tEnter;
            normal = Vector3();
            // The face entered looks against the ray, so its normal has the opposite sign of d on
            // that axis.
            normal[enterAxis] = d[enterAxis] > 0.0f ? -1.0f : 1.0f;
            return true;
        }
        case ShapeKind::Sphere: {
            float t;
            if (!RaySphere(o, d, Vector3(), radius, t) || t > maxT) return false;
            tOut = t;
            normal = (o + d * t).normalized();
            return true;
        }
        case ShapeKind::Capsule: {
            // Turns the axis to y, so one solution serves all three directions; the normal is
            // turned back at the end.
            const Vector3 so = Swizzle(o, axis), sd = Swizzle(d, axis);
            float best = kInf;
            Vector3 bestN;
            const float a = sd.x * sd.x + sd.z * sd.z;
            // A ray almost parallel to the axis cannot enter through the side, only through an end
            // sphere.
            if (a > 1e-12f) {
                const float b = so.x * sd.x + so.z * sd.z;
                const float c = so.x * so.x + so.z * so.z - radius * radius;
                const float disc = b * b - a * c;
                if (disc >= 0.0f) {
                    const float t = (-b - std::sqrt(disc)) / a;
                    const float y = so.y + sd.y * t;
                    // The solved cylinder is endless; only the stretch between the two end centres
                    // belongs to the capsule.
                    if (t >= 0.0f && std::fabs(y) <= halfSegment) {
                        best = t;
                        bestN = Vector3(so.x + sd.x * t, 0.0f, so.z + sd.z * t).normalized();
                    }
                }
            }
            // Both end spheres are tested whole. The half of each that faces the middle lies
            // within the capsule, where an earlier entry wins, so taking the smallest t is enough.
            for (float end : {-halfSegment, halfSegment}) {
                float t;
                const Vector3 c(0.0f, end, 0.0f);
                if (RaySphere(so, sd, c, radius, t) && t < best) {
                    best = t;
                    bestN = (so + sd * t - c).normalized();
                }
            }
            if (best > maxT) return false;
            tOut = best;
            normal = Swizzle(bestN, axis);
            return true;
        }
        case ShapeKind::Convex: {
            // Starting the interval at 0 and maxT folds the range check into the clipping: a hull
            // behind the origin or out of reach leaves it empty or without an entry face.
            float tEnter = 0.0f, tExit = maxT;
            const ConvexFace* enter = nullptr;
            for (const ConvexFace& f : faces) {
                const float denom = Vector3::Dot(f.normal, d);
                const float dist = Vector3::Dot(f.normal, o) - f.d;
                if (std::fabs(denom) < 1e-12f) {
                    // Parallel to this plane and outside it, so the ray can never get in.
                    if (dist > 0.0f) return false;
                    continue;
                }
                const float t = -dist / denom;
                // Moving against the normal crosses into this half-space, moving along it leaves.
                // The last plane entered is the face that is hit.
                if (denom < 0.0f) {
                    if (t >= tEnter) {
                        tEnter = t;
                        enter = &f;
                    }
                } else {
                    tExit = std::min(tExit, t);
                }
                if (tEnter > tExit) return false;
            }
            // No facing plane was crossed at or after the origin.
            if (!enter) return false;
            tOut = tEnter;
            normal = enter->normal;
            return true;
        }
        case ShapeKind::Mesh: {
            // Keep the segment finite: it must not run far past the mesh.
            const Vector3 mid = (localMin + localMax) * 0.5f;
            // Distance to the middle plus the whole diagonal passes the far side of the mesh from
            // any origin. This also keeps an infinite maxT usable.
            const float reach = (o - mid).magnitude() + (localMax - localMin).magnitude() + 1.0f;
            const float len = std::min(maxT, reach);
            const btVector3 from = ToBt(o), to = ToBt(o + d * len);
            MeshRayCallback cb(from, to);
            bvh()->performRaycast(&cb, from, to);
            if (cb.best > 1.0f) return false;
            // Bullet reports a fraction of the segment: 0.75 of a length of 13 is a distance of
            // 9.75.
            tOut = cb.best * len;
            normal = cb.normal.normalized();
            return true;
        }
    }
    return false;
}

bool ShapeData::OverlapsSphere(Vector3 c, float r) const {
    // Touching counts as overlap, and a sphere within a solid is at distance zero.
    if (kind != ShapeKind::Mesh) return (Closest(c) - c).sqrMagnitude() <= r * r;
    bool hit = false;
    TriangleVisitor v;
    v.fn = [&](Vector3 a, Vector3 b, Vector3 cc) {
        // The callback cannot end the traversal, so after a hit the remaining triangles are merely
        // skipped. Bullet selects them by box only, hence the exact distance test.
        if (!hit && (ClosestPointOnTriangle(c, a, b, cc) - c).sqrMagnitude() <= r * r) hit = true;
    };
    const Vector3 e(r, r, r);
    // A sphere that floats within a closed mesh without touching its surface does not overlap it.
    bvh()->processAllTriangles(&v, ToBt(c - e), ToBt(c + e));
    return hit;
}

Bounds ShapeData::WorldBounds(const Pose& pose) const {
    switch (kind) {
        case ShapeKind::Box: {
            const Vector3 ax = pose.q * Vector3::right(), ay = pose.q * Vector3::up(), az = pose.q * Vector3::forward();
            // Each rotated axis adds its absolute share to the half size. Half sizes (2, 1, 1)
            // turned 90 degrees about y give (1, 1, 2).
            const Vector3 e{std::fabs(ax.x) * half.x + std::fabs(ay.x) * half.y + std::fabs(az.x) * half.z,
                            std::fabs(ax.y) * half.x + std::fabs(ay.y) * half.y + std::fabs(az.y) * half.z,
                            std::fabs(ax.z) * half.x + std::fabs(ay.z) * half.y + std::fabs(az.z) * half.z};
            return {pose.p, e};
        }
        case ShapeKind::Sphere: return {pose.p, Vector3(radius, radius, radius)};
        case ShapeKind::Capsule: {
            const Vector3 a = pose.q * (CapsuleAxis() * halfSegment);
            // The rotated half segment gives the reach of the end centres, and the radius adds the
            // same amount in every direction.
            const Vector3 e{std::fabs(a.x) + radius, std::fabs(a.y) + radius, std::fabs(a.z) + radius};
            return {pose.p, e};
        }
        case ShapeKind::Convex:
        case ShapeKind::Mesh: {
            Vector3 lo{kInf, kInf, kInf}, hi{-kInf, -kInf, -kInf};
            // Transforms every point instead of the local box: tighter when rotated, at a cost
            // that grows with the number of points.
            for (Vector3 p : points) {
                const Vector3 w = pose.ToWorld(p);
                lo = Vector3::Min(lo, w);
                hi = Vector3::Max(hi, w);
            }
            // Must come before the return below, since lo and hi are still infinite here.
            if (points.empty()) return {pose.p, Vector3()};
            return Bounds::FromMinMax(lo, hi);
        }
    }
    return {pose.p, Vector3()};
}

// Appends three points per triangle in the shape's frame and leaves what is already in out.
void ShapeData::Triangles(std::vector<Vector3>& out) const {
    switch (kind) {
        case ShapeKind::Box: {
            // Each face as two triangles wound so that the standard cross product points outward.
            for (int axisIdx = 0; axisIdx < 3; ++axisIdx) {
                for (float sign : {-1.0f, 1.0f}) {
                    Vector3 n;
                    n[axisIdx] = sign;
                    // The other two axes in cyclic order, so that u cross v points along the
                    // positive face axis.
                    const int u = (axisIdx + 1) % 3, v = (axisIdx + 2) % 3;
                    Vector3 q[4];
                    const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
                    for (int k = 0; k < 4; ++k) {
                        q[k][axisIdx] = sign * half[axisIdx];
                        q[k][u] = su[k] * half[u];
                        q[k][v] = sv[k] * half[v];
                    }
                    // The corners run counter-clockwise about the positive axis, so faces on the
                    // negative side come out inward; swapping two opposite corners reverses the
                    // loop.
                    if (Vector3::Dot(Vector3::Cross(q[1] - q[0], q[2] - q[0]), n) < 0.0f) std::swap(q[1], q[3]);
                    out.insert(out.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
                }
            }
            break;
        }
        case ShapeKind::Convex:
            // A fan from the first vertex covers the face, which works because it is convex: five
            // vertices give three triangles.
            for (const ConvexFace& f : faces)
                for (size_t i = 1; i + 1 < f.verts.size(); ++i)
                    out.insert(out.end(), {points[static_cast<size_t>(f.verts[0])], points[static_cast<size_t>(f.verts[i])],
                                           points[static_cast<size_t>(f.verts[i + 1])]});
            break;
        case ShapeKind::Mesh:
            for (size_t i = 0; i + 2 < indices.size(); i += 3)
                out.insert(out.end(), {points[static_cast<size_t>(indices[i])], points[static_cast<size_t>(indices[i + 1])],
                                       points[static_cast<size_t>(indices[i + 2])]});
            break;
        case ShapeKind::Sphere:
        // Round shapes add no triangles, so the caller gets an unchanged list.
        case ShapeKind::Capsule: break;
    }
}

// ---- builders: nullptr with a problem means refused; a shape with a problem means clamped ----

std::shared_ptr<ShapeData> ShapeData::Box(Vector3 size, std::string& problem) {
    // Refused before the clamp, which could not repair a NaN or an infinity.
    if (!IsFinite(size)) {
        problem = "size " + Text(size) + " is not finite";
        return nullptr;
    }
    Vector3 h;
    for (int i = 0; i < 3; ++i) {
        float s = std::fabs(size[i]);
        // A negative size keeps its magnitude: -2 is used as 2 and 0 becomes 1e-4, both with the
        // problem reported.
        if (size[i] <= 0.0f || s < kMinSize) {
            problem = "size " + Text(size) + " is degenerate; clamped";
            s = std::max(s, kMinSize);
        }
        h[i] = s * 0.5f;
    }
    auto d = std::make_shared<ShapeData>();
    d->kind = ShapeKind::Box;
    d->half = h;
    d->localMin = -h;
    d->localMax = h;
    auto box = std::make_unique<btBoxShape>(ToBt(h));
    // Bullet keeps the margin within the box, so it has to shrink with the thinnest side. A half
    // size of 0.5 gets the full 0.04, one of 0.05 only 0.01.
    box->setMargin(std::min(0.04f, std::min(h.x, std::min(h.y, h.z)) * 0.2f));
    d->bt = std::move(box);
    return d;
}

std::shared_ptr<ShapeData> ShapeData::Sphere(float radius, std::string& problem) {
    if (!std::isfinite(radius)) {
        problem = "radius " + NumText(radius) + " is not finite";
        return nullptr;
    }
    if (radius < kMinSize) {
        problem = "radius " + NumText(radius) + " is degenerate; clamped";
        // Negative radii arrive here too: -2 becomes 2.
        radius = std::max(std::fabs(radius), kMinSize);
    }
    auto d = std::make_shared<ShapeData>();
    d->kind = ShapeKind::Sphere;
    d->radius = radius;
    d->localMin = Vector3(-radius, -radius, -radius);
    d->localMax = -d->localMin;
    d->bt = std::make_unique<btSphereShape>(radius);
    return d;
}

std::shared_ptr<ShapeData> ShapeData::Capsule(float radius, float height, int axis, std::string& problem) {
    if (!std::isfinite(radius) || !std::isfinite(height)) {
        problem = "radius " + NumText(radius) + " or height " + NumText(height) + " is not finite";
        return nullptr;
    }
    if (radius < kMinSize) {
        problem = "radius " + NumText(radius) + " is degenerate; clamped";
        radius = std::max(std::fabs(radius), kMinSize);
    }
    // An axis outside 0 to 2 falls back to y without reporting a problem.
    axis = axis < 0 || axis > 2 ? 1 : axis;
    auto d = std::make_shared<ShapeData>();
    d->kind = ShapeKind::Capsule;
    d->radius = radius;
    d->axis = axis;
    // The height includes both caps: height 2 with radius 0.5 leaves a half segment of 0.5. A
    // height below the diameter gives 0, a plain sphere.
    d->halfSegment = std::max(0.0f, std::fabs(height) * 0.5f - radius);
    Vector3 e(radius, radius, radius);
    e[axis] += d->halfSegment;
    d->localMin = -e;
    d->localMax = e;
    // Bullet measures a capsule's height between the cap centres, not from tip to tip.
    const float core = d->halfSegment * 2.0f;
    if (axis == 0) d->bt = std::make_unique<btCapsuleShapeX>(radius, core);
    else if (axis == 2) d->bt = std::make_unique<btCapsuleShapeZ>(radius, core);
    else d->bt = std::make_unique<btCapsuleShape>(radius, core);
    return d;
}

std::shared_ptr<ShapeData> ShapeData::Convex(const Mesh& mesh, Vector3 scale, std::string& problem) {
    std::vector<Vector3> pts;
    pts.reserve(mesh.vertices.size());
    for (Vector3 v : mesh.vertices) {
        const Vector3 s = Vector3::Scale(v, scale);
        // Checked after scaling, so a finite vertex that overflows through the scale is caught as
        // well.
        if (!IsFinite(s)) {
            problem = "mesh has a vertex that is not finite";
            return nullptr;
        }
        pts.push_back(s);
    }
    auto less = [](Vector3 a, Vector3 b) { return a.x != b.x ? a.x < b.x : (a.y != b.y ? a.y < b.y : a.z < b.z); };
    // std::unique removes neighbours only, so equal points must first be sorted next to each
    // other.
    std::sort(pts.begin(), pts.end(), less);
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 4) {
        problem = "convex mesh has " + std::to_string(pts.size()) + " distinct points (four needed)";
        return nullptr;
    }
    btConvexHullComputer hull;
    // Bullet reads the points as raw floats in steps of sizeof(Vector3), so x, y and z must lie
    // together in that order. The two zeros ask for no shrinking.
    hull.compute(&pts[0].x, static_cast<int>(sizeof(Vector3)), static_cast<int>(pts.size()), 0.0f, 0.0f);
    if (hull.vertices.size() < 3 || hull.faces.size() < 2) {
        problem = "convex mesh is degenerate (its points are collinear)";
        return nullptr;
    }
    auto d = std::make_shared<ShapeData>();
    d->kind = ShapeKind::Convex;
    for (int i = 0; i < hull.vertices.size(); ++i) d->points.push_back(FromBt(hull.vertices[i]));
    for (int f = 0; f < hull.faces.size(); ++f) {
        ConvexFace face;
        const btConvexHullComputer::Edge* start = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* e = start;
        // Follows the face's edges back to the start. The size limit ends the walk if the loop
        // never closes.
        do {
            face.verts.push_back(e->getTargetVertex());
            e = e->getNextEdgeOfFace();
        } while (e != start && face.verts.size() <= static_cast<size_t>(hull.vertices.size()));
        face.normal = LoopNormal(d->points, face.verts);
        // A face without area has no direction and cannot serve as a plane.
        if (face.normal.sqrMagnitude() == 0.0f) continue;
        // With this offset, dot(normal, p) - d is the signed distance from the plane, as Contains,
        // Closest and Ray use it.
        face.d = Vector3::Dot(face.normal, d->points[static_cast<size_t>(face.verts[0])]);
        d->faces.push_back(std::move(face));
    }
    // Counted again, because faces may have been dropped since the first check.
    if (d->faces.size() < 2) {
        problem = "convex mesh is degenerate";
        return nullptr;
    }
    SetAabb(*d);
    // Built from the hull's own vertices: no enlargement beyond the small collision margin.
    auto shape = std::make_unique<btConvexHullShape>(&d->points[0].x, static_cast<int>(d->points.size()),
                                                     static_cast<int>(sizeof(Vector3)));
    // Contains, Ray and Closest know nothing of the margin, so a small one keeps contacts close to
    // their answers.
    shape->setMargin(0.01f);
    d->bt = std::move(shape);
    return d;
}

std::shared_ptr<ShapeData> ShapeData::TriangleMesh(const Mesh& mesh, Vector3 scale, std::string& problem) {
    const size_t nv = mesh.vertices.size();
    // An index count that is not a multiple of three is refused under the same message.
    if (mesh.triangles.size() < 3 || mesh.triangles.size() % 3 != 0) {
        problem = "mesh has no triangles";
        return nullptr;
    }
    auto d = std::make_shared<ShapeData>();
    d->kind = ShapeKind::Mesh;
    d->points.reserve(nv);
    for (Vector3 v : mesh.vertices) {
        const Vector3 s = Vector3::Scale(v, scale);
        if (!IsFinite(s)) {
            problem = "mesh has a vertex that is not finite";
            return nullptr;
        }
        d->points.push_back(s);
    }
    // A mirroring scale turns the faces inside out: swap the winding back.
    const bool mirrored = scale.x * scale.y * scale.z < 0.0f;
    d->indices.reserve(mesh.triangles.size());
    for (size_t i = 0; i < mesh.triangles.size(); i += 3) {
        uint32_t a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
        // Later code and Bullet index the points without a check, so one bad index refuses the
        // whole mesh.
        if (a >= nv || b >= nv || c >= nv) {
            problem = "mesh has a triangle index out of range";
            return nullptr;
        }
        // Ray hits front faces only, so without the swap a mirrored mesh could be hit only from
        // behind. Scale (-1, 1, 1) mirrors; (-1, -1, 1) is a rotation and does not.
        if (mirrored) std::swap(b, c);
        d->indices.insert(d->indices.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
    }
    SetAabb(*d);
    // Bullet keeps these pointers and copies nothing, so both vectors must be complete here and
    // never grow afterwards.
    d->meshInterface_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(d->indices.size() / 3), d->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(d->points.size()), &d->points[0].x, static_cast<int>(sizeof(Vector3)));
    // The last argument builds the tree right away; the ray and overlap queries need it.
    d->bt = std::make_unique<btBvhTriangleMeshShape>(d->meshInterface_.get(), true, true);
    return d;
}

}  // namespace pf
