// Queries: Bullet's broadphase finds candidates, the exact tests of ShapeData decide (no collision margins,
// no reports from inside); the sphere sweep itself is Bullet's.
#include <algorithm>
#include <cmath>

#include "platform/physics/bt_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace pf {

namespace {
const ColliderSlot* SlotOf(const btBroadphaseProxy* p) {
    // The user pointer is null for a body that no collider shapes, because ConfigureBody stores
    // its primary slot there. Callers must expect a null result, and Accepts does.
    return static_cast<const ColliderSlot*>(static_cast<const btCollisionObject*>(p->m_clientObject)->getUserPointer());
}

// Bullet's tree walk reads the inverse direction, its signs and the length from the callback
// itself, so they must be filled in before rayTest. A zero component gets a huge inverse instead
// of a division by zero: direction (0, -1, 0) gives (BT_LARGE_FLOAT, -1, BT_LARGE_FLOAT) and signs
// 0, 1, 0.
template <class F>
struct RayVisitor : btBroadphaseRayCallback {
    F fn;
    RayVisitor(Vector3 dir, float length, F f) : fn(std::move(f)) {
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        // The length stays fixed during the walk, so a near hit doesn't cut off later candidates
        // and the visitor's function must pick among them.
        m_lambda_max = length;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        fn(SlotOf(proxy));
        return true;
    }
};

template <class F>
struct BoxVisitor : btBroadphaseAabbCallback {
    F fn;
    explicit BoxVisitor(F f) : fn(std::move(f)) {}
    bool process(const btBroadphaseProxy* proxy) override {
        fn(SlotOf(proxy));
        return true;
    }
};

bool NearerFirst(const RaycastHit& a, const RaycastHit& b) {
    // Ties fall back to creation order, so the result doesn't depend on the order in which the
    // broadphase tree hands out candidates.
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->creationIndex() < b.collider->creationIndex();
}

// Unit direction and a finite reach, or false for a query that can find nothing.
bool Prepare(Vector3 dir, float maxDistance, Vector3& unit) {
    const float len = dir.magnitude();
    // The negated comparisons also catch NaN, which fails any ordering test. An infinite
    // maxDistance passes here, and the callers cut it down with FarDistance.
    if (!(len > 1e-12f) || !std::isfinite(len) || !(maxDistance >= 0.0f)) return false;
    unit = dir / len;
    return true;
}
}  // namespace

bool PhysicsWorld::Accepts(const ColliderSlot* s, uint32_t mask) const {
    if (!s || !s->shape) return false;
    int layer = s->collider->gameObject()->layer;
    // A shift by a negative count or by 32 and more is undefined, so such layers count as layer 0.
    // With the default mask 0xFFFFFFFB, layer 2 shifts a 0 into the lowest bit and is refused,
    // while layer 3 shifts in a 1.
    if (layer < 0 || layer > 31) layer = 0;
    return (mask >> layer) & 1u;
}

