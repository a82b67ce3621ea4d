// What every destruction effect does to a fresh fragment: its own convex collider, a body, the blast impulse,
// a timed end, and the driver events that follow fragments through their life.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace pf {
class MeshCollider;
class Rigidbody;
}  // namespace pf

namespace destruction {

// Marks a fragment so its end is reported (driver event "fragmentGone"), whatever destroys it.
class Fragment : public pf::Component {
public:
    std::string model;  // the name of the object it was cut from

protected:
    void OnDestroy() override;
};

// Prepares copies of a cut model: drops the copied colliders (the whole model's shape would overlap every
// fragment) and copied destruction effects (a fragment must not cut itself again), then gives each its own
// convex collider on its fragment mesh (on the points that bound it, for a detailed one). Returns the
// colliders, in order.
std::vector<pf::MeshCollider*> ArmFragments(const std::vector<pf::GameObject*>& frags, const std::string& model,
                                            bool isTrigger);
// The body of a fragment: the one it has, or a new one of mass 1.
pf::Rigidbody* BodyOf(pf::GameObject* frag);
// The centre of the bounds of the collider's mesh, in the fragment's local frame (zero without a mesh).
pf::Vector3 MeshCentre(const pf::MeshCollider& collider);
// v normalised; zero when shorter than 1e-5.
pf::Vector3 Direction(pf::Vector3 v);
// An impulse along a local direction, turned into the world by the fragment's rotation.
void Push(pf::GameObject* frag, pf::Rigidbody* body, pf::Vector3 localDirection, float force);
// Driver event "fragments": a model was replaced by its fragments.
void ReportMade(const std::string& effect, const std::string& owner, const std::string& model, int count,
                float destroyTime);

}  // namespace destruction
