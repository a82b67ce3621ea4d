// A rigid body: moved by the simulation (dynamic) or by its transform (kinematic).
//
// The body takes its shape from the first collider on its own object (colliders on children, and further
// colliders on the object, follow the transform as kinematic shapes). Its centre of mass is that collider's
// centre. A dynamic body writes its world pose into its transform after every physics step; code that sets
// the transform of a body teleports it. Velocities and forces act only while the body is in the world
// (its object active); elsewhere they read zero and do nothing.
#pragma once

#include "platform/object.h"

namespace pf {

struct BodySlot;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(Vector3 w);
    // Force and Acceleration act over the next step; Impulse and VelocityChange at once.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    bool IsSleeping() const;
    void WakeUp();
    // The body's centre of mass in world space.
    Vector3 worldCenterOfMass() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    bool Usable(Vector3 v, const char* what);
    BodySlot* slot_ = nullptr;
    bool warnedInput_ = false;  // one log line per body for bad input
    bool warnedMass_ = false;
};

}  // namespace pf
