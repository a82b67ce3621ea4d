// Joints between the Rigidbody on this object and `connectedBody`, for ragdolls.
//
// The joint exists while its object is active, the component enabled, and both bodies are in the world.
// The anchor (in this object's local frame) and the axes are taken as they stand when the joint is made:
// the connected body's side is placed at the same world point. Without a connected body there is no
// constraint: clearing `connectedBody` releases the body.
#pragma once

#include "platform/handle.h"
#include "platform/object.h"

namespace pf {

class Rigidbody;
struct JointSlot;

class Joint : public Component {
public:
    ~Joint() override;

    Handle<Rigidbody> connectedBody;
    Vector3 anchor;
    Vector3 axis{1, 0, 0};
    bool enableCollision = false;  // between the two bodies

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    JointSlot* slot_ = nullptr;
};

// Hinge about `axis`; limits in degrees when useLimits.
class HingeJoint : public Joint {
public:
    bool useLimits = false;
    float minLimit = 0.0f;
    float maxLimit = 0.0f;
};

// Twist about `axis` and swing about `swingAxis` and the third axis, limits in degrees. The twist range
// is made symmetric: the larger of the two twist limits applies both ways.
class CharacterJoint : public Joint {
public:
    Vector3 swingAxis{0, 1, 0};
    float lowTwistLimit = -20.0f;
    float highTwistLimit = 70.0f;
    float swing1Limit = 40.0f;
    float swing2Limit = 40.0f;
};

}  // namespace pf
