/*
 * Keeps a Bullet world in step with the scene's colliders, rigidbodies and joints, and brings the
 * results back as transforms and trigger callbacks. Registered components get slots that tie them
 * to Bullet objects. Relink builds those for one game object at a time: one collider, the primary,
 * shapes the body, and the others with a shape become collision objects of their own. Sync
 * compares slots with transforms and fields, moves or relinks what differs, then settles the
 * joints. A fixed step runs Sync, the simulation, WriteBack and ScanTriggers in that order, and
 * stored transform versions keep written-back poses from looking like moves made by code.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/physics/bt_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/joints.h"
#include "platform/physics/rigidbody.h"
#include "platform/time.h"

namespace pf {

PF_MODULE(PhysicsWorld, 20);

namespace {
// Bullet treats mass 0 as immovable, so a dynamic body needs a positive floor. The warning in
// UsableMass spells this value out as text and has to change with it.
constexpr float kMinMass = 1e-4f;

const ColliderSlot* SlotOf(const btBroadphaseProxy* p) {
    return static_cast<const ColliderSlot*>(static_cast<const btCollisionObject*>(p->m_clientObject)->getUserPointer());
}

std::string Who(const Component* c) { return "\"" + c->name() + "\""; }

// Expects a unit vector. The helper axis switches to right when v is nearly vertical, because a
// cross product of almost parallel vectors is close to zero: (0, 1, 0) crossed with right gives
// (0, 0, -1).
Vector3 Perpendicular(Vector3 v) {
    Vector3 p = Vector3::Cross(v, std::fabs(v.y) < 0.9f ? Vector3::up() : Vector3::right());
    return p.normalized();
}
}  // namespace

// The mass a body simulates with: one log line per body when its field cannot be used.
float PhysicsWorld::UsableMass(Rigidbody* r) {
    // Zero, negative and tiny masses fail the first test, as does NaN; infinity fails the second.
    // The component's field itself is left as it is.
    if (r->mass >= kMinMass && std::isfinite(r->mass)) return r->mass;
    if (!r->warnedMass_)
        LogWarning("Rigidbody on " + Who(r) + ": mass " + NumText(r->mass) + " is not usable; 0.0001 used");
    r->warnedMass_ = true;
    return kMinMass;
}

// A slot that drives a body shares the body's Bullet object; the others have one of their own, or
// null when they have no shape.
btCollisionObject* ColliderSlot::object() const { return driver ? driver->rb.get() : own.get(); }
bool ColliderSlot::inWorld() const { return driver ? driver->inWorld : own != nullptr; }

// Which pairs the broadphase keeps: at least one side with a body, and either a trigger (for callbacks) or
// a simulated body (for contacts); never two shapes of the same body.
struct PhysicsWorld::Filter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ColliderSlot* a = SlotOf(p0);
        const ColliderSlot* b = SlotOf(p1);
        // A body without a primary collider has a null user pointer and so forms no pairs.
        if (!a || !b) return false;
        if (a->cls == SlotClass::Static && b->cls == SlotClass::Static) return false;
        // Covers colliders on child objects too, since they carry the same attached slot as the
        // body's own collider.
        if (a->attached && a->attached == b->attached) return false;
        // A kinematic body against a static wall passes only if one side is a trigger, because
        // neither could be pushed by a contact.
        return a->trigger || b->trigger || a->cls == SlotClass::Dynamic || b->cls == SlotClass::Dynamic;
    }
};

namespace {
// Bullet's default pools (4,096 contacts and pair algorithms, written through at start-up) cost a millisecond
// of page faults before the first frame; a level keeps far fewer pairs, and past the pool Bullet takes the heap.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}
}  // namespace

PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>(PoolSizes())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      filter_(std::make_unique<Filter>()),
      emptyShape_(std::make_unique<btEmptyShape>()) {
    // The world keeps raw pointers to the dispatcher, broadphase, solver and configuration, so
    // they are built before it in the initialiser list.
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static shapes sleep; their bounds change only when we move them.
    world_->setForceUpdateAllAabbs(false);
    broadphase_->m_deferedcollide = true;
}

// Constraints go first because they refer to rigid bodies, then collision objects, then bodies.
// Clearing slot_ means a component that outlives the world finds no slot, and its later removal
// call returns at once.
PhysicsWorld::~PhysicsWorld() {
    for (auto& j : joints_) {
        RemoveConstraint(*j);
        j->joint->slot_ = nullptr;
    }
    for (auto& s : colliders_) {
        DetachSlot(*s);
        s->collider->slot_ = nullptr;
    }
    for (auto& b : bodies_) {
        DetachBody(*b);
        b->body->slot_ = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::Get() {
    Engine* e = Engine::current();
    return e ? e->module<PhysicsWorld>() : nullptr;
}

Vector3 PhysicsWorld::gravity() const { return FromBt(world_->getGravity()); }

void PhysicsWorld::SetGravity(Vector3 g) {
    if (!IsFinite(g)) return;
    world_->setGravity(ToBt(g));
    // Bullet's own setGravity passes the new value on to awake bodies only; this loop reaches the
    // sleeping ones as well.
    for (auto& b : bodies_)
        if (b->inWorld && !b->kinematic && b->gravity) b->rb->setGravity(ToBt(g));
}

int PhysicsWorld::objectCount() const { return world_->getNumCollisionObjects(); }
int PhysicsWorld::constraintCount() const { return world_->getNumConstraints(); }

// ---------------- registration ----------------

void PhysicsWorld::AddCollider(Collider* c) {
    if (c->slot_) return;
    auto s = std::make_unique<ColliderSlot>();
    s->collider = c;
    c->slot_ = s.get();
    colliders_.push_back(std::move(s));
    joined_ = true;
    // The whole object is rebuilt, because the newcomer may take over as the shape of the body.
    Relink(c->gameObject());
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    ColliderSlot* s = c->slot_;
    if (!s) return;
    // The pairs are taken out of touching_ before anything else, so the next ScanTriggers can't
    // report the same exits a second time.
    std::vector<TouchPair> gone;
    auto keep = std::remove_if(touching_.begin(), touching_.end(), [&](const TouchPair& p) {
        if (p.a != c && p.b != c) return false;
        gone.push_back(p);
        return true;
    });
    touching_.erase(keep, touching_.end());
    // This collider shapes the body, so the body leaves the world while the slot is still valid.
    // Relink below puts it back with another collider, or with the empty shape when none is left.
    if (BodySlot* body = s->driver) {
        DropConstraintsOf(*body);
        DetachBody(*body);
    }
    DetachSlot(*s);
    // Has to be null before Relink, which collects only colliders that still have a slot.
    c->slot_ = nullptr;
    colliders_.erase(std::find_if(colliders_.begin(), colliders_.end(), [&](const auto& p) { return p.get() == s; }));
    Relink(c->gameObject());
    // Whoever was inside hears of it now, while the collider still exists.
    Handle<Collider> self = c;
    for (const TouchPair& p : gone) {
        Collider* other = p.a == c ? p.b : p.a;
        Handle<Collider> ho = other;
        // The first callback may destroy either collider, so both handles are tested again before
        // the second delivery.
        if (ho.alive() && self.alive()) Deliver(TriggerKind::Exit, other, c);
        if (ho.alive() && self.alive()) Deliver(TriggerKind::Exit, c, other);
    }
}

void PhysicsWorld::AddBody(Rigidbody* b) {
    if (b->slot_) return;
    auto s = std::make_unique<BodySlot>();
    s->body = b;
    // Mass 1 and the empty shape are placeholders: ConfigureBody sets the real values before the
    // body enters the world.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, emptyShape_.get());
    s->rb = std::make_unique<btRigidBody>(info);
    b->slot_ = s.get();
    bodies_.push_back(std::move(s));
    joined_ = true;
    bodiesUnsorted_ = true;
    jointsDirty_ = true;
    // Colliders on child objects may belong to this body now. Raising the epoch makes the next
    // Sync work out the attachment of all colliders again, even those that haven't moved.
    ++attachEpoch_;
    Relink(b->gameObject());
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
    BodySlot* s = b->slot_;
    if (!s) return;
    DropConstraintsOf(*s);
    DetachBody(*s);
    for (auto& c : colliders_)
        if (c->attached == s) {
            // These slots would otherwise point at freed memory. Epoch 0 differs from the raised
            // counter, so the next Sync looks up a new body for them.
            c->attached = nullptr;
            c->attachEpoch = 0;
        }
    // With slot_ cleared, Relink sees an object without a body, and the former primary gets a
    // collision object of its own.
    b->slot_ = nullptr;
    bodies_.erase(std::find_if(bodies_.begin(), bodies_.end(), [&](const auto& p) { return p.get() == s; }));
    jointsDirty_ = true;
    ++attachEpoch_;
    Relink(b->gameObject());
}

void PhysicsWorld::AddJoint(Joint* j) {
    if (j->slot_) return;
    auto s = std::make_unique<JointSlot>();
    s->joint = j;
    j->slot_ = s.get();
    joints_.push_back(std::move(s));
    // No constraint is built here, since the connected body may not be registered yet; SyncJoints
    // does it once both bodies are in the world.
    jointsDirty_ = true;
    joined_ = true;
}

void PhysicsWorld::RemoveJoint(Joint* j) {
    JointSlot* s = j->slot_;
    if (!s) return;
    RemoveConstraint(*s);
    j->slot_ = nullptr;
    joints_.erase(std::find_if(joints_.begin(), joints_.end(), [&](const auto& p) { return p.get() == s; }));
}

void PhysicsWorld::SceneUnloading(Scene&) {
    // The whole scene goes: no exit callbacks into objects being torn down.
    touching_.clear();
}

// ---------------- building the Bullet side of one object ----------------

void PhysicsWorld::DetachSlot(ColliderSlot& s) {
    // The object must leave the world before it is freed, because the world holds only a raw
    // pointer to it.
    if (s.own) {
        world_->removeCollisionObject(s.own.get());
        s.own.reset();
    }
    s.driver = nullptr;
}

// Takes the body out but keeps the btRigidBody, so a dynamic body that is relinked comes back with
// its velocity.
void PhysicsWorld::DetachBody(BodySlot& b) {
    if (b.inWorld) {
        world_->removeRigidBody(b.rb.get());
        b.inWorld = false;
    }
    if (b.primary) b.primary->driver = nullptr;
    b.primary = nullptr;
}

void PhysicsWorld::ReadTransform(ColliderSlot& s) {
    const Transform* t = s.collider->transform();
    s.version = t->version();
    s.scale = t->lossyScale();
    const Pose p = s.collider->ShapePose(t->position(), t->rotation(), s.scale);
    // A pose with NaN or infinity is not stored and the last finite one stays in use. The version
    // is recorded either way, so the transform isn't read again for this until it changes.
    if (IsFinite(p.p) && IsFinite(p.q)) s.pose = p;
    else LogOnce(std::string(s.collider->typeName()) + " on " + Who(s.collider) + ": its transform is not finite");
}

void PhysicsWorld::UpdateAttachment(ColliderSlot& s) {
    Rigidbody* r = s.collider->attachedRigidbody();
    s.attached = r ? r->slot_ : nullptr;
    s.parent = s.collider->transform()->parent();
    s.attachEpoch = attachEpoch_;
    // Reads the driver link, which Relink must have set by now. A second collider on a dynamic
    // body counts as Kinematic: it follows the body's transform and the solver does not move it.
    // Colliders without a body are Static.
    if (s.driver) s.cls = s.driver->kinematic ? SlotClass::Kinematic : SlotClass::Dynamic;
    else s.cls = s.attached ? SlotClass::Kinematic : SlotClass::Static;
}

Pose PhysicsWorld::BodyPose(const BodySlot& b) const {
    // Bullet turns a body about its origin, so the origin is put at the primary shape's pose and
    // not at the transform. WriteBack takes the difference out again.
    if (b.primary) return b.primary->pose;
    const Transform* t = b.body->transform();
    return {t->position(), t->rotation()};
}

void PhysicsWorld::AddOwnObject(ColliderSlot& s) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(s.shape->bt.get());
    o->setWorldTransform(ToBt(s.pose));
    o->setInterpolationWorldTransform(ToBt(s.pose));
    int flags = s.cls == SlotClass::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    // Bullet still finds contacts for such an object but doesn't push anything with them;
    // ScanTriggers reads those contacts.
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->forceActivationState(s.cls == SlotClass::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    // Must be set before the object is added, as Filter reads the slot through it.
    o->setUserPointer(&s);
    // Group 1 with mask -1 matches everything, which leaves the choice of pairs to Filter.
    world_->addCollisionObject(o.get(), 1, -1);
    s.own = std::move(o);
}

void PhysicsWorld::ConfigureBody(BodySlot& b) {
    Rigidbody* r = b.body;
    btRigidBody* rb = b.rb.get();
    ColliderSlot* p = b.primary;
    btCollisionShape* shape = p ? p->shape->bt.get() : emptyShape_.get();
    rb->setCollisionShape(shape);
    rb->setUserPointer(p);
    // Where the shape sits relative to the object, in scaled units: an offset of (0, 1, 0) under
    // scale 2 becomes (0, 2, 0).
    b.offset = p ? Vector3::Scale(p->collider->ShapeOffset(), p->scale) : Vector3();
    b.kinematic = r->isKinematic;
    b.gravity = r->useGravity;
    // The copies hold the raw fields, not the corrected values. SyncBodyFields compares against
    // them, and a corrected mass here would look like a change at each sync.
    b.mass = r->mass;
    b.drag = r->drag;
    b.angularDrag = r->angularDrag;
    const float mass = UsableMass(r);
    if (b.kinematic) {
        rb->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        // Without a shape the inertia stays zero, which Bullet takes as no response to torque.
        if (p) shape->calculateLocalInertia(mass, inertia);
        rb->setMassProps(mass, inertia);
    }
    // setMassProps marks a massless body static; a kinematic body must not be.
    int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                            btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (p && p->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rb->setCollisionFlags(flags);
    rb->updateInertiaTensor();
    int bodyFlags = rb->getFlags();
    bodyFlags = r->useGravity ? (bodyFlags & ~BT_DISABLE_WORLD_GRAVITY) : (bodyFlags | BT_DISABLE_WORLD_GRAVITY);
    rb->setFlags(bodyFlags);
    const float lin = std::isfinite(r->drag) ? std::max(0.0f, r->drag) : 0.0f;
    const float ang = std::isfinite(r->angularDrag) ? std::max(0.0f, r->angularDrag) : 0.0f;
    // Bullet multiplies velocity by (1 - damping) to the power dt, so this form makes it decay as
    // exp(-drag * dt) whatever the step length. Drag 1 gives damping 0.632, leaving 36.8 percent
    // of the speed after one second.
    rb->setDamping(1.0f - std::exp(-lin), 1.0f - std::exp(-ang));

    const Pose pose = BodyPose(b);
    rb->setWorldTransform(ToBt(pose));
    rb->setInterpolationWorldTransform(ToBt(pose));
    b.lastGood = pose;
    b.version = r->transform()->version();
    if (b.kinematic) {
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb->forceActivationState(ACTIVE_TAG);
        rb->setDeactivationTime(0.0f);
    }
    world_->addRigidBody(rb, 1, -1);
    // addRigidBody skips bodies flagged against world gravity, so a value left from an earlier
    // setup must be cleared by hand.
    if (!r->useGravity) rb->setGravity(btVector3(0, 0, 0));
    b.inWorld = true;
    // Marks the primary as read at this version, so the next Sync doesn't take the body for moved.
    if (p) p->version = b.version;
}

// Takes every Bullet object of go out and puts them back as its colliders and body now stand.
void PhysicsWorld::Relink(GameObject* go) {
    if (!go) return;
    Rigidbody* r = go->GetComponent<Rigidbody>();
    BodySlot* body = r ? r->slot_ : nullptr;
    std::vector<ColliderSlot*> mine;
    for (const auto& comp : go->components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->slot_) mine.push_back(c->slot_);
    // The oldest usable collider becomes the primary, so the choice doesn't depend on the order of
    // the component list.
    std::sort(mine.begin(), mine.end(), [](const ColliderSlot* a, const ColliderSlot* b) {
        return a->collider->creationIndex() < b->collider->creationIndex();
    });
    for (ColliderSlot* s : mine) DetachSlot(*s);
    if (body) {
        // A constraint stores its frames relative to the body's origin, which may shift with a new
        // primary. It is dropped here and built anew by SyncJoints.
        DropConstraintsOf(*body);
        DetachBody(*body);
    }
    for (ColliderSlot* s : mine) {
        ReadTransform(*s);
        // Shape may yield null; such a collider stays registered but gets no Bullet object and
        // can't be the primary.
        s->shape = s->collider->Shape(s->scale);
        s->trigger = s->collider->isTrigger;
    }
    ColliderSlot* primary = nullptr;
    if (body) {
        for (ColliderSlot* s : mine) {
            if (!s->shape) continue;
            // The mesh is passed over only as the body's shape. With a box and a non-convex mesh
            // on a dynamic body, the box drives it and the mesh is still added below as its own
            // kinematic object.
            if (s->shape->kind == ShapeKind::Mesh && !r->isKinematic) {
                if (!s->collider->warnedMeshBody_)
                    LogWarning("MeshCollider on " + Who(s->collider) +
                               ": a non-convex mesh cannot shape a moving Rigidbody; set convex");
                s->collider->warnedMeshBody_ = true;
                continue;
            }
            primary = s;
            break;
        }
        body->primary = primary;
        body->kinematic = r->isKinematic;
        if (primary) primary->driver = body;
    }
    // Every slot knows its class before anything is added: the broadphase filters pairs as objects arrive.
    for (ColliderSlot* s : mine) UpdateAttachment(*s);
    if (body) ConfigureBody(*body);
    for (ColliderSlot* s : mine)
        if (s != primary && s->shape) AddOwnObject(*s);
    bodiesUnsorted_ = true;
    jointsDirty_ = true;
}

// ---------------- keeping in step with the transforms ----------------

bool PhysicsWorld::SyncBodyFields(BodySlot& b) {
    Rigidbody* r = b.body;
    // True asks the caller to relink. It returns before other copies are updated, because
    // ConfigureBody then refreshes them all.
    if (r->isKinematic != b.kinematic) return true;
    btRigidBody* rb = b.rb.get();
    if (r->mass != b.mass && !b.kinematic) {
        b.mass = r->mass;
        const float mass = UsableMass(r);
        btVector3 inertia(0, 0, 0);
        if (b.primary) rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
        // Bullet keeps a body's gravity as a force that depends on mass, so the acceleration is
        // read before the change and set again after it.
        const btVector3 g = rb->getGravity();
        rb->setMassProps(mass, inertia);
        rb->updateInertiaTensor();
        rb->setGravity(g);
    }
    if (r->useGravity != b.gravity) {
        b.gravity = r->useGravity;
        int f = rb->getFlags();
        rb->setFlags(b.gravity ? (f & ~BT_DISABLE_WORLD_GRAVITY) : (f | BT_DISABLE_WORLD_GRAVITY));
        rb->setGravity(b.gravity ? world_->getGravity() : btVector3(0, 0, 0));
        // A sleeping body would ignore the new gravity until something else woke it.
        rb->activate(true);
    }
    if (r->drag != b.drag || r->angularDrag != b.angularDrag) {
        b.drag = r->drag;
        b.angularDrag = r->angularDrag;
        const float lin = std::isfinite(r->drag) ? std::max(0.0f, r->drag) : 0.0f;
        const float ang = std::isfinite(r->angularDrag) ? std::max(0.0f, r->angularDrag) : 0.0f;
        rb->setDamping(1.0f - std::exp(-lin), 1.0f - std::exp(-ang));
    }
    return false;
}

void PhysicsWorld::Sync(bool force) {
    const int frame = Time::frameCount();
    // The cheap way out for repeated queries: nothing joined, no transform changed anywhere since
    // the last sync, and the frame is the same.
    if (!force && !joined_ && Transform::changeCount() == syncedChanges_ && frame == syncedFrame_) return;
    // Fields are compared once a frame (and when components joined); later syncs of the frame only look
    // for moves.
    const bool full = force || joined_ || frame != syncedFrame_;
    joined_ = false;
    // Objects are only noted here and rebuilt after both loops. Two changed colliders on one
    // object thus cost a single rebuild, and slots aren't rewired while the loops read them.
    std::vector<GameObject*> relink;
    for (auto& sp : colliders_) {
        ColliderSlot& s = *sp;
        Collider* c = s.collider;
        const Transform* t = c->transform();
        const uint64_t v = t->version();
        const bool moved = v != s.version;
        if (!full && !moved && s.attachEpoch == attachEpoch_) continue;
        if (s.attachEpoch != attachEpoch_ || (moved && t->parent() != s.parent)) {
            const BodySlot* before = s.attached;
            const SlotClass cls = s.cls;
            UpdateAttachment(s);
            // A new parent or epoch alone costs nothing more: moving a collider between two
            // children of the same body leaves body and class as they were.
            if (s.attached != before || s.cls != cls) {
                relink.push_back(c->gameObject());
                continue;
            }
        }
        const Vector3 scale = moved ? t->lossyScale() : s.scale;
        // Shapes are compared by pointer, so a change of scale or size shows as a different shape
        // object.
        if (c->Shape(scale) != s.shape || c->isTrigger != s.trigger) {
            relink.push_back(c->gameObject());
            continue;
        }
        // A slot that drives a body is left to the body loop below, which still needs to see the
        // old version to notice the move.
        if (!moved || s.driver) continue;
        ReadTransform(s);
        if (s.own) {
            s.own->setWorldTransform(ToBt(s.pose));
            world_->updateSingleAabb(s.own.get());
        }
    }
    for (auto& bp : bodies_) {
        BodySlot& b = *bp;
        if (SyncBodyFields(b)) {
            relink.push_back(b.body->gameObject());
            continue;
        }
        if (!b.inWorld) continue;
        const uint64_t v = b.body->transform()->version();
        if (v == b.version) continue;
        // Moved by code: the body goes where its transform is, keeping its velocity.
        if (b.primary) ReadTransform(*b.primary);
        const Pose p = BodyPose(b);
        b.version = v;
        btRigidBody* rb = b.rb.get();
        rb->setWorldTransform(ToBt(p));
        // For a kinematic body the old interpolation transform is left in place, because Bullet
        // derives its velocity in the step from the difference between the two. For a dynamic body
        // both are set, so the jump doesn't count as motion.
        if (!b.kinematic) {
            rb->setInterpolationWorldTransform(ToBt(p));
            rb->activate(true);
            bodiesUnsorted_ = true;  // it may have a new parent: write-back order by depth
        }
        b.lastGood = p;
        world_->updateSingleAabb(rb);
    }
    std::sort(relink.begin(), relink.end());
    relink.erase(std::unique(relink.begin(), relink.end()), relink.end());
    for (GameObject* go : relink) Relink(go);
    // Comes after the relinks, since those drop constraints and may replace the bodies' poses.
    SyncJoints();
    syncedChanges_ = Transform::changeCount();
    syncedFrame_ = frame;
}

btRigidBody* PhysicsWorld::Live(Rigidbody* b) {
    BodySlot* s = b->slot_;
    if (!s) return nullptr;
    // Brings changed fields over first, so the caller gets a body that matches the component as it
    // stands now. The result is null for a body without a slot or outside the world.
    if (SyncBodyFields(*s)) Relink(b->gameObject());
    return s->inWorld ? s->rb.get() : nullptr;
}

// ---------------- joints ----------------

void PhysicsWorld::RemoveConstraint(JointSlot& j) {
    if (j.constraint) {
        world_->removeConstraint(j.constraint.get());
        j.constraint.reset();
    }
    j.a = j.b = nullptr;
}

void PhysicsWorld::DropConstraintsOf(const BodySlot& b) {
    for (auto& j : joints_)
        if (j->a == &b || j->b == &b) RemoveConstraint(*j);
    // SyncJoints skips joints that look complete unless this flag is set.
    jointsDirty_ = true;
}

void PhysicsWorld::SyncJoints() {
    for (auto& jp : joints_) {
        JointSlot& j = *jp;
        Rigidbody* connected = j.joint->connectedBody.get();
        if (!jointsDirty_ && j.constraint && j.b && j.b->body == connected) continue;
        Rigidbody* own = j.joint->GetComponent<Rigidbody>();
        BodySlot* a = own ? own->slot_ : nullptr;
        BodySlot* b = connected ? connected->slot_ : nullptr;
        // A joint needs two different bodies in the world, and at least one must be dynamic, as a
        // constraint can't move two kinematic ones. A joint with no connected body gets no
        // constraint.
        const bool want = a && b && a != b && a->inWorld && b->inWorld && !(a->kinematic && b->kinematic);
        if (j.constraint && (!want || j.a != a || j.b != b)) RemoveConstraint(j);
        if (want && !j.constraint) BuildConstraint(j, *a, *b);
    }
    jointsDirty_ = false;
}

void PhysicsWorld::BuildConstraint(JointSlot& j, BodySlot& a, BodySlot& b) {
    Joint* joint = j.joint;
    const Transform* t = joint->transform();
    const Quaternion rot = t->rotation();
    const Vector3 anchor = t->TransformPoint(joint->anchor);
    Vector3 ax = (rot * joint->axis).normalized();
    // A zero axis can't be normalised, so the object's right direction stands in for it.
    if (ax.sqrMagnitude() == 0.0f) ax = rot * Vector3::right();
    Vector3 c0, c1, c2;  // frame axes: Bullet twists about x (cone) and hinges about z
    auto* hinge = dynamic_cast<HingeJoint*>(joint);
    auto* character = dynamic_cast<CharacterJoint*>(joint);
    if (hinge) {
        // The axis goes to z, and the cross product completes a right-handed frame. For axis (1,
        // 0, 0), c0 is (0, 0, 1) and c1 is (0, -1, 0).
        c2 = ax;
        c0 = Perpendicular(ax);
        c1 = Vector3::Cross(c2, c0);
    } else {
        c0 = ax;
        Vector3 sw = character ? rot * character->swingAxis : Perpendicular(ax);
        // Removes the part of the swing axis that runs along the twist axis, since a rotation
        // matrix needs perpendicular columns: (1, 1, 0) against (1, 0, 0) becomes (0, 1, 0). A
        // parallel swing axis leaves zero and is replaced below.
        sw = (sw - ax * Vector3::Dot(sw, ax)).normalized();
        if (sw.sqrMagnitude() == 0.0f) sw = Perpendicular(ax);
        c2 = sw;
        c1 = Vector3::Cross(c2, c0);
    }
    if (!IsFinite(anchor) || !IsFinite(c0) || !IsFinite(c1) || !IsFinite(c2)) {
        LogOnce("Joint on " + Who(joint) + ": its anchor or axes are not finite; no constraint");
        return;
    }
    // btMatrix3x3 takes its numbers row by row, so the x parts come first and the three axes end
    // up as columns.
    const btMatrix3x3 basis(c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z);
    const btTransform frame(basis, ToBt(anchor));
    // One world frame is expressed in both bodies' spaces, so the pose at build time is the
    // joint's zero position. Limits count from there.
    const btTransform fa = a.rb->getWorldTransform().inverse() * frame;
    const btTransform fb = b.rb->getWorldTransform().inverse() * frame;
    // The sign is dropped and the size capped: -40 gives 0.698 radians, 200 is treated as 180, and
    // a value that isn't finite gives 0.
    auto limit = [](float deg) { return std::isfinite(deg) ? Mathf::Clamp(std::fabs(deg), 0.0f, 180.0f) * Mathf::Deg2Rad : 0.0f; };
    if (hinge) {
        auto c = std::make_unique<btHingeConstraint>(*a.rb, *b.rb, fa, fb);
        if (hinge->useLimits && std::isfinite(hinge->minLimit) && std::isfinite(hinge->maxLimit)) {
            // Limits entered the wrong way round are put in order: 90 and -30 become -30 to 90.
            const float lo = Mathf::Clamp(std::min(hinge->minLimit, hinge->maxLimit), -180.0f, 180.0f);
            const float hi = Mathf::Clamp(std::max(hinge->minLimit, hinge->maxLimit), -180.0f, 180.0f);
            c->setLimit(lo * Mathf::Deg2Rad, hi * Mathf::Deg2Rad);
        }
        j.constraint = std::move(c);
    } else {
        auto c = std::make_unique<btConeTwistConstraint>(*a.rb, *b.rb, fa, fb);
        if (character) {
            // Bullet has a single twist span for both directions, so the larger limit is used: -20
            // and 70 allow 70 either way.
            const float twist = std::max(limit(character->lowTwistLimit), limit(character->highTwistLimit));
            c->setLimit(limit(character->swing1Limit), limit(character->swing2Limit), twist);
        }
        j.constraint = std::move(c);
    }
    // The second argument switches off collisions between the two linked bodies, hence the
    // negation.
    world_->addConstraint(j.constraint.get(), !joint->enableCollision);
    j.a = &a;
    j.b = &b;
}

// ---------------- the step ----------------

void PhysicsWorld::FixedStep(float dt) {
    Sync(true);
    // With 0 substeps Bullet advances by exactly dt in one go and does no interpolation of its
    // own.
    world_->stepSimulation(dt, 0, dt);
    WriteBack();
    ScanTriggers();
    syncedChanges_ = Transform::changeCount();
}

void PhysicsWorld::WriteBack() {
    if (bodiesUnsorted_) {
        for (auto& b : bodies_) {
            // Depth is the number of ancestors in the transform tree, so a root has 0 and sorts
            // ahead of its descendants. It is computed again only after links or parents may have
            // changed.
            b->depth = 0;
            for (const Transform* t = b->body->transform()->parent(); t; t = t->parent()) ++b->depth;
        }
        std::stable_sort(bodies_.begin(), bodies_.end(), [](const auto& x, const auto& y) { return x->depth < y->depth; });
        bodiesUnsorted_ = false;
    }
    // Parents first, so a nested body's world pose is written after its parent moved.
    bool any = false;
    for (auto& bp : bodies_) {
        BodySlot& b = *bp;
        if (!b.inWorld || b.kinematic) continue;
        btRigidBody* rb = b.rb.get();
        Pose p = FromBt(rb->getWorldTransform());
        if (!IsFinite(p.p) || !IsFinite(p.q) || !IsFinite(FromBt(rb->getLinearVelocity())) ||
            !IsFinite(FromBt(rb->getAngularVelocity()))) {
            if (!b.warnedNaN) LogWarning("Rigidbody on " + Who(b.body) + ": the simulation diverged; the body is reset");
            b.warnedNaN = true;
            // The body returns to its last finite pose with zero velocity, as a NaN left in place
            // would spread to others through contacts.
            p = b.lastGood;
            rb->setWorldTransform(ToBt(p));
            rb->setInterpolationWorldTransform(ToBt(p));
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
        }
        b.lastGood = p;
        // Undoes the offset from ConfigureBody: a shape centre at (0, 5, 0) with offset (0, 2, 0)
        // and no rotation puts the object at (0, 3, 0).
        b.body->transform()->SetPositionAndRotation(p.p - p.q * b.offset, p.q);
        if (b.primary) b.primary->pose = p;
        if (rb->isActive()) world_->updateSingleAabb(rb);
        any = true;
    }
    if (!any) return;
    // A second pass, because writing a parent can change the version of a body nested under it.
    // Versions are final only when all poses are written.
    for (auto& bp : bodies_) {
        BodySlot& b = *bp;
        if (!b.inWorld || b.kinematic) continue;
        b.version = b.body->transform()->version();
        if (b.primary) b.primary->version = b.version;
    }
    // Shapes riding on a moved body follow it now, so queries and the next step see them in place.
    for (auto& sp : colliders_) {
        ColliderSlot& s = *sp;
        if (!s.attached || s.driver || !s.own) continue;
        if (s.collider->transform()->version() == s.version) continue;
        ReadTransform(s);
        s.own->setWorldTransform(ToBt(s.pose));
        world_->updateSingleAabb(s.own.get());
    }
}

// ---------------- triggers ----------------

void PhysicsWorld::ScanTriggers() {
    std::vector<TouchPair> now;
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const auto* sa = static_cast<const ColliderSlot*>(m->getBody0()->getUserPointer());
        const auto* sb = static_cast<const ColliderSlot*>(m->getBody1()->getUserPointer());
        // A pair without a trigger is plain contact and produces no callbacks.
        if (!sa || !sb || !(sa->trigger || sb->trigger)) continue;
        bool touching = false;
        // Bullet keeps contact points for shapes that are close but still apart, so only a
        // distance of zero or less counts as touching.
        for (int k = 0; k < m->getNumContacts() && !touching; ++k) touching = m->getContactPoint(k).getDistance() <= 0.0f;
        if (!touching) continue;
        Collider* a = sa->collider;
        Collider* b = sb->collider;
        // The older collider goes first, which gives a pair one form whichever way round Bullet
        // stores it. Otherwise the comparison with the last step would miss it.
        if (a->creationIndex() > b->creationIndex()) std::swap(a, b);
        now.push_back({a->creationIndex(), b->creationIndex(), a, b});
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());

    struct Event {
        TriggerKind kind;
        Handle<Collider> a, b;
    };
    std::vector<Event> events;
    size_t i = 0, j = 0;
    // Walks two sorted lists side by side. If 1-2 and 1-3 touched before and 1-3 and 2-4 touch
    // now, the events are Exit 1-2, Stay 1-3 and Enter 2-4.
    while (i < touching_.size() || j < now.size()) {
        if (j == now.size() || (i < touching_.size() && touching_[i] < now[j])) {
            events.push_back({TriggerKind::Exit, touching_[i].a, touching_[i].b});
            ++i;
        } else if (i == touching_.size() || now[j] < touching_[i]) {
            events.push_back({TriggerKind::Enter, now[j].a, now[j].b});
            ++j;
        } else {
            events.push_back({TriggerKind::Stay, now[j].a, now[j].b});
            ++i;
            ++j;
        }
    }
    // Stored before the callbacks run, because one that disables a collider makes RemoveCollider
    // edit touching_ and send the exits from it.
    touching_ = std::move(now);
    // A callback may disable or destroy colliders: check both sides before each delivery.
    for (const Event& e : events) {
        // The slot test catches colliders that still exist but have left the world; RemoveCollider
        // has dealt with their pairs.
        auto live = [&] { return e.a.alive() && e.b.alive() && e.a.get()->slot_ && e.b.get()->slot_; };
        if (!live()) continue;
        Deliver(e.kind, e.a.get(), e.b.get());
        if (!live()) continue;
        Deliver(e.kind, e.b.get(), e.a.get());
    }
}

// Every component of self's object (and of its body's object, when that is another one) hears of other.
void PhysicsWorld::Deliver(TriggerKind kind, Collider* self, Collider* other) {
    Handle<Collider> ho = other;
    Handle<GameObject> targets[2] = {self->gameObject(), nullptr};
    if (Rigidbody* r = self->attachedRigidbody(); r && r->gameObject() != self->gameObject())
        targets[1] = r->gameObject();
    for (const Handle<GameObject>& target : targets) {
        GameObject* go = target.get();
        if (!go || !go->activeInHierarchy()) continue;
        // Works on a copy of handles, since a callback may add or destroy components and upset a
        // loop over the live list.
        std::vector<Handle<Component>> comps;
        comps.reserve(go->components().size());
        for (const auto& c : go->components()) comps.emplace_back(c.get());
        for (const Handle<Component>& h : comps) {
            Component* c = h.get();
            // Checked before each call, because an earlier component's callback may have destroyed
            // this one or the other collider.
            if (!c || !ho.alive()) continue;
            switch (kind) {
                case TriggerKind::Enter: c->OnTriggerEnter(other); break;
                case TriggerKind::Stay: c->OnTriggerStay(other); break;
                case TriggerKind::Exit: c->OnTriggerExit(other); break;
            }
        }
    }
}

}  // namespace pf
