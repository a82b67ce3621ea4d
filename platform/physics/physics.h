// Physics queries against the colliders of the running scene.
//
// Every query first brings colliders moved by code to their transforms. Queries include trigger colliders
// unless the mask excludes their layer; colliders of inactive objects and disabled colliders are never
// returned. A ray does not report a collider that contains its origin (nor the back faces of a mesh).
// Directions need not be unit length; a zero direction finds nothing.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/math.h"

namespace pf {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const;
    Transform* transform() const;
    GameObject* gameObject() const;
};

class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    // Every layer but "Ignore Raycast" (2).
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << 2);
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;

    // The first collider struck.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        uint32_t layerMask = DefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                        uint32_t layerMask = DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        uint32_t layerMask = DefaultRaycastLayers);
    // Every collider struck, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                                              uint32_t layerMask = DefaultRaycastLayers);
    // Every collider the swept sphere touches, nearest first. Colliders overlapping the sphere at the start
    // come first with distance 0, point zero and the normal against the sweep.
    static std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                                 float maxDistance = Infinity,
                                                 uint32_t layerMask = DefaultRaycastLayers);
    // Colliders touching the sphere, in their creation order.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, uint32_t layerMask = AllLayers);

    static Vector3 gravity();
    static void SetGravity(Vector3 g);
    // Brings every collider to its transform now (queries and steps do it themselves).
    static void SyncTransforms();
};

}  // namespace pf
