// Collision geometry of one collider in its own frame (scale already applied), with the exact queries the
// game asks for: containment, closest point, ray and sphere overlap. The Bullet shape used by the simulation
// is built from the same data. Internal to the physics and navigation modules.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

class btCollisionShape;
class btTriangleIndexVertexArray;
class btBvhTriangleMeshShape;

namespace pf {

struct Mesh;

inline bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A rigid placement: world = p + q * local.
struct Pose {
    Vector3 p;
    Quaternion q;
    Vector3 ToWorld(Vector3 local) const { return p + q * local; }
    Vector3 ToLocal(Vector3 world) const { return q.inverse() * (world - p); }
    Vector3 DirToWorld(Vector3 d) const { return q * d; }
    Vector3 DirToLocal(Vector3 d) const { return q.inverse() * d; }
};

enum class ShapeKind { Box, Sphere, Capsule, Convex, Mesh };

struct ConvexFace {
    std::vector<int> verts;  // counter-clockwise around the outward normal
    Vector3 normal;
    float d = 0;  // plane: dot(normal, x) == d
};

class ShapeData {
public:
    ~ShapeData();

    ShapeKind kind = ShapeKind::Box;
    Vector3 half;            // box
    float radius = 0;        // sphere, capsule
    float halfSegment = 0;   // capsule: half length of the core segment
    int axis = 1;            // capsule: 0 x, 1 y, 2 z
    std::vector<Vector3> points;     // convex hull or mesh vertices
    std::vector<int> indices;        // mesh triangles
    std::vector<ConvexFace> faces;   // convex hull
    Vector3 localMin, localMax;
    std::unique_ptr<btCollisionShape> bt;

    bool Contains(Vector3 p) const;
    // The point itself when inside.
    Vector3 Closest(Vector3 p) const;
    // First entry of the ray o + t d (d unit), 0 <= t <= maxT; none when o is inside (or, for a mesh,
    // when only back faces lie ahead).
    bool Ray(Vector3 o, Vector3 d, float maxT, float& t, Vector3& normal) const;
    bool OverlapsSphere(Vector3 c, float r) const;
    // World bounds of the shape placed at pose.
    Bounds WorldBounds(const Pose& pose) const;
    // Closed surface triangles (three points each) in the shape's frame.
    void Triangles(std::vector<Vector3>& out) const;

    static std::shared_ptr<ShapeData> Box(Vector3 size, std::string& problem);
    static std::shared_ptr<ShapeData> Sphere(float radius, std::string& problem);
    static std::shared_ptr<ShapeData> Capsule(float radius, float height, int axis, std::string& problem);
    static std::shared_ptr<ShapeData> Convex(const Mesh& mesh, Vector3 scale, std::string& problem);
    static std::shared_ptr<ShapeData> TriangleMesh(const Mesh& mesh, Vector3 scale, std::string& problem);

private:
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface_;
    btBvhTriangleMeshShape* bvh() const;
    Vector3 CapsuleAxis() const;
};

Vector3 ClosestPointOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c);

}  // namespace pf