// Measures from the origin to the farthest corner of the box around all broadphase objects, which
// turns an infinite query into a finite one without losing a collider. The three bits of i pick
// the corner: i = 5 takes hi.x, lo.y, hi.z. The extra 1 leaves slack for rounding.
float PhysicsWorld::FarDistance(Vector3 origin) const {
    btVector3 lo, hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    float far = 0.0f;
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z());
        far = std::max(far, (corner - origin).magnitude());
    }
    return far + 1.0f;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 dir, float maxDistance, uint32_t mask, RaycastHit* hit) {
    Sync(false);
    Vector3 d;
    if (!IsFinite(origin) || !Prepare(dir, maxDistance, d)) return false;
    // The end point passed to Bullet is origin + d * reach, so reach has to be finite. It comes
    // after Sync because the broadphase bounds must already include moved colliders.
    const float reach = std::min(maxDistance, FarDistance(origin));
    RaycastHit best;
    best.distance = reach;
    auto test = [&](const ColliderSlot* s) {
        if (!Accepts(s, mask)) return;
        float t;
        Vector3 n;
        // The ray is taken into the shape's own space instead of moving the shape. The pose holds
        // only position and rotation, as scale is already part of the shape, so t is the same
        // distance in world space.
        if (!s->shape->Ray(s->pose.ToLocal(origin), s->pose.DirToLocal(d), reach, t, n)) return;
        // Of two colliders struck at the same distance the older one wins, whichever the
        // broadphase visits first: indices 4 and 9 both at 2.5 give 4.
        if (t < best.distance || (t == best.distance && best.collider &&
                                  s->collider->creationIndex() < best.collider->creationIndex())) {
            best.distance = t;
            best.normal = s->pose.DirToWorld(n);
            best.collider = s->collider;
        }
    };
    RayVisitor visitor(d, reach, test);
    broadphase_->rayTest(ToBt(origin), ToBt(origin + d * reach), visitor);
    if (!best.collider) return false;
    best.point = origin + d * best.distance;
    // The caller's hit is written only on success and keeps its old content on a miss. It is null
    // for the overload that just asks whether something was struck.
    if (hit) *hit = best;
    return true;
}

void PhysicsWorld::RaycastAll(Vector3 origin, Vector3 dir, float maxDistance, uint32_t mask,
                              std::vector<RaycastHit>& out) {
    out.clear();
    Sync(false);
    Vector3 d;
    if (!IsFinite(origin) || !Prepare(dir, maxDistance, d)) return;
    const float reach = std::min(maxDistance, FarDistance(origin));
    auto test = [&](const ColliderSlot* s) {
        if (!Accepts(s, mask)) return;
        float t;
        Vector3 n;
        if (!s->shape->Ray(s->pose.ToLocal(origin), s->pose.DirToLocal(d), reach, t, n)) return;
        // Candidates are gathered in tree order and put in distance order by the sort below.
        out.push_back({origin + d * t, s->pose.DirToWorld(n), t, s->collider});
    };
    RayVisitor visitor(d, reach, test);
    broadphase_->rayTest(ToBt(origin), ToBt(origin + d * reach), visitor);
    std::sort(out.begin(), out.end(), NearerFirst);
}

void PhysicsWorld::OverlapSphere(Vector3 center, float radius, uint32_t mask, std::vector<Collider*>& out) {
    out.clear();
    Sync(false);
    // Radius 0 is allowed and asks which shapes hold the point. Negative, NaN and infinite radii
    // leave the list empty.
    if (!IsFinite(center) || !(radius >= 0.0f) || !std::isfinite(radius)) return;
    auto test = [&](const ColliderSlot* s) {
        if (Accepts(s, mask) && s->shape->OverlapsSphere(s->pose.ToLocal(center), radius)) out.push_back(s->collider);
    };
    BoxVisitor visitor(test);
    const Vector3 e(radius, radius, radius);
    // The box around the sphere only narrows the field: a collider near a box corner can be a
    // candidate and still fail the exact test.
    broadphase_->aabbTest(ToBt(center - e), ToBt(center + e), visitor);
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->creationIndex() < b->creationIndex(); });
}

