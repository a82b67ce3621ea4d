/*
 * Drives navigation from whole scenes down to single meshes. The fixture writes small scenes to a
 * temporary folder, loads one into an engine and steps it at 60 frames a second, recording where
 * the walker goes; its tests set destinations and then judge the recorded path, the agent's state
 * or the log. The later tests work below that level: they bake NavData directly to check that
 * repeated bakes agree and that CutsAlike predicts whether a moved cut changes the mesh, and they
 * run two engines that differ in the initial crowd size to compare all walkers' positions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourTileCache.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/navigation/nav_builder.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_obstacle.h"
#include "platform/navigation/nav_world.h"
#include "platform/time.h"
#include "tests/platform/nav_levels.h"
#include "tests/support/temp_dir.h"

using namespace pf;

namespace {

// A 40 x 40 ground with its top at y = 0, a wall across x = 0 leaving gaps for z beyond +-15, and a walker.
const char* kWalledField = R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [40, 1, 40], "navWalkable": true, "terrain": true}]},
    {"name": "Wall", "position": [0, 1.5, 0],
     "components": [{"type": "BoxCollider", "size": [1, 3, 30], "navBlocker": true}]},
    {"name": "Gate", "position": [0, 1, 17.5],
     "components": [{"type": "NavMeshObstacle", "enabled": false, "carving": true, "size": [2, 2, 6]}]},
    {"name": "Walker", "position": [-10, 0, 0],
     "components": [{"type": "NavMeshAgent", "speed": 5, "acceleration": 20, "angularSpeed": 360}]}
]})";

// Holds one engine over a temporary asset folder. The object pointers belong to the loaded scene
// and are replaced by Load, while path keeps growing over successive RunUntil calls until a test
// clears it.
class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("build.json", R"({"scenes": ["Field", "Bare"]})");
        dir.Write("Scenes/Field.json", kWalledField);
        dir.Write("Scenes/Bare.json", R"({"objects": [
            {"name": "Rock", "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]},
            {"name": "Walker", "position": [0, 0.5, 0], "components": [{"type": "NavMeshAgent"}]}]})");
        EngineOptions o;
        o.assetsDir = dir.path();
        engine = std::make_unique<Engine>(o);
    }
    // Must run before walker or agent is used, and again after a scene change. A failed ASSERT
    // here returns from Load alone, not from the test that called it.
    void Load(const std::string& scene) {
        ASSERT_TRUE(engine->LoadSceneNow(scene));
        walker = engine->scene()->FindObject("Walker");
        ASSERT_NE(walker, nullptr);
        agent = walker->GetComponent<NavMeshAgent>();
    }
    // Frames of 1/60 s until done() or the time runs out; the walker's positions are kept.
    bool RunUntil(const std::function<bool()>& done, float seconds = 30.0f) {
        // The condition is tested after a step, so at least one frame runs. With a condition that
        // is never true this becomes a plain wait: 0.5 seconds gives 30 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            engine->Step(1.0f / 60.0f);
            path.push_back(walker->transform()->position());
            if (done()) return true;
        }
        return false;
    }
    // All three parts are needed: a request still waiting for its path must not pass for an
    // arrival, nor may a short remaining distance while the agent still follows a path.
    bool Arrived() const { return !agent->pathPending() && !agent->hasPath() && agent->remainingDistance() < 0.05f; }
    // Height is left out because the mesh surface may lie a few centimetres off the true ground;
    // tests check y separately with a tolerance of 0.06.
    float Horizontal(Vector3 a, Vector3 b) const { return std::hypot(a.x - b.x, a.z - b.z); }

    // Declared before the engine so that it is destroyed after it, and the asset folder outlives
    // its user.
    testing_support::TempDir dir;
    std::unique_ptr<Engine> engine;
    GameObject* walker = nullptr;
    NavMeshAgent* agent = nullptr;
    std::vector<Vector3> path;
};

TEST_F(Navigation, AgentWalksAroundABlockerAndStopsAtItsDestination) {
    Load("Field");
    ASSERT_TRUE(NavMesh::exists());
    const Vector3 goal(10, 0, 0);
    ASSERT_TRUE(agent->SetDestination(goal));
    // One frame lets the path be worked out before its length is read.
    engine->Step(1.0f / 60.0f);
    // Round the wall's end, not straight through: longer than the 20 units between.
    EXPECT_GT(agent->remainingDistance(), 30.0f);
    // The wall ends at z = 15 and is half a metre thick to each side; with half a metre of
    // clearance the corners lie near (-1, 15.5) and (1, 15.5). Two legs of about 17.9 and 2 units
    // between them make roughly 37.8.
    EXPECT_LT(agent->remainingDistance(), 40.0f);
    ASSERT_TRUE(RunUntil([&] { return Arrived(); }));
    const Vector3 end = walker->transform()->position();
    EXPECT_LT(Horizontal(end, goal), 0.05f);
    EXPECT_NEAR(end.y, 0.0f, 0.06f);
    EXPECT_EQ(agent->velocity(), Vector3());
    float reach = 0.0f;
    for (Vector3 p : path) {
        reach = std::max(reach, std::fabs(p.z));
        // Never through the wall, and half a metre clear of it.
        EXPECT_FALSE(std::fabs(p.x) < 0.9f && std::fabs(p.z) < 15.4f) << p.x << ", " << p.z;
    }
    // Proves that the walker really went round the end, so the check in the loop was not passed by
    // a path that never came near the wall.
    EXPECT_GT(reach, 15.0f);
    // It stays put once there.
    const Vector3 before = walker->transform()->position();
    RunUntil([] { return false; }, 0.5f);
    EXPECT_EQ(walker->transform()->position(), before);
}

TEST_F(Navigation, CarvingObstacleReroutesAWalkingAgent) {
    Load("Field");
    // From z = 8 the way round the north end is about 25 units and round the south end about 52,
    // so the first choice is clear.
    walker->transform()->SetPosition({-10, 0, 8});
    const Vector3 goal(10, 0, 8);
    ASSERT_TRUE(agent->SetDestination(goal));  // the near way is the north gap
    RunUntil([] { return false; }, 1.0f);
    EXPECT_GT(walker->transform()->position().z, 8.5f);
    // The gate covers z from 14.5 to 20.5 and so shuts the whole north gap, which runs from 15 to
    // the ground's edge at 20. The agent gets no new destination; its path has to change by
    // itself.
    engine->scene()->FindObject("Gate")->GetComponent<NavMeshObstacle>()->SetEnabled(true);
    ASSERT_TRUE(RunUntil([&] { return Arrived(); }, 40.0f));
    EXPECT_LT(Horizontal(walker->transform()->position(), goal), 0.05f);
    float south = 0.0f;
    for (Vector3 p : path) {
        south = std::min(south, p.z);
        // Checks the whole walk, including the second before the gate closed, when the walker was
        // still short of the gap.
        EXPECT_FALSE(std::fabs(p.x) < 1.0f && p.z > 14.0f) << "through the closed gap at " << p.z;
    }
    // The southern gap begins at z = -15, so getting this far south shows which way the detour
    // went.
    EXPECT_LT(south, -15.0f);
}

TEST_F(Navigation, SamplePositionChecksTheTrueDistance) {
    Load("Field");
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({5, 0, 5}, hit, 1.0f));
    EXPECT_NEAR(hit.position.x, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.position.y, 0.0f, 0.06f);
    EXPECT_LT(hit.distance, 0.06f);
    // Find the mesh's edge along +x, then test points just off it.
    ASSERT_TRUE(NavMesh::SamplePosition({30, 0, 5}, hit, 20.0f));
    const float edge = hit.position.x;
    // The ground ends at x = 20 and the mesh stops half a metre earlier, the agent's clearance.
    // The tolerance allows for the edge falling on the bake's cells, which is why the tests below
    // measure from the edge found.
    EXPECT_NEAR(edge, 19.5f, 0.35f);
    EXPECT_TRUE(NavMesh::SamplePosition({edge + 0.8f, 0, 5}, hit, 1.0f));
    EXPECT_FALSE(NavMesh::SamplePosition({edge + 1.2f, 0, 5}, hit, 1.0f));
    EXPECT_FALSE(hit.hit);
    // Inside Detour's search box but farther than 1: no hit.
    EXPECT_FALSE(NavMesh::SamplePosition({edge + 0.9f, 0.9f, 5}, hit, 1.0f));
    // The nearest mesh is about a metre off: half the wall's thickness plus the clearance.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.3f));  // inside the wall
}

TEST_F(Navigation, StoppingKeepsThePathAndReleasingResumes) {
    Load("Field");
    ASSERT_TRUE(agent->SetDestination({-10, 0, 10}));
    RunUntil([] { return false; }, 0.5f);
    EXPECT_GT(agent->velocity().magnitude(), 1.0f);
    agent->SetIsStopped(true);
    EXPECT_TRUE(agent->isStopped());
    // Read without a step in between, so stopping has to clear the velocity at once and not on the
    // next frame.
    EXPECT_EQ(agent->velocity(), Vector3());
    const Vector3 held = walker->transform()->position();
    RunUntil([] { return false; }, 1.0f);
    EXPECT_LT(Horizontal(walker->transform()->position(), held), 1e-3f);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->velocity(), Vector3());
    // No new SetDestination follows: the arrival below depends on the path kept while stopped.
    agent->SetIsStopped(false);
    ASSERT_TRUE(RunUntil([&] { return Arrived(); }));
    EXPECT_LT(Horizontal(walker->transform()->position(), {-10, 0, 10}), 0.05f);
}

TEST_F(Navigation, AutoBrakingOffKeepsFullSpeedToTheDestination) {
    for (bool braking : {true, false}) {
        SCOPED_TRACE(braking ? "braking" : "not braking");
        // Loading again gives a new agent in its starting place, so the flag must be set after
        // this and not before.
        Load("Field");
        agent->autoBraking = braking;
        const Vector3 goal(-10, 0, 10);
        ASSERT_TRUE(agent->SetDestination(goal));
        // Negative means not measured yet, so the speed is taken once, on the first frame within
        // 0.2 of the goal. At full speed a frame covers about 0.083, too little to jump over that
        // circle.
        float nearSpeed = -1.0f;
        ASSERT_TRUE(RunUntil([&] {
            if (nearSpeed < 0.0f && Horizontal(walker->transform()->position(), goal) < 0.2f)
                nearSpeed = agent->velocity().magnitude();
            return Arrived();
        }));
        if (braking) EXPECT_LT(nearSpeed, 3.5f);  // about the square root of 2 x 20 x 0.2
        else EXPECT_GT(nearSpeed, 4.9f);
        path.clear();
    }
}

TEST_F(Navigation, TheAgentTurnsItsObjectOnlyWithUpdateRotation) {
    for (bool turns : {true, false}) {
        SCOPED_TRACE(turns ? "turning" : "not turning");
        Load("Field");
        agent->updateRotation = turns;
        // The start is a half turn away from the walking direction, so the two cases end at
        // opposite facings. At 360 degrees a second the turn needs half a second, and the walk
        // takes about two.
        walker->transform()->SetEulerAngles({0, 180, 0});  // facing -z; the walk goes +z
        ASSERT_TRUE(agent->SetDestination({-10, 0, 10}));
        ASSERT_TRUE(RunUntil([&] { return Arrived(); }));
        EXPECT_LT(Horizontal(walker->transform()->position(), {-10, 0, 10}), 0.05f) << "it walks either way";
        // The dot product is 1 when facing along +z and -1 when facing the other way.
        const float facing = Vector3::Dot(walker->transform()->forward(), {0, 0, 1});
        if (turns) EXPECT_GT(facing, 0.99f);
        else EXPECT_LT(facing, -0.999f);
        path.clear();
    }
}

TEST_F(Navigation, DestinationOffTheMeshSteersToTheNearestMeshPoint) {
    Load("Field");
    ASSERT_TRUE(agent->SetDestination({60, 0, 0}));
    // Arrival is possible although the goal stays some 40 units away, so the remaining distance
    // has to be measured to the reachable mesh point and not to the requested one.
    ASSERT_TRUE(RunUntil([&] { return Arrived(); }));
    const Vector3 end = walker->transform()->position();
    EXPECT_NEAR(end.x, 19.5f, 0.35f);
    EXPECT_NEAR(end.z, 0.0f, 0.5f);
}

TEST_F(Navigation, MovingTheTransformWarpsAndTheDestinationIsKept) {
    Load("Field");
    // Moved by code before the first frame (as a spawner does): the agent binds where it was put.
    walker->transform()->SetPosition({-10, 0, -8});
    engine->Step(1.0f / 60.0f);
    ASSERT_TRUE(agent->SetDestination({-10, 0, 8}));
    RunUntil([] { return false; }, 0.5f);
    // Mid-walk, a jump elsewhere: the walk goes on from there.
    walker->transform()->SetPosition({-5, 0, 0});
    engine->Step(1.0f / 60.0f);
    // The tolerance leaves room for the step just taken, in which the agent may walk up to 5/60,
    // about 0.083 units.
    EXPECT_LT(Horizontal(walker->transform()->position(), {-5, 0, 0}), 0.2f);
    ASSERT_TRUE(RunUntil([&] { return Arrived(); }));
    EXPECT_LT(Horizontal(walker->transform()->position(), {-10, 0, 8}), 0.05f);
    for (Vector3 p : path) EXPECT_GT(p.x, -10.5f);
    // An explicit warp moves the transform onto the mesh.
    EXPECT_TRUE(agent->Warp({3, 2, 3}));
    // The warp was asked for at y = 2; the transform must come down to the mesh instead of keeping
    // the given height.
    EXPECT_NEAR(walker->transform()->position().y, 0.0f, 0.06f);
    EXPECT_FALSE(agent->Warp({100, 0, 100}));
}

TEST_F(Navigation, ADisabledAgentIgnoresCallsAndReadsDefaults) {
    Load("Field");
    ASSERT_TRUE(agent->SetDestination({10, 0, 16}));
    RunUntil([] { return false; }, 0.5f);
    agent->SetEnabled(false);
    const Vector3 held = walker->transform()->position();
    // This goal is reachable and accepted again further down, so the refusal comes from the agent
    // being disabled.
    EXPECT_FALSE(agent->SetDestination({-10, 0, 10}));
    agent->SetIsStopped(true);
    // The stop request before it was dropped, not stored, so it cannot hold the agent back once
    // enabled again.
    EXPECT_FALSE(agent->isStopped());
    EXPECT_EQ(agent->velocity(), Vector3());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    EXPECT_FALSE(agent->hasPath());
    // The point lies in the open north gap, on the mesh, so position is no reason for the refusal.
    EXPECT_FALSE(agent->Warp({0, 0, 18}));
    agent->speed = 0.0f;  // fields stay writable
    RunUntil([] { return false; }, 1.0f);
    EXPECT_EQ(walker->transform()->position(), held);
    // Time scale is static and outlives this engine's scene, hence the reset to 1 at the end. The
    // agent is enabled and given a destination while frozen, so the wait can show that requests
    // are accepted without movement.
    Time::SetTimeScale(0.0f);
    agent->SetEnabled(true);
    agent->speed = 5.0f;
    ASSERT_TRUE(agent->SetDestination({-10, 0, 10}));
    RunUntil([] { return false; }, 1.0f);
    EXPECT_EQ(walker->transform()->position(), held);  // no movement while time is frozen
    Time::SetTimeScale(1.0f);
}

TEST_F(Navigation, AWalkableMeshColliderIsGroundToo) {
    // Written after the engine was created and not listed in build.json; LoadSceneNow still has to
    // find it. The object stands at y = 2 while its vertices are at 0, so the bake must apply the
    // transform, as the final height shows.
    dir.Write("Scenes/Mesh.json", R"({"objects": [
        {"name": "Ground", "position": [0, 2, 0], "components": [{"type": "MeshCollider", "navWalkable": true,
          "sharedMesh": {"vertices": [[-20, 0, -20], [20, 0, -20], [20, 0, 20], [-20, 0, 20]],
                         "triangles": [0, 2, 1, 0, 3, 2]}}]},
        {"name": "Walker", "position": [-10, 2, -10], "components": [{"type": "NavMeshAgent", "speed": 6}]}]})");
    Load("Mesh");
    ASSERT_TRUE(NavMesh::exists());
    ASSERT_TRUE(agent->SetDestination({12, 2, 9}));
    ASSERT_TRUE(RunUntil([&] { return Arrived(); }));
    EXPECT_LT(Horizontal(walker->transform()->position(), {12, 2, 9}), 0.05f);
    EXPECT_NEAR(walker->transform()->position().y, 2.0f, 0.06f);
}

TEST_F(Navigation, ASceneWithoutWalkableGroundHasNoMeshAndItsAgentsStayPut) {
    // Capturing begins before the load, so a line written while the scene loads is counted too.
    LogCapture log;
    Load("Bare");
    EXPECT_FALSE(NavMesh::exists());
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0.5f, 0}, hit, 5.0f));
    EXPECT_FALSE(agent->SetDestination({3, 0.5f, 0}));
    // A repeated request must not repeat the message: the count at the end stays at one for the
    // load, the queries and half a second of frames.
    EXPECT_FALSE(agent->SetDestination({4, 0.5f, 0}));
    RunUntil([] { return false; }, 0.5f);
    EXPECT_EQ(walker->transform()->position(), Vector3(0, 0.5f, 0));
    EXPECT_EQ(log.count("navigation mesh"), 1);
}

TEST_F(Navigation, AnAgentPlacedOffTheMeshStaysPutWithOneLineNamingIt) {
    Load("Field");
    struct Case {
        const char* why;
        Vector3 at;
    };
    // One place has no mesh near it in any direction; the other has mesh straight below, but 40
    // units down, which must not count as standing on it.
    const Case cases[] = {{"beside the ground", {60, 0, 60}}, {"high above it", {-10, 40, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GameObject* lost = GameObject::Create("Lost");
        lost->transform()->SetPosition(c.at);
        auto* a = lost->AddComponent<NavMeshAgent>();
        LogCapture log;
        EXPECT_FALSE(a->SetDestination({10, 0, 0}));
        EXPECT_FALSE(a->SetDestination({-10, 0, 0}));
        EXPECT_FALSE(a->isOnNavMesh());
        for (int i = 0; i < 30; ++i) engine->Step(1.0f / 60.0f);
        EXPECT_EQ(lost->transform()->position(), c.at);
        EXPECT_EQ(a->velocity(), Vector3());
        // Two refused requests and 30 frames have passed by now, yet the object is named once.
        EXPECT_EQ(log.count("\"Lost\""), 1);
        // Put back on the ground by code, it walks.
        lost->transform()->SetPosition({-10, 0, -5});
        // No frame runs between the move and this call, so SetDestination itself has to notice the
        // new place and bind the agent there.
        ASSERT_TRUE(a->SetDestination({-10, 0, 5}));
        for (int i = 0; i < 60; ++i) engine->Step(1.0f / 60.0f);
        const Vector3 p = lost->transform()->position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_GT(p.z, -4.0f);  // walking towards z = 5
        // Removed at once, so that the next case has a single object named "Lost" and no other
        // agent in the way.
        DestroyImmediate(lost);
    }
}

// The bake rasterises tiles on several threads: every run must give the same tiles, byte for byte.
TEST(NavigationBake, TheSameLevelGivesTheSameMeshEveryRun) {
    const NavInput input = testing_support::BlockerField(7);
    auto tiles = [&] {
        std::string error;
        auto data = NavData::Build(input, NavBuildSettings(), error);
        EXPECT_NE(data, nullptr) << error;
        // A failed bake yields an empty list here, which the size check on the first run then
        // catches.
        return data ? testing_support::TileBytes(*data) : std::vector<std::string>();
    };
    const auto first = tiles();
    ASSERT_GT(first.size(), 50u);  // 200 units of 64 cells of 0.3: an 11 x 11 grid of tiles
    for (int run = 0; run < 4; ++run) EXPECT_EQ(tiles(), first) << "run " << run;
}

// The mesh's polygons as built (their corners, neighbours, flags and areas), without the tile and link
// references a rebuild renumbers.
std::vector<float> PolygonsOf(const NavData& data) {
    // Flattens the mesh into one list that compares with ==. A tile gives its polygon count, then
    // for each polygon the flags, the area and, per corner, three coordinates and the neighbour
    // value. These integers have at most 16 bits apart from the count, so they survive the
    // conversion to float exactly.
    std::vector<float> out;
    const dtNavMesh* mesh = data.mesh();
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh->getTile(i);
        if (!t || !t->header) continue;
        out.push_back(static_cast<float>(t->header->polyCount));
        for (int p = 0; p < t->header->polyCount; ++p) {
            const dtPoly& poly = t->polys[p];
            out.push_back(poly.flags);
            out.push_back(poly.getArea());
            for (int v = 0; v < poly.vertCount; ++v) {
                // Corners are indices into the tile's vertex array, three floats apiece: index 4
                // means floats 12 to 14.
                out.insert(out.end(), &t->verts[poly.verts[v] * 3], &t->verts[poly.verts[v] * 3] + 3);
                out.push_back(poly.neis[v]);
            }
        }
    }
    return out;
}

// A wreck sinking into the ground moves its cut every frame; the tiles are rebuilt only when the cut changes.
// Each move is judged against the truth: the mesh of the cut made afresh at the new place.
TEST(NavigationCut, AMovedCutIsAlikeExactlyWhenAFreshCutGivesTheSameMesh) {
    NavInput input;
    const Vector3 quad[4] = {{-30, 0, -30}, {30, 0, -30}, {30, 0, 30}, {-30, 0, 30}};
    // Both triangles are wound so that their normals point up.
    for (int i : {0, 2, 1, 0, 3, 2}) input.walkable.push_back(quad[i]);
    std::string error;
    auto data = NavData::Build(input, NavBuildSettings(), error);
    ASSERT_NE(data, nullptr) << error;
    const auto uncut = PolygonsOf(*data);
    auto box = [](Vector3 c, float yaw = 0.0f) {
        NavCut cut;
        cut.center = c;
        cut.half = {2.0f, 1.5f, 2.0f};
        cut.yaw = yaw;
        return cut;
    };
    NavCut cylinder;
    cylinder.box = false;
    cylinder.center = {5, -1, 3};
    cylinder.radius = 2.0f;
    cylinder.height = 3.0f;
    // With a half height of 1.5 this box reaches from y = -0.6 to 2.4 and cuts the ground at 0.
    // Sunk to a centre of -2 it tops out at -0.5, and lifted to 3 it starts at 1.5; neither
    // touches the ground any more.
    const NavCut start = box({5, 0.9f, 3});
    struct Case {
        const char* what;
        NavCut next;
        NavCut from;
    } cases[] = {
        {"sunk a little", box({5, 0.84f, 3}), start},
        {"sunk by a metre", box({5, -0.1f, 3}), start},
        {"sunk below the ground", box({5, -2.0f, 3}), start},
        {"lifted above the ground", box({5, 3.0f, 3}), start},
        {"a hundredth of a cell aside", box({5.003f, 0.9f, 3}), start},
        {"two metres aside", box({7, 0.9f, 3}), start},
        {"turned", box({5, 0.9f, 3}, 0.6f), start},
        {"across a tile edge, sunk a little", box({8.4f, 0.84f, 3}), box({8.4f, 0.9f, 3})},
        {"across a tile edge, moved aside", box({9.4f, 0.9f, 3}), box({8.4f, 0.9f, 3})},
        {"a cylinder instead", cylinder, start},
        {"turned, sunk a little", box({5, 0.84f, 3}, 0.6f), box({5, 0.9f, 3}, 0.6f)},
        {"a cylinder sunk a little", [&] { NavCut c = cylinder; c.center.y -= 0.06f; return c; }(), cylinder},
    };
    int alike = 0, unlike = 0;
    for (const Case& c : cases) {
        unsigned int ref = 0;
        ASSERT_FALSE(dtStatusFailed(data->AddObstacle(c.from, ref)));
        data->UpdateObstacles();
        const auto before = PolygonsOf(*data);
        // The starting cut must leave a mark, or a comparison with the moved one would say
        // nothing.
        EXPECT_NE(before, uncut);
        // Asked while the old cut is still in place, since ref names it and is overwritten when
        // the new cut is added.
        const bool said = data->CutsAlike(ref, c.next);
        data->cache()->removeObstacle(ref);
        ASSERT_FALSE(dtStatusFailed(data->AddObstacle(c.next, ref)));
        data->UpdateObstacles();
        const bool truth = PolygonsOf(*data) == before;
        EXPECT_EQ(said, truth) << c.what;
        (truth ? alike : unlike)++;
        data->cache()->removeObstacle(ref);
        data->UpdateObstacles();
        // The next case needs the bare ground back; a leftover cut would spoil its comparison, so
        // a mismatch ends the test.
        ASSERT_EQ(PolygonsOf(*data), uncut) << c.what;
    }
    // The table holds both answers.
    EXPECT_GE(alike, 5);
    // Without these minimums a CutsAlike that gave one constant answer could pass on a one-sided
    // table.
    EXPECT_GE(unlike, 3);
}

// The crowd starts small and doubles as agents arrive; each growth hands every agent over whole, so agents
// joining one by one while others walk round the wall move exactly as in a crowd big enough from the start.
TEST(NavigationCrowd, GrowingTheCrowdLeavesEveryStepAsInABigCrowd) {
    testing_support::TempDir dir;
    dir.Write("build.json", R"({"scenes": ["Field"]})");
    dir.Write("Scenes/Field.json", kWalledField);
    auto walk = [&](int firstCrowd) {
        EngineOptions o;
        o.assetsDir = dir.path();
        Engine engine(o);
        // Set before the scene loads, ahead of the first agent's arrival.
        engine.module<NavWorld>()->firstCrowd = firstCrowd;
        EXPECT_TRUE(engine.LoadSceneNow("Field"));
        GameObject* first = engine.scene()->FindObject("Walker");
        std::vector<GameObject*> walkers;
        std::vector<Vector3> steps;
        for (int frame = 0; frame < 600; ++frame) {
            // A new walker every 8 frames, 40 in all, each sent past the wall.
            if (frame % 8 == 0 && walkers.size() < 40) {
                const float k = static_cast<float>(walkers.size());
                // Walkers start in five columns from x = -15 to -7, each 0.6 further along z than
                // the last. For k = 7 the start is (-11, -7.8) and the goal (12, 6.5). The order
                // of goals along z is the reverse of the starts, so the paths cross and the agents
                // have to avoid one another.
                GameObject* w = Instantiate(first, Vector3(-15.0f + std::fmod(k, 5.0f) * 2.0f, 0, -12.0f + k * 0.6f),
                                            Quaternion::identity());
                // Both branches step the engine exactly once, so the runs stay in step frame by
                // frame. Here the step comes before the destination is set, giving the new agent a
                // frame to join.
                engine.Step(1.0f / 60.0f);
                EXPECT_TRUE(w->GetComponent<NavMeshAgent>()->SetDestination({12.0f, 0, 10.0f - k * 0.5f}));
                walkers.push_back(w);
            } else {
                engine.Step(1.0f / 60.0f);
            }
            for (GameObject* w : walkers) steps.push_back(w->transform()->position());
        }
        return steps;
    };
    const auto big = walk(512);
    // Forty walkers and the scene's own make 41 agents, so doubling from 2 has to pass 4, 8, 16
    // and 32 to reach 64, while 512 has room from the start.
    const auto grown = walk(2);
    // The loop indexes both lists by the size of one, so their lengths must agree first. Positions
    // are then compared without tolerance, and the first difference ends the test.
    ASSERT_EQ(grown.size(), big.size());
    for (size_t i = 0; i < big.size(); ++i)
        ASSERT_TRUE(grown[i] == big[i]) << "step " << i << ": " << grown[i].x << ", " << grown[i].z << " against "
                                         << big[i].x << ", " << big[i].z;
}

}  // namespace
