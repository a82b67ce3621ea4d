// Colliders: box, sphere, capsule and mesh (static triangles, or a convex hull built at run time).
//
// A collider is in the physics world while it is enabled and its object is active in hierarchy. Its shape
// follows the transform (position, rotation and lossy scale) at once; fields changed by code take effect at
// the next physics step or the first query of a frame (a component added by code may be set up before the
// query that follows). Bad sizes (zero, negative, not finite) are clamped or refused with one log line
// naming the object; a refused collider stays out of the world.
//
// Navigation marks (read when a scene's navigation mesh is built, box and mesh colliders only):
//   navWalkable  the collider's upward faces are ground agents can walk on;
//   navBlocker   the collider is solid: its footprint is cut out of the mesh (also what is under it).
// `terrain` marks the level's ground, which blasts skip.
#pragma once

#include <memory>
#include <string>

#include "platform/mesh.h"
#include "platform/object.h"

namespace pf {

class Rigidbody;
class ShapeData;
struct Pose;
struct ColliderSlot;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    Vector3 center;  // in the object's local frame (unused by mesh colliders)
    bool terrain = false;
    bool navWalkable = false;
    bool navBlocker = false;

    // World bounds of the shape as it stands now (also while disabled).
    Bounds bounds() const;
    // The point of the collider nearest p; p itself when p is inside. A non-convex mesh gives its surface.
    Vector3 ClosestPoint(Vector3 p) const;
    // The Rigidbody on this object or its nearest ancestor.
    Rigidbody* attachedRigidbody() const;
    // Creation order of colliders (queries return colliders in this order).
    uint64_t creationIndex() const { return creationIndex_; }

    // ---- used by the physics and navigation modules ----
    // The shape for the given lossy scale, rebuilt when a field or the scale changed; none when refused.
    const std::shared_ptr<const ShapeData>& Shape(Vector3 lossyScale) const;
    const std::shared_ptr<const ShapeData>& Shape() const;
    // Where the shape's frame sits for a transform pose and scale.
    Pose ShapePose() const;
    Pose ShapePose(Vector3 position, Quaternion rotation, Vector3 lossyScale) const;
    // The shape frame's offset from the object in its local frame (before scale).
    virtual Vector3 ShapeOffset() const { return center; }

protected:
    void OnEnable() override;
    void OnDisable() override;

    // Shape parameters as numbers; a change rebuilds the shape.
    struct Key {
        float v[6] = {};
        const void* mesh = nullptr;
        size_t meshSize = 0;
        uint64_t meshStamp = 0;
        Vector3 scale;
        bool operator==(const Key&) const = default;
    };
    virtual Key MakeKey(Vector3 scale) const = 0;
    virtual std::shared_ptr<ShapeData> Build(Vector3 scale, std::string& problem) const = 0;

private:
    friend class PhysicsWorld;
    uint64_t creationIndex_;
    ColliderSlot* slot_ = nullptr;
    mutable std::shared_ptr<const ShapeData> shape_;
    mutable Key key_;
    mutable bool built_ = false;
    mutable std::string lastProblem_;
    bool warnedMeshBody_ = false;
};

class BoxCollider : public Collider {
public:
    Vector3 size = Vector3::one();

protected:
    Key MakeKey(Vector3 scale) const override;
    std::shared_ptr<ShapeData> Build(Vector3 scale, std::string& problem) const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

protected:
    Key MakeKey(Vector3 scale) const override;
    std::shared_ptr<ShapeData> Build(Vector3 scale, std::string& problem) const override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end
    int direction = 1;    // 0 x, 1 y, 2 z

protected:
    Key MakeKey(Vector3 scale) const override;
    std::shared_ptr<ShapeData> Build(Vector3 scale, std::string& problem) const override;
};

// A mesh held by a collider; in files an inline {"vertices": [[x, y, z], ...], "triangles": [i, ...]} or null.
// Copies of a collider share the mesh.
struct MeshRef {
    std::shared_ptr<Mesh> mesh;
};

// Static triangles, or with `convex` the hull of the vertices (what a moving body needs). A non-convex mesh
// does not shape a dynamic body. Call SetMesh again after changing a mesh in place.
class MeshCollider : public Collider {
public:
    bool convex = false;
    MeshRef mesh;  // the file field "sharedMesh"

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh.mesh; }
    void SetMesh(std::shared_ptr<Mesh> m);
    Vector3 ShapeOffset() const override { return Vector3(); }

protected:
    Key MakeKey(Vector3 scale) const override;
    std::shared_ptr<ShapeData> Build(Vector3 scale, std::string& problem) const override;

private:
    uint64_t meshStamp_ = 0;
};

}  // namespace pf