void PhysicsWorld::SphereCastAll(Vector3 origin, float radius, Vector3 dir, float maxDistance, uint32_t mask,
                                 std::vector<RaycastHit>& out) {
    out.clear();
    Vector3 d;
    const bool sweeps = Prepare(dir, maxDistance, d);
    std::vector<Collider*> start;
    // This call also does the Sync for the whole sweep, so it has to stay ahead of FarDistance and
    // convexSweepTest. Its result is both the head of the output and the list the sweep skips.
    OverlapSphere(origin, radius, mask, start);
    if (!IsFinite(origin) || !(radius >= 0.0f) || !std::isfinite(radius)) return;
    for (Collider* c : start) out.push_back({Vector3(), -d, 0.0f, c});
    // An endless sweep is cut to the far corner plus the radius: FarDistance 20 and radius 0.5
    // give 20.5. A reach of 0 leaves just the starting overlaps.
    const float reach = sweeps ? std::min(maxDistance, FarDistance(origin) + radius) : 0.0f;
    if (reach > 0.0f) {
        struct Sweep : btCollisionWorld::ConvexResultCallback {
            const PhysicsWorld* world;
            uint32_t mask;
            const std::vector<Collider*>* skip;
            std::vector<std::pair<const ColliderSlot*, btCollisionWorld::LocalConvexResult>> hits;
            // Replaces Bullet's group and mask test with the layer mask, and leaves out colliders
            // already listed as starting overlaps so that they don't appear twice.
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const ColliderSlot* s = SlotOf(proxy);
                return world->Accepts(s, mask) && std::find(skip->begin(), skip->end(), s->collider) == skip->end();
            }
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
                const auto* s = static_cast<const ColliderSlot*>(r.m_hitCollisionObject->getUserPointer());
                if (!normalInWorld) r.m_hitNormalLocal = r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                // A mesh reports each triangle struck: keep the first contact per collider.
                for (auto& h : hits)
                    if (h.first == s) {
                        // If triangles of one mesh report fractions 0.6 and then 0.4, the entry is
                        // overwritten by 0.4 and the mesh stays a single hit.
                        if (r.m_hitFraction < h.second.m_hitFraction) h.second = r;
                        return m_closestHitFraction;
                    }
                hits.emplace_back(s, r);
                // Returning the unchanged fraction tells Bullet not to shorten the sweep, so
                // colliders behind this one are reported too.
                return m_closestHitFraction;
            }
        } sweep;
        sweep.world = this;
        sweep.mask = mask;
        sweep.skip = &start;
        btSphereShape sphere(std::max(radius, 1e-4f));
        const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
        const btTransform to(btQuaternion::getIdentity(), ToBt(origin + d * reach));
        world_->convexSweepTest(&sphere, from, to, sweep, 0.0f);
        for (const auto& [s, r] : sweep.hits) {
            // Bullet gives the hit as a fraction of the way from start to end: 0.25 of a reach of
            // 8 is a distance of 2.
            const float dist = r.m_hitFraction * reach;
            // In spite of its name, Bullet's m_hitPointLocal is in world space for these sweeps,
            // so it is converted but not transformed.
            out.push_back({FromBt(r.m_hitPointLocal), FromBt(r.m_hitNormalLocal).normalized(), dist, s->collider});
        }
    }
    std::sort(out.begin(), out.end(), NearerFirst);
}

// ---------------- the public face ----------------

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    PhysicsWorld* w = PhysicsWorld::Get();
    // Without a running engine there is no world; the query then reports no hit and leaves the
    // argument untouched.
    return w && w->Raycast(origin, direction, maxDistance, layerMask, &hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask) {
    PhysicsWorld* w = PhysicsWorld::Get();
    return w && w->Raycast(origin, direction, maxDistance, layerMask, nullptr);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask) {
    std::vector<RaycastHit> out;
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->RaycastAll(origin, direction, maxDistance, layerMask, out);
    return out;
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                               uint32_t layerMask) {
    std::vector<RaycastHit> out;
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->SphereCastAll(origin, radius, direction, maxDistance, layerMask, out);
    return out;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, uint32_t layerMask) {
    std::vector<Collider*> out;
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->OverlapSphere(center, radius, layerMask, out);
    return out;
}

Vector3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::Get();
    // The fallback matches the gravity that the PhysicsWorld constructor sets, so callers read the
    // same default before a world exists.
    return w ? w->gravity() : Vector3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(Vector3 g) {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->SetGravity(g);
}

void Physics::SyncTransforms() {
    // Forcing also compares shapes, trigger flags and body fields, even when no transform has
    // changed since the last sync.
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->Sync(true);
}

}  // namespace pf
