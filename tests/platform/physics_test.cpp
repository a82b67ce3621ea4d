/*
 * Drives colliders, rigid bodies, joints and scene queries through a live Engine and checks what
 * they report. The fixture writes a small project to a temporary folder and loads its empty scene;
 * a test then adds objects, and either queries at once or advances frames of 0.02 s and reads
 * transforms, velocities, joint counts or recorded trigger events. Queries see a moved transform
 * without a step, while motion, joint building and trigger enter and stay events need one.
 * Expected numbers follow from the sizes and positions given in the test, so changing a shape
 * means working out its distances again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine.h"
#include "platform/layers.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/joints.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/time.h"
#include "tests/support/temp_dir.h"

using namespace pf;

namespace {

// Records the trigger callbacks its object receives.
class TriggerLog : public Component {
public:
    // Enter, stay and exit share one list in order of arrival, so a test can compare the whole
    // sequence and also catch an event it did not expect.
    std::vector<std::string> events;
    void OnTriggerEnter(Collider* o) override { events.push_back("enter " + o->gameObject()->name); }
    void OnTriggerStay(Collider* o) override { events.push_back("stay " + o->gameObject()->name); }
    void OnTriggerExit(Collider* o) override { events.push_back("exit " + o->gameObject()->name); }
    // Matches whole entries, so "enter A" does not count an "enter Ab".
    int count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

// Builds a closed cube with edge 2 * half around the origin, from 8 shared corners and 12
// triangles.
std::shared_ptr<Mesh> CubeMesh(float half) {
    auto m = std::make_shared<Mesh>();
    // The low three bits of i pick the sign of x, y and z: i = 5 is binary 101 and gives (half,
    // -half, half). The face table below relies on this numbering.
    for (int i = 0; i < 8; ++i)
        m->vertices.push_back({(i & 1) ? half : -half, (i & 2) ? half : -half, (i & 4) ? half : -half});
    // Outward faces (the standard cross product of each triangle points out).
    const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // Splits a face along its q0-q2 diagonal, keeping the winding in both halves: {0, 2, 3, 1}
    // becomes 0, 2, 3 and 0, 3, 1, both facing -z.
    for (const auto& q : quads) m->triangles.insert(m->triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    m->RecalculateBounds();
    return m;
}

// One NaN or infinite component is enough to fail, which is how a simulation that has blown up
// shows itself.
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Gives a test its own folder, engine and empty scene, with helpers that place objects and step
// time.
class Physics3D : public ::testing::Test {
protected:
    void SetUp() override {
        // The project files have to exist before the scene is asked for by name below.
        dir.Write("build.json", R"({"scenes": ["Empty"]})");
        dir.Write("Scenes/Empty.json", R"({"objects": []})");
        EngineOptions o;
        o.assetsDir = dir.path();
        engine = std::make_unique<Engine>(o);
        // A fatal failure here makes gtest skip the test body, so no test runs without a scene.
        ASSERT_TRUE(engine->LoadSceneNow("Empty"));
    }
    // Fixed steps of 0.02 s, one per frame.
    void Step(int n = 1) {
        // Step(50) is therefore one second of game time at time scale 1.
        for (int i = 0; i < n; ++i) engine->Step(0.02f);
    }
    // The position is in world space even under a parent, because it is set after parenting: a
    // child made at (5, 0, 0) under a holder at (5, 0, 0) has local position zero.
    static GameObject* Make(const std::string& name, Vector3 pos, Transform* parent = nullptr) {
        GameObject* g = GameObject::Create(name, parent);
        g->transform()->SetPosition(pos);
        return g;
    }
    static BoxCollider* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false) {
        // Size and trigger flag are written after the component has been added, so callers also
        // exercise a collider whose fields change once it exists.
        auto* b = Make(name, pos)->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    // Keeps the order of the query result, which the ordering test depends on.
    static std::vector<std::string> Names(const std::vector<Collider*>& cs) {
        std::vector<std::string> n;
        for (Collider* c : cs) n.push_back(c->gameObject()->name);
        return n;
    }
    // Declared before the engine so that it is destroyed after it: the folder outlives the engine
    // that was given its path.
    testing_support::TempDir dir;
    std::unique_ptr<Engine> engine;
};

// ---- queries ----

TEST_F(Physics3D, OverlapSphereReturnsCollidersInCreationOrderWhateverTheirPlace) {
    // Created far to near, near to far and across layers: the answer follows creation only.
    Box("C", {3, 0, 0}, {1, 1, 1});
    // Its nearest point is about 1.6 from the origin and that of C is 2.5, so an answer sorted by
    // distance would put A first.
    Box("A", {-2, 0, 1}, {1, 1, 1});
    // Overlap queries report triggers as well as solid colliders.
    Box("Trigger", {0, 2, 0}, {1, 1, 1}, true);
    Box("Hidden", {0, 0, 3}, {1, 1, 1})->gameObject()->layer = LayerMask::NameToLayer("posui");
    // A disabled component and an inactive object, next, are both within reach and must both be
    // left out.
    Box("Off", {0, -2, 0}, {1, 1, 1})->SetEnabled(false);
    Box("Asleep", {1, 1, 1}, {1, 1, 1})->gameObject()->SetActive(false);
    // Its near face is at x = 8.5, well outside the radius of 4.
    Box("Far", {9, 0, 0}, {1, 1, 1});
    auto* ball = Make("Ball", {0, 0, -3})->AddComponent<SphereCollider>();
    ball->radius = 0.5f;
    // A mask holds the layers to include, so the complement asks for everything but this one.
    const uint32_t notPosui = ~LayerMask::GetMask("posui");
    const std::vector<std::string> expected{"C", "A", "Trigger", "Ball"};
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(), 4.0f, notPosui)), expected);
    // Stepping must not reorder the answer, so the same query is repeated afterwards.
    Step(3);
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(), 4.0f, notPosui)), expected);
    // Without a mask the object on the other layer appears, in its place by creation between
    // Trigger and Ball.
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(), 4.0f)),
              (std::vector<std::string>{"C", "A", "Trigger", "Hidden", "Ball"}));
    // Exact shapes, not bounds: a sphere just off the box's corner misses it.
    EXPECT_TRUE(Physics::OverlapSphere({3.5f + 0.6f, 0.5f + 0.6f, 0.5f + 0.6f}, 1.0f).empty());
}

TEST_F(Physics3D, RayStopsAtTheFirstColliderAndIgnoresOneContainingItsOrigin) {
    // Spans -2 to 2 on each axis, so a ray from the origin starts at its very centre.
    Box("House", {0, 0, 0}, {4, 4, 4});
    Box("Wall", {5, 0, 0}, {1, 4, 4});
    Box("Unit", {8, 0, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));  // starts inside the house
    EXPECT_EQ(hit.collider->gameObject()->name, "Wall");
    // The wall is 1 thick around x = 5, so its front face is at 4.5, with a normal pointing back
    // at the ray.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
    // From outside the same house does stop the ray: 10 units to the centre less its half size of
    // 2 gives 8.
    ASSERT_TRUE(Physics::Raycast({-10, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.gameObject()->name, "House");
    EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);
    // The optional last argument limits the length: 4.4 falls just short of the face at 4.5.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 4.4f));  // the wall is beyond the reach
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));         // no direction, no hit
    // The list form applies the same rule about the origin, so the house is missing and two hits
    // remain.
    auto all = Physics::RaycastAll({0, 0, 0}, {1, 0, 0});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject()->name, "Wall");
    EXPECT_EQ(all[1].gameObject()->name, "Unit");
    // The mask skips the wall's layer.
    engine->scene()->FindObject("Wall")->layer = LayerMask::NameToLayer("posui");
    // The layer was changed on a live object and no step follows, so the query has to use the
    // current layer. With the wall skipped, the unit's face at 7.5 is next.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, Physics::Infinity, ~LayerMask::GetMask("posui")));
    EXPECT_EQ(hit.gameObject()->name, "Unit");
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
}

TEST_F(Physics3D, EveryShapeIgnoresARayFromInsideAndIsStruckFromOutside) {
    struct Case {
        const char* name;
        // Adds the collider to an object that already stands at the origin, so the table can mix
        // shapes with different setup.
        std::function<Collider*(GameObject*)> make;
        float entry;  // distance from x = -10 to the surface
    };
    // The entry is 10 less the shape's reach along x: 1 for the box, 1.5 for the sphere, 2 for the
    // capsule (half its height of 4, rounded ends included) and 1 for both cubes made from a mesh.
    const std::vector<Case> cases{
        {"box", [](GameObject* g) { auto* c = g->AddComponent<BoxCollider>(); c->size = {2, 2, 2}; return c; }, 9.0f},
        {"sphere", [](GameObject* g) { auto* c = g->AddComponent<SphereCollider>(); c->radius = 1.5f; return c; }, 8.5f},
        {"capsule", [](GameObject* g) {
             auto* c = g->AddComponent<CapsuleCollider>();
             c->radius = 0.5f;
             c->height = 4.0f;
             c->direction = 0;  // along x: the ray meets the rounded end
             return c;
         }, 8.0f},
        {"convex", [](GameObject* g) {
             auto* c = g->AddComponent<MeshCollider>();
             c->convex = true;
             c->SetMesh(CubeMesh(1.0f));
             return c;
         }, 9.0f},
        {"mesh", [](GameObject* g) {
             // Left non-convex, so the shape is the triangles themselves. A ray leaving from the
             // centre meets the face at x = 1 from behind, and that must not count as a hit.
             auto* c = g->AddComponent<MeshCollider>();
             c->SetMesh(CubeMesh(1.0f));
             return c;
         }, 9.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject* g = Make(k.name, Vector3());
        k.make(g);
        // Gives the ray from inside something to find: reaching it proves that the shape around
        // the origin was passed over, not that the query failed.
        Box("Beyond", {6, 0, 0}, {1, 1, 1});
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({-10, 0, 0}, {1, 0, 0}, hit));
        EXPECT_EQ(hit.gameObject(), g);
        EXPECT_NEAR(hit.distance, k.entry, 2e-3f);
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
        EXPECT_EQ(hit.gameObject()->name, "Beyond");
        // The cases share one scene, so both objects have to go at once; a leftover shape at the
        // origin would be struck by the next case's first ray.
        DestroyImmediate(g);
        DestroyImmediate(engine->scene()->FindObject("Beyond"));
    }
}

TEST_F(Physics3D, ClosestPointIsThePointItselfInsideAndOnTheSurfaceOutside) {
    auto* box = Box("Box", {0, 0, 0}, {2, 2, 2});
    // After a 45 degree turn about y an edge of the box lies on the x axis, half a diagonal from
    // the centre: sqrt(1 + 1), about 1.414.
    box->transform()->SetEulerAngles({0, 45, 0});
    auto* sphere = Make("Sphere", {10, 0, 0})->AddComponent<SphereCollider>();
    // The sphere and capsule keep their default sizes; the expected points below rest on a radius
    // of 0.5 for both and a capsule height of 2.
    auto* capsule = Make("Capsule", {20, 0, 0})->AddComponent<CapsuleCollider>();
    auto* hull = Make("Hull", {30, 0, 0})->AddComponent<MeshCollider>();
    hull->convex = true;
    hull->SetMesh(CubeMesh(1.0f));
    struct Case {
        Collider* c;
        Vector3 p, expected;
    };
    const float r2 = std::sqrt(2.0f);
    // A point inside comes back unchanged; one outside lands on the surface. For the capsule, (23,
    // 0.2, 0) meets the straight side, so y stays 0.2 and x becomes 20.5. For the hull, (33, 3, 3)
    // is beyond three faces and ends at the corner (31, 1, 1).
    const std::vector<Case> cases{
        {box, {0.2f, 0.3f, -0.1f}, {0.2f, 0.3f, -0.1f}},
        {box, {5, 0, 0}, {r2, 0, 0}},           // the rotated box's corner points along x
        {box, {0, 7, 0}, {0, 1, 0}},
        {sphere, {10.1f, 0, 0}, {10.1f, 0, 0}},
        {sphere, {10, 4, 0}, {10, 0.5f, 0}},
        {capsule, {20, 3, 0}, {20, 1, 0}},      // the top of a 2-high capsule
        {capsule, {23, 0.2f, 0}, {20.5f, 0.2f, 0}},
        {hull, {30.5f, 0.5f, 0}, {30.5f, 0.5f, 0}},
        {hull, {33, 0.5f, 0}, {31, 0.5f, 0}},
        {hull, {33, 3, 3}, {31, 1, 1}},
    };
    for (const Case& k : cases) {
        const Vector3 q = k.c->ClosestPoint(k.p);
        EXPECT_NEAR(q.x, k.expected.x, 1e-4f) << k.c->gameObject()->name;
        EXPECT_NEAR(q.y, k.expected.y, 1e-4f) << k.c->gameObject()->name;
        EXPECT_NEAR(q.z, k.expected.z, 1e-4f) << k.c->gameObject()->name;
    }
    // Bounds stay aligned with the world axes, so the turned box widens them to about 1.414 in x
    // and z while the height is untouched.
    const Bounds b = box->bounds();
    EXPECT_NEAR(b.extents.x, r2, 1e-5f);
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-5f);
    EXPECT_NEAR(b.extents.z, r2, 1e-5f);
}

TEST_F(Physics3D, QueriesFollowTransformsMovedByCodeAndNestedScale) {
    auto* box = Box("Box", {0, 0, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, hit));
    // Moving the transform directly must be enough: the old place is empty and the new one
    // occupied before any step has run.
    box->transform()->SetPosition({0, 10, 0});
    EXPECT_FALSE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, hit));  // same frame, no step in between
    ASSERT_TRUE(Physics::Raycast({-5, 10, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // A parent's scale and turn reach the child's shape.
    GameObject* parent = Make("Parent", {0, 20, 0});
    parent->transform()->SetLocalScale({3, 3, 3});
    // With false the box keeps its local values, so the parent's scale of 3 makes it 3 wide in the
    // world. Its face is then at x = -1.5, and 5 - 1.5 gives the 3.5 expected below.
    box->transform()->SetParent(parent->transform(), false);
    // Clears the local y of 10 left from the earlier move, which the scaled parent would turn into
    // an offset of 30.
    box->transform()->SetLocalPosition({0, 0, 0});
    ASSERT_TRUE(Physics::Raycast({-5, 20, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
}

TEST_F(Physics3D, SphereCastCollectsEveryHitIncludingThoseOverlappingAtTheStart) {
    Box("Start", {0, 0, 0}, {1, 1, 1});
    Box("Near", {5, 0, 0}, {1, 1, 1});
    // Spans y from 0.7 to 1.7, while the sphere of radius 1 sweeps up to y = 1. Contact comes when
    // its centre reaches x of about 8.79, that is 9.5 - sqrt(1 - 0.49).
    Box("Side", {10, 1.2f, 0}, {1, 1, 1});  // grazed by the sphere, not by its centre line
    // Starts at y = 4.5, out of the sphere's path.
    Box("Off", {10, 5, 0}, {1, 1, 1});
    auto hits = Physics::SphereCastAll({0, 0, 0}, 1.0f, {1, 0, 0});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject()->name, "Start");
    // A shape already overlapped has no entry point, so it reports distance 0 and a normal
    // straight against the cast direction.
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].normal, Vector3(-1, 0, 0));
    EXPECT_EQ(hits[1].gameObject()->name, "Near");
    // The distance is how far the centre travels: the face is at 4.5, less the radius of 1. The
    // tolerance is wider than for rays.
    EXPECT_NEAR(hits[1].distance, 3.5f, 0.05f);
    EXPECT_EQ(hits[2].gameObject()->name, "Side");
}

// ---- triggers ----

class Triggers : public Physics3D {
protected:
    // The log belongs to the collider's object, so the returned pointer is good only while that
    // object lives.
    TriggerLog* Probe(Collider* c) { return c->gameObject()->AddComponent<TriggerLog>(); }
};

TEST_F(Triggers, TwoStaticCollidersNeverTrigger) {
    // The two boxes overlap completely and neither object has a Rigidbody, which is the one thing
    // that keeps them silent.
    auto* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* rock = Box("Rock", {0, 0, 0}, {1, 1, 1});
    auto* zl = Probe(zone);
    auto* rl = Probe(rock);
    Step(5);
    EXPECT_TRUE(zl->events.empty());
    EXPECT_TRUE(rl->events.empty());
}

TEST_F(Triggers, KinematicBodyMovedByItsTransformEntersStaysAndExits) {
    auto* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* mine = Probe(zone);
    auto* second = zone->gameObject()->AddComponent<TriggerLog>();  // every component of the object hears
    auto* unit = Box("Body", {-10, 0, 0}, {1, 1, 1});
    // A body on one side is enough to make the pair report, even a kinematic one that the
    // simulation does not move.
    unit->gameObject()->AddComponent<Rigidbody>()->isKinematic = true;
    auto* ul = Probe(unit);
    // Two steps out of contact first, so the enter below is known to come from the move.
    Step(2);
    EXPECT_TRUE(mine->events.empty());
    unit->transform()->SetPosition({0, 0, 0});
    // The first step in contact reports enter alone; stay begins with the step after it.
    Step(1);
    EXPECT_EQ(mine->events, (std::vector<std::string>{"enter Body"}));
    EXPECT_EQ(second->events, mine->events);
    EXPECT_EQ(ul->events, (std::vector<std::string>{"enter Zone"}));
    // Two more steps in contact give two stays.
    Step(2);
    EXPECT_EQ(mine->count("stay Body"), 2);
    unit->transform()->SetPosition({10, 0, 0});
    Step(1);
    // The step that finds them apart ends the sequence with exit, and enter and exit have come
    // once in total.
    EXPECT_EQ(mine->events.back(), "exit Body");
    EXPECT_EQ(mine->count("enter Body"), 1);
    EXPECT_EQ(mine->count("exit Body"), 1);
}

TEST_F(Triggers, DynamicBodyFallingThroughATriggerAndTheTimeScaleGate) {
    // Only 1 thick. A ball of radius 0.5 touches it from y = 1 down to y = -1, so its fall crosses
    // the zone from side to side.
    auto* zone = Box("Zone", {0, 0, 0}, {6, 1, 6}, true);
    auto* zl = Probe(zone);
    auto* ball = Make("Ball", {0, 3, 0})->AddComponent<SphereCollider>();
    ball->gameObject()->AddComponent<Rigidbody>();
    Time::SetTimeScale(0.0f);
    // Frames go on but the scaled time does not advance, so a ball in mid-air has to stay exactly
    // where it was.
    Step(50);
    EXPECT_TRUE(zl->events.empty());  // no steps while the time scale is 0
    EXPECT_NEAR(ball->transform()->position().y, 3.0f, 1e-6f);
    Time::SetTimeScale(1.0f);
    // Two seconds of fall. The trigger must not hold the ball up, and the time is ample to enter,
    // leave and pass y = -5.
    Step(100);
    EXPECT_EQ(zl->count("enter Ball"), 1);
    EXPECT_EQ(zl->count("exit Ball"), 1);
    EXPECT_LT(ball->transform()->position().y, -5.0f);
}

TEST_F(Triggers, DisablingOrDestroyingAColliderInsideSendsExitAndInactiveObjectsSendNothing) {
    auto* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* zl = Probe(zone);
    // Makes a kinematic box that already stands inside the zone, so its first step reports an
    // enter.
    auto makeUnit = [&](const std::string& name) {
        auto* u = Box(name, {0, 0, 0}, {1, 1, 1});
        u->gameObject()->AddComponent<Rigidbody>()->isKinematic = true;
        return u;
    };
    auto* a = makeUnit("A");
    auto* b = makeUnit("B");
    auto* c = makeUnit("C");
    auto* al = Probe(a);
    Step(1);
    // Added up because the order in which the three are reported is of no interest here.
    EXPECT_EQ(zl->count("enter A") + zl->count("enter B") + zl->count("enter C"), 3);
    a->SetEnabled(false);  // exit at once, to both sides
    EXPECT_EQ(zl->count("exit A"), 1);
    EXPECT_EQ(al->count("exit Zone"), 1);
    // The exit is sent during this call, while the collider's object can still be read: the log
    // takes its name from it.
    DestroyImmediate(b->gameObject());
    EXPECT_EQ(zl->count("exit B"), 1);
    c->gameObject()->SetActive(false);
    EXPECT_EQ(zl->count("exit C"), 1);
    // Earlier events are dropped so that the checks below see only what comes later.
    zl->events.clear();
    Step(3);
    EXPECT_TRUE(zl->events.empty());  // nothing from the disabled, the destroyed or the inactive
    a->SetEnabled(true);
    // Leaving is reported at once but entering waits for a step, and a collider switched back on
    // starts anew with enter, not stay.
    Step(1);
    EXPECT_EQ(zl->events, (std::vector<std::string>{"enter A"}));
}

TEST_F(Triggers, AHitBoxUnderAKinematicRootTellsTheRootToo) {
    auto* mine = Box("Mine", {0, 0, 0}, {2, 2, 2}, true);
    auto* ml = Probe(mine);
    GameObject* unit = Make("Unit", {-10, 0, 0});
    // The root has the body and no collider; the child below has the collider and no body. The
    // contact must be traced from one to the other.
    unit->AddComponent<Rigidbody>()->isKinematic = true;
    auto* rootLog = unit->AddComponent<TriggerLog>();
    GameObject* body = Make("Body", {-10, 0, 0}, unit->transform());
    body->AddComponent<BoxCollider>();
    auto* bodyLog = body->AddComponent<TriggerLog>();
    Step(1);
    unit->transform()->SetPosition({0, 0, 0});  // the unit moves; its hit box rides along
    Step(1);
    // The zone is told of the collider that touched it, the child, and just once although two
    // objects on the other side are informed.
    EXPECT_EQ(ml->events, (std::vector<std::string>{"enter Body"}));
    EXPECT_EQ(bodyLog->events, (std::vector<std::string>{"enter Mine"}));
    EXPECT_EQ(rootLog->events, (std::vector<std::string>{"enter Mine"}));
}

// ---- simulation ----

TEST_F(Physics3D, BodyFallsOntoABoxAndRests) {
    // Centred half its height below zero so that its top face is at y = 0; resting heights can
    // then be read off directly.
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* crate = Box("Crate", {0, 4, 0}, {1, 1, 1});
    auto* rb = crate->gameObject()->AddComponent<Rigidbody>();
    rb->mass = 2.0f;
    // 0.2 s, short enough for the crate still to be falling freely. Its mass does not matter to
    // that speed.
    Step(10);
    EXPECT_LT(rb->velocity().y, -1.0f);
    Step(200);
    // At rest the centre is half the crate's height above the ground. The near-zero speed and
    // upright axis rule out a crate caught in passing or toppled.
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
    EXPECT_LT(rb->velocity().magnitude(), 0.05f);
    const Vector3 up = crate->transform()->up();
    EXPECT_GT(up.y, 0.999f);
}

TEST_F(Physics3D, ImpulseKinematicToggleAndNestedWriteBack) {
    GameObject* holder = Make("Holder", {5, 0, 0});
    GameObject* g = Make("Piece", {5, 0, 0}, holder->transform());
    g->AddComponent<SphereCollider>();
    auto* rb = g->AddComponent<Rigidbody>();
    rb->mass = 2.0f;
    rb->useGravity = false;
    rb->AddForce({4, 0, 0}, ForceMode::Impulse);
    // An impulse changes velocity by impulse over mass, 4 / 2 = 2, and is readable before any
    // step.
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-5f);
    Step(50);  // 1 s at 2 units per second, written into a nested transform in world space
    // 5 + 2 * 1 = 7 in world space; with the holder at 5 the local x has to be 2, so a pose
    // written back as if it were local would fail one of these checks.
    EXPECT_NEAR(g->transform()->position().x, 7.0f, 1e-3f);
    EXPECT_NEAR(g->transform()->localPosition().x, 2.0f, 1e-3f);
    rb->isKinematic = true;
    Step(10);
    EXPECT_NEAR(g->transform()->position().x, 7.0f, 1e-3f);
    // Becoming kinematic drops the velocity instead of saving it for later.
    EXPECT_EQ(rb->velocity(), Vector3());
    rb->isKinematic = false;
    rb->useGravity = true;
    Step(5);
    // Had the old speed of 2 come back, five steps would have moved x by 0.2.
    EXPECT_NEAR(g->transform()->position().x, 7.0f, 1e-3f);  // keeps its pose, starts to fall
    EXPECT_LT(g->transform()->position().y, 0.0f);
}

TEST_F(Physics3D, FragmentMadeAtRunTimeGetsItsHullImpulseAndLayer) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* piece = Make("Piece", {0, 2, 0});
    // Turns local z onto world x, so a push left in local space would show up on the wrong axis.
    piece->transform()->SetEulerAngles({0, 90, 0});
    // As the cutter does it: the collider first, its fields after, then the body and its push.
    auto* hull = piece->AddComponent<MeshCollider>();
    hull->SetMesh(CubeMesh(0.25f));
    // The hull flag, trigger flag and layer change after the mesh is set, and the collider has to
    // follow them.
    hull->convex = true;
    hull->isTrigger = true;
    piece->layer = LayerMask::NameToLayer("posui");
    auto* rb = piece->AddComponent<Rigidbody>();
    const Vector3 local(0, 0, 1);
    rb->AddForce(piece->transform()->rotation() * local * 3.0f, ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-5f);  // mass 1, the local push turned into world space
    // The same small sphere inside the piece is tried without and with its layer, which shows that
    // the late layer change took effect. The ground is too far below to be counted.
    EXPECT_TRUE(Physics::OverlapSphere({0, 2, 0}, 0.1f, ~LayerMask::GetMask("posui")).empty());
    EXPECT_EQ(Physics::OverlapSphere({0, 2, 0}, 0.1f).size(), 1u);
    Step(100);
    EXPECT_LT(piece->transform()->position().y, -5.0f);  // a trigger body falls through the ground
    // The delay is in seconds: 0.1 s is five steps, so ten leave a margin before the components
    // are expected to be gone.
    Destroy(rb, 0.1f);
    Destroy(hull, 0.1f);
    Step(10);
    EXPECT_EQ(piece->GetComponent<Rigidbody>(), nullptr);
    // Removing the components must also remove what they had in the physics world.
    EXPECT_EQ(engine->module<PhysicsWorld>()->objectCount(), 1);  // the ground alone
}

TEST_F(Physics3D, RagdollSettlesAndAClearedHingeReleasesItsBody) {
    Box("Ground", {0, -0.5f, 0}, {30, 1, 30});
    // A nested chain: pelvis, spine, head and two legs, each a capsule body jointed to its parent bone.
    struct Bone {
        const char* name;
        // Index into the list, -1 for the root. A parent has to come before its children, because
        // the loop looks it up among objects already made.
        int parent;
        Vector3 pos;
        float anchorY;  // the joint's point, towards the parent bone
    };
    const std::vector<Bone> bones{{"Pelvis", -1, {0, 3, 0}, 0},
                                  {"Spine", 0, {0, 3.8f, 0}, -0.4f},
                                  {"Head", 1, {0, 4.6f, 0}, -0.4f},
                                  {"LegL", 0, {-0.3f, 2.2f, 0}, 0.4f},
                                  {"LegR", 0, {0.3f, 2.2f, 0}, 0.4f}};
    std::vector<GameObject*> objs;
    std::vector<Rigidbody*> bodies;
    for (const Bone& b : bones) {
        // The position is given in world space although the bone is nested.
        GameObject* g = Make(b.name, b.pos, b.parent < 0 ? nullptr : objs[static_cast<size_t>(b.parent)]->transform());
        auto* cap = g->AddComponent<CapsuleCollider>();
        cap->radius = 0.15f;
        cap->height = 0.7f;
        auto* rb = g->AddComponent<Rigidbody>();
        rb->isKinematic = true;  // authored like a unit's ragdoll: kinematic until death
        objs.push_back(g);
        bodies.push_back(rb);
        if (b.parent >= 0) {
            auto* j = g->AddComponent<CharacterJoint>();
            j->connectedBody = bodies[static_cast<size_t>(b.parent)];
            // The anchor is local to the bone and sits halfway to its parent: the spine at 3.8
            // with -0.4 gives 3.4, midway to the pelvis at 3.
            j->anchor = {0, b.anchorY, 0};
            j->axis = {0, 1, 0};
            j->swingAxis = {1, 0, 0};
        }
    }
    // A second tie from head to pelvis, beside the head's joint to the spine, so that one joint
    // can be released while the chain stays whole.
    auto* hinge = objs[2]->AddComponent<HingeJoint>();
    hinge->connectedBody = bodies[0];
    PhysicsWorld* world = engine->module<PhysicsWorld>();
    Step(2);
    EXPECT_EQ(world->constraintCount(), 0);  // joints between kinematic bodies do nothing
    // Set on the existing bodies, so the joints have to come alive without being added again.
    for (Rigidbody* rb : bodies) rb->isKinematic = false;
    bodies[0]->AddForce({0, 2, 1}, ForceMode::Impulse);
    Step(1);
    // Four joints between neighbouring bones plus the hinge.
    EXPECT_EQ(world->constraintCount(), 5);
    // An empty connected body removes this joint at the next step and leaves the other four.
    hinge->connectedBody = nullptr;
    Step(1);
    EXPECT_EQ(world->constraintCount(), 4);
    // Eight seconds for the fall and the settling; the checks below then want finite, slow bones
    // lying just above the ground.
    Step(400);
    for (size_t i = 0; i < objs.size(); ++i) {
        SCOPED_TRACE(bones[i].name);
        const Vector3 p = objs[i]->transform()->position();
        ASSERT_TRUE(Finite(p));
        EXPECT_GT(p.y, 0.0f);
        EXPECT_LT(p.y, 1.0f);
        EXPECT_LT(bodies[i]->velocity().magnitude(), 0.1f);
    }
    // Jointed bones stay together: the leg's joint point is where it was on the pelvis.
    const Vector3 onLeg = objs[3]->transform()->TransformPoint({0, 0.4f, 0});
    // The same point seen from the pelvis: the left leg started at (-0.3, 2.2) with its joint 0.4
    // higher, at 2.6, which is 0.4 below the pelvis at 3.
    const Vector3 onPelvis = objs[0]->transform()->TransformPoint({-0.3f, -0.4f, 0});
    EXPECT_LT(Vector3::Distance(onLeg, onPelvis), 0.05f);
}

TEST_F(Physics3D, ARagdollAuthoredInAFileIsBuiltWithItsFieldsAndJoints) {
    // The bones are siblings under Doll, not nested in one another, and their joints name the
    // connected body by its path in the scene. The spine's anchor puts the joint at 2.7 - 0.35 =
    // 2.35, halfway down to the pelvis at 2.
    dir.Write("Scenes/Doll.json", R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"name": "Doll", "position": [0, 2, 0], "children": [
            {"name": "Pelvis", "components": [
                {"type": "CapsuleCollider", "radius": 0.2, "height": 0.6, "direction": 1},
                {"type": "Rigidbody", "mass": 3, "isKinematic": true}]},
            {"name": "Spine", "position": [0, 0.7, 0], "components": [
                {"type": "SphereCollider", "radius": 0.25},
                {"type": "Rigidbody", "mass": 2, "isKinematic": true},
                {"type": "CharacterJoint", "connectedBody": "Doll/Pelvis", "anchor": [0, -0.35, 0],
                 "axis": [0, 1, 0], "swingAxis": [1, 0, 0], "lowTwistLimit": -10, "highTwistLimit": 10,
                 "swing1Limit": 30, "swing2Limit": 30}]},
            {"name": "Jaw", "position": [0, 1.1, 0.2], "components": [
                {"type": "BoxCollider", "size": [0.2, 0.1, 0.2], "isTrigger": false},
                {"type": "Rigidbody", "isKinematic": true},
                {"type": "HingeJoint", "connectedBody": "Doll/Spine", "axis": [1, 0, 0], "useLimits": true,
                 "minLimit": -20, "maxLimit": 5}]}
        ]}
    ]})");
    ASSERT_TRUE(engine->LoadSceneNow("Doll"));
    GameObject* spine = engine->scene()->FindObject("Spine");
    ASSERT_NE(spine, nullptr);
    auto* joint = spine->GetComponent<CharacterJoint>();
    ASSERT_NE(joint, nullptr);
    // The path in the file has to end up as the very Rigidbody of the loaded pelvis.
    EXPECT_EQ(joint->connectedBody.get(), engine->scene()->FindObject("Pelvis")->GetComponent<Rigidbody>());
    EXPECT_EQ(joint->swing1Limit, 30.0f);
    EXPECT_EQ(spine->GetComponent<Rigidbody>()->mass, 2.0f);
    PhysicsWorld* world = engine->module<PhysicsWorld>();
    Step(1);
    EXPECT_EQ(world->constraintCount(), 0);
    // Releases the three bodies together; until then the joints read from the file are present but
    // build no constraint.
    for (Rigidbody* rb : engine->scene()->FindObject("Doll")->GetComponentsInChildren<Rigidbody>()) rb->isKinematic = false;
    Step(1);
    // One character joint and one hinge.
    EXPECT_EQ(world->constraintCount(), 2);
    Step(300);
    for (const char* name : {"Pelvis", "Spine", "Jaw"}) {
        const Vector3 p = engine->scene()->FindObject(name)->transform()->position();
        EXPECT_TRUE(Finite(p)) << name;
        EXPECT_GT(p.y, 0.0f) << name;
        EXPECT_LT(p.y, 1.0f) << name;
    }
}

// ---- bad input ----

TEST_F(Physics3D, DegenerateInputIsLoggedOnceNamingTheObjectAndNeverCrashes) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        std::function<void(GameObject*)> make;
        // Whether a ray can strike the shape: bad input may still give a usable collider or may
        // keep it out of the world, but either way it is logged.
        bool inWorld;
    };
    // A zero or negative size still leaves something to hit, and so does a bad mass or force,
    // since the collider itself is sound. A NaN dimension, a hull without volume or an index out
    // of range leaves nothing.
    const std::vector<Case> cases{
        {"ZeroBox", [](GameObject* g) { g->AddComponent<BoxCollider>()->size = Vector3(); }, true},
        {"NegativeBox", [](GameObject* g) { g->AddComponent<BoxCollider>()->size = {-1, 1, 1}; }, true},
        {"NanBox", [nan](GameObject* g) { g->AddComponent<BoxCollider>()->size = {nan, 1, 1}; }, false},
        {"NanSphere", [nan](GameObject* g) { g->AddComponent<SphereCollider>()->radius = nan; }, false},
        {"ZeroCapsule", [](GameObject* g) {
             auto* c = g->AddComponent<CapsuleCollider>();
             c->radius = 0.0f;
             c->height = 0.0f;
         }, true},
        {"FlatScale", [](GameObject* g) {
             g->transform()->SetLocalScale({1, 0, 1});
             g->AddComponent<BoxCollider>();
         }, true},
        {"ThreePoints", [](GameObject* g) {
             auto m = std::make_shared<Mesh>();
             // Four vertices but three different points, the last repeating the second, so no
             // solid hull can be made.
             m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
             m->triangles = {0, 1, 2};
             auto* c = g->AddComponent<MeshCollider>();
             c->convex = true;
             c->SetMesh(m);
         }, false},
        {"BadIndex", [](GameObject* g) {
             auto m = CubeMesh(1.0f);
             // The cube has 8 vertices, so index 99 points past the end of the list.
             m->triangles.push_back(99);
             m->triangles.push_back(0);
             m->triangles.push_back(1);
             g->AddComponent<MeshCollider>()->SetMesh(m);
         }, false},
        {"MasslessBody", [](GameObject* g) {
             g->AddComponent<SphereCollider>();
             g->AddComponent<Rigidbody>()->mass = 0.0f;
         }, true},
        {"NanForce", [nan](GameObject* g) {
             g->AddComponent<SphereCollider>();
             g->AddComponent<Rigidbody>()->AddForce({nan, 0, 0}, ForceMode::Impulse);
         }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Renewed for each case, so the count below covers this object alone.
        LogCapture log;
        GameObject* g = Make(k.name, {0, 2, 0});
        k.make(g);
        RaycastHit hit;
        // The ray passes through the object's centre before any step has moved it, and the
        // ground's top at y = 0 is out of its way.
        const bool struck = Physics::Raycast({-10, 2, 0}, {1, 0, 0}, hit) && hit.gameObject() == g;
        EXPECT_EQ(struck, k.inWorld);
        Step(20);
        // Counted after 20 steps: one line, with the name in quotes, means the problem was
        // reported and not repeated frame after frame.
        EXPECT_EQ(log.count(std::string("\"") + k.name + "\""), 1) << (log.lines().empty() ? "" : log.lines()[0]);
        EXPECT_TRUE(Finite(g->transform()->position()));
        if (auto* rb = g->GetComponent<Rigidbody>()) {
            EXPECT_TRUE(Finite(rb->velocity()));
        }
        // The next case uses the same spot, so this object must be gone before its ray is cast.
        DestroyImmediate(g);
    }
}

}  // namespace
