// The physics world of the running engine: Bullet objects for the registered colliders, bodies and joints,
// kept in step with the transforms, stepped at the fixed rate, with trigger callbacks after each step.
// Internal: game code uses the components and `Physics`.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/shape.h"

namespace pf {

class Collider;
class Joint;
class Rigidbody;
struct BodySlot;

// Static: no body anywhere above. Kinematic: moved by its transform with a body attached (or a kinematic
// body's own shape). Dynamic: the shape of a simulated body.
enum class SlotClass : uint8_t { Static, Kinematic, Dynamic };

struct ColliderSlot {
    Collider* collider = nullptr;
    std::shared_ptr<const ShapeData> shape;  // none: refused, out of the world
    std::unique_ptr<btCollisionObject> own;  // unless the collider shapes a body
    BodySlot* driver = nullptr;              // the body this collider shapes
    BodySlot* attached = nullptr;            // the body on its object or nearest ancestor
    const Transform* parent = nullptr;       // as of the last attachment look-up
    uint32_t attachEpoch = 0;
    SlotClass cls = SlotClass::Static;
    bool trigger = false;
    Pose pose;
    Vector3 scale{1, 1, 1};
    uint64_t version = 0;
    btCollisionObject* object() const;
    bool inWorld() const;
};

struct BodySlot {
    Rigidbody* body = nullptr;
    std::unique_ptr<btRigidBody> rb;
    ColliderSlot* primary = nullptr;
    bool inWorld = false;
    // Fields as last applied.
    bool kinematic = false;
    bool gravity = true;
    float mass = 1.0f, drag = 0.0f, angularDrag = 0.05f;
    Vector3 offset;  // body frame = transform pose moved by rotation * offset
    uint64_t version = 0;
    int depth = 0;
    Pose lastGood;
    bool warnedNaN = false;
};

struct JointSlot {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodySlot* a = nullptr;
    BodySlot* b = nullptr;
};

class PhysicsWorld : public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    // The world of the running engine; none outside a run.
    static PhysicsWorld* Get();

    void FixedStep(float dt) override;
    void SceneUnloading(Scene& scene) override;

    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);
    void AddJoint(Joint* j);
    void RemoveJoint(Joint* j);

    // Brings the world to the transforms and fields; without force, skipped when no transform changed
    // since the last sync of this frame.
    void Sync(bool force);
    // The Bullet body of a Rigidbody in the world, with its fields applied; none otherwise.
    btRigidBody* Live(Rigidbody* b);

    bool Raycast(Vector3 origin, Vector3 dir, float maxDistance, uint32_t mask, RaycastHit* hit);
    void RaycastAll(Vector3 origin, Vector3 dir, float maxDistance, uint32_t mask, std::vector<RaycastHit>& out);
    void SphereCastAll(Vector3 origin, float radius, Vector3 dir, float maxDistance, uint32_t mask,
                       std::vector<RaycastHit>& out);
    void OverlapSphere(Vector3 center, float radius, uint32_t mask, std::vector<Collider*>& out);

    Vector3 gravity() const;
    void SetGravity(Vector3 g);
    // For tests: how many Bullet objects are in the world, and how many constraints.
    int objectCount() const;
    int constraintCount() const;

private:
    struct Filter;
    struct TouchPair {
        uint64_t ia, ib;
        Collider* a;
        Collider* b;
        bool operator<(const TouchPair& o) const { return ia != o.ia ? ia < o.ia : ib < o.ib; }
        bool operator==(const TouchPair& o) const { return ia == o.ia && ib == o.ib; }
    };
    enum class TriggerKind { Enter, Stay, Exit };

    static float UsableMass(Rigidbody* r);
    void Relink(GameObject* go);
    void DetachSlot(ColliderSlot& s);
    void DetachBody(BodySlot& b);
    void ConfigureBody(BodySlot& b);
    void AddOwnObject(ColliderSlot& s);
    void ReadTransform(ColliderSlot& s);
    Pose BodyPose(const BodySlot& b) const;
    void UpdateAttachment(ColliderSlot& s);
    bool SyncBodyFields(BodySlot& b);  // true when the body must be relinked
    void SyncJoints();
    void RemoveConstraint(JointSlot& j);
    void BuildConstraint(JointSlot& j, BodySlot& a, BodySlot& b);
    void DropConstraintsOf(const BodySlot& b);
    void WriteBack();
    void ScanTriggers();
    void Deliver(TriggerKind kind, Collider* self, Collider* other);
    float FarDistance(Vector3 origin) const;
    bool Accepts(const ColliderSlot* s, uint32_t mask) const;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<Filter> filter_;
    std::unique_ptr<btEmptyShape> emptyShape_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<std::unique_ptr<ColliderSlot>> colliders_;
    std::vector<std::unique_ptr<BodySlot>> bodies_;  // parents before children once sorted
    std::vector<std::unique_ptr<JointSlot>> joints_;
    bool bodiesUnsorted_ = false;
    bool jointsDirty_ = true;
    bool joined_ = false;  // a component joined since the last sync: its fields may have been set since
    uint32_t attachEpoch_ = 1;
    uint64_t syncedChanges_ = 0;
    int syncedFrame_ = -1;
    std::vector<TouchPair> touching_;
};

}  // namespace pf
