/*
 * Turns a component's velocity, force, torque and sleep calls into calls on its Bullet body.
 * Enabling hands the component to the PhysicsWorld and disabling takes it out again; in between,
 * each call looks up the live btRigidBody afresh and keeps no pointer to it. Without a live body,
 * reads fall back to zero or the transform and writes do nothing. Velocity, force and torque
 * writes also skip kinematic bodies and values that are not finite, and end by waking the body.
 */
#include "platform/physics/rigidbody.h"

#include "platform/log.h"
#include "platform/physics/bt_convert.h"
#include "platform/physics/physics_world.h"
#include "platform/registry.h"

namespace pf {

PF_COMPONENT(Rigidbody) {
    r.Field("mass", &Rigidbody::mass);
    r.Field("drag", &Rigidbody::drag);
    r.Field("angularDrag", &Rigidbody::angularDrag);
    r.Field("useGravity", &Rigidbody::useGravity);
    r.Field("isKinematic", &Rigidbody::isKinematic);
}

namespace {
// Null outside a run and for a body that is not in the world, so every caller tests the result.
btRigidBody* LiveBody(Rigidbody* b) {
    PhysicsWorld* w = PhysicsWorld::Get();
    return w ? w->Live(b) : nullptr;
}

}  // namespace

// Writers test this last, so the single warning is not spent on a call that would be dropped
// anyway.
bool Rigidbody::Usable(Vector3 v, const char* what) {
    if (IsFinite(v)) return true;
    if (!warnedInput_) LogWarning(std::string("Rigidbody on \"") + name() + "\": " + what + " that is not finite ignored");
    warnedInput_ = true;
    return false;
}

Rigidbody::~Rigidbody() {
    if (slot_)
        if (PhysicsWorld* w = PhysicsWorld::Get()) w->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->RemoveBody(this);
}

Vector3 Rigidbody::velocity() const {
    btRigidBody* rb = LiveBody(const_cast<Rigidbody*>(this));
    return rb ? FromBt(rb->getLinearVelocity()) : Vector3();
}

void Rigidbody::SetVelocity(Vector3 v) {
    btRigidBody* rb = LiveBody(this);
    if (!rb || isKinematic || !Usable(v, "a velocity")) return;
    rb->setLinearVelocity(ToBt(v));
    // Bullet does not move a sleeping body, so a new velocity would otherwise wait until something
    // else woke it.
    rb->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    btRigidBody* rb = LiveBody(const_cast<Rigidbody*>(this));
    return rb ? FromBt(rb->getAngularVelocity()) : Vector3();
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    btRigidBody* rb = LiveBody(this);
    if (!rb || isKinematic || !Usable(w, "an angular velocity")) return;
    rb->setAngularVelocity(ToBt(w));
    rb->activate(true);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    btRigidBody* rb = LiveBody(this);
    if (!rb || isKinematic || !Usable(force, "a force")) return;
    // Bullet stores the inverse mass: 0.5 gives m = 2, so an acceleration of 10 becomes a force of
    // 20. A zero inverse mass gives m = 0 instead of a division by zero.
    const btScalar m = rb->getInvMass() > 0 ? 1.0f / rb->getInvMass() : 0.0f;
    switch (mode) {
        case ForceMode::Force: rb->applyCentralForce(ToBt(force)); break;
        case ForceMode::Acceleration: rb->applyCentralForce(ToBt(force) * m); break;
        case ForceMode::Impulse: rb->applyCentralImpulse(ToBt(force)); break;
        case ForceMode::VelocityChange: rb->setLinearVelocity(rb->getLinearVelocity() + ToBt(force)); break;
    }
    rb->activate(true);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    btRigidBody* rb = LiveBody(this);
    if (!rb || isKinematic || !Usable(force, "a force") || !Usable(position, "a position")) return;
    // Bullet takes the lever arm from the centre of mass, in world axes. A force (0, 10, 0) at an
    // arm of (2, 0, 0) adds the torque (0, 0, 20).
    const btVector3 rel = ToBt(position) - rb->getCenterOfMassPosition();
    const btScalar m = rb->getInvMass() > 0 ? 1.0f / rb->getInvMass() : 0.0f;
    switch (mode) {
        case ForceMode::Force: rb->applyForce(ToBt(force), rel); break;
        case ForceMode::Acceleration: rb->applyForce(ToBt(force) * m, rel); break;
        case ForceMode::Impulse: rb->applyImpulse(ToBt(force), rel); break;
        // The mass cancels for the linear part, but the arm still adds spin, so setting the linear
        // velocity alone would not do.
        case ForceMode::VelocityChange: rb->applyImpulse(ToBt(force) * m, rel); break;
    }
    rb->activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    btRigidBody* rb = LiveBody(this);
    if (!rb || isKinematic || !Usable(torque, "a torque")) return;
    switch (mode) {
        case ForceMode::Force: rb->applyTorque(ToBt(torque)); break;
        case ForceMode::Impulse: rb->applyTorqueImpulse(ToBt(torque)); break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Scaled by the inertia, so the change does not depend on the body's size.
            btVector3 t = rb->getInvInertiaTensorWorld().inverse() * ToBt(torque);
            if (mode == ForceMode::Acceleration) rb->applyTorque(t);
            else rb->applyTorqueImpulse(t);
            break;
        }
    }
    rb->activate(true);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* rb = LiveBody(const_cast<Rigidbody*>(this));
    // A body that is only about to fall asleep has another activation state and still counts as
    // awake.
    return rb && rb->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (btRigidBody* rb = LiveBody(this)) rb->activate(true);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    btRigidBody* rb = LiveBody(const_cast<Rigidbody*>(this));
    if (rb) return FromBt(rb->getCenterOfMassPosition());
    // Without a live body the collider's centre is not considered; the transform's position stands
    // in.
    return transform() ? transform()->position() : Vector3();
}

}  // namespace pf
