/*
 * Registers the joint fields and ties a joint's place in the physics world to the component's
 * state: enabling asks the world to add it, disabling to remove it. No constraint is computed
 * here; the fields are only stored for the world to read.
 */
#include "platform/physics/joints.h"

#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/registry.h"

namespace pf {

namespace {
template <class T>
void JointFields(FieldTable<T>& r) {
    r.Field("connectedBody", &T::connectedBody);
    r.Field("anchor", &T::anchor);
    r.Field("axis", &T::axis);
    r.Field("enableCollision", &T::enableCollision);
}
}  // namespace

PF_COMPONENT(HingeJoint) {
    JointFields(r);
    r.Field("useLimits", &HingeJoint::useLimits);
    r.Field("minLimit", &HingeJoint::minLimit);
    r.Field("maxLimit", &HingeJoint::maxLimit);
}

PF_COMPONENT(CharacterJoint) {
    JointFields(r);
    r.Field("swingAxis", &CharacterJoint::swingAxis);
    r.Field("lowTwistLimit", &CharacterJoint::lowTwistLimit);
    r.Field("highTwistLimit", &CharacterJoint::highTwistLimit);
    r.Field("swing1Limit", &CharacterJoint::swing1Limit);
    r.Field("swing2Limit", &CharacterJoint::swing2Limit);
}

// Covers a joint destroyed while it still holds a slot. Get can return null, and then there is no
// world to leave.
Joint::~Joint() {
    if (slot_)
        if (PhysicsWorld* w = PhysicsWorld::Get()) w->RemoveJoint(this);
}

void Joint::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->AddJoint(this);
}

void Joint::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->RemoveJoint(this);
}

}  // namespace pf
