#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <cmath>
#include <thread>

#include "battle/destruction/blow_part_up.h"
#include "battle/destruction/blow_up.h"
#include "battle/destruction/boom_ctr.h"
#include "battle/destruction/fragments.h"
#include "battle/destruction/test1.h"
#include "battle/slicing/fragment_objects.h"
#include "battle/slicing/task.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/random.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"
#include "tests/battle/level_fixture.h"
#include "tests/battle/slicing/mesh_shapes.h"
#include "tests/support/temp_dir.h"

using pf::Vector3;

namespace {

constexpr float kDt = 1.0f / 60;

// A scene of its own in a temp folder, stepped at 60 frames a second. Steps sleep a little so the cutter's
// workers finish well within the frames a test waits.
class PropScene {
public:
    explicit PropScene(const std::string& objects) {
        dir.Write("Prefabs/Fx.json", R"({"name": "Fx", "components": []})");
        dir.Write("Scenes/Props.json", R"({"objects": [)" + objects + "]}");
        pf::Random::InitState(11);
        pf::EngineOptions o;
        o.assetsDir = dir.path();
        engine = std::make_unique<pf::Engine>(o);
        EXPECT_TRUE(engine->LoadSceneNow("Props"));
    }
    void Step(int frames, bool wait = false) {
        for (int i = 0; i < frames; ++i) {
            engine->Step(kDt);
            if (wait && i < 20) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    pf::GameObject* Find(const std::string& name) const { return engine->scene()->FindObject(name, true); }
    std::vector<pf::GameObject*> Fragments() const {
        std::vector<pf::GameObject*> out;
        for (pf::GameObject* root : engine->scene()->GetRootGameObjects())
            for (auto* f : root->GetComponentsInChildren<destruction::Fragment>(true)) out.push_back(f->gameObject());
        return out;
    }

    testing_support::TempDir dir;
    std::unique_ptr<pf::Engine> engine;
};

// A closed, outward-wound mesh in its object's frame: volume and open edges.
double VolumeOf(const pf::GameObject* go, int* open) {
    const pf::Mesh* m = go->GetComponent<pf::MeshFilter>()->mesh();
    *open = shapes::OpenEdges(m->vertices, m->triangles);
    return shapes::SignedVolume(m->vertices, m->triangles);
}

}  // namespace

// The prop is cut at once and bursts 5 s after the start into closed fragments that fill the cube exactly,
// fly apart with bodies of their own, and are all gone 3 s later.
TEST(SlicingThreadedBlowUp, BurstsIntoClosedFragmentsThatAreGoneAfterTheirTimer) {
    PropScene s(R"({"name": "Prop", "position": [0, 5, 0], "components": [
        {"type": "BlowUp", "cuts": 3, "CutsModel": ["Prop/Crate"], "BlastForce": 4, "DestroyTime": 3}],
        "children": [{"name": "Crate", "scale": [2, 2, 2], "components": [
            {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer"}, {"type": "BoxCollider"}]}]})");
    pf::EventCapture events;
    const pf::Handle<pf::GameObject> crate(s.Find("Crate"));
    s.Step(299, true);
    ASSERT_TRUE(crate.alive()) << "whole until 5 s";
    EXPECT_TRUE(s.Fragments().empty());
    s.Step(2);
    EXPECT_FALSE(crate.alive());
    const std::vector<pf::GameObject*> frags = s.Fragments();
    // Three planes through one point give from 4 to 8 pieces of a cube.
    ASSERT_GE(frags.size(), 4u);
    ASSERT_LE(frags.size(), 8u);
    double volume = 0;
    for (pf::GameObject* f : frags) {
        int open = 0;
        volume += VolumeOf(f, &open);
        EXPECT_EQ(open, 0) << "a fragment is closed";
        EXPECT_EQ(f->GetComponents<pf::Collider>().size(), 1u) << "only its own collider";
        const auto* c = f->GetComponent<pf::MeshCollider>();
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->convex);
        EXPECT_FALSE(c->isTrigger);
        ASSERT_NE(f->GetComponent<pf::Rigidbody>(), nullptr);
        EXPECT_EQ(f->transform()->localScale(), Vector3(2, 2, 2));
    }
    EXPECT_NEAR(volume, 1.0, 1e-3) << "the unit cube's volume, in the fragments' own frame";
    ASSERT_EQ(events.count("fragments"), 1);
    EXPECT_EQ(events.of("fragments")[0]["count"], static_cast<int>(frags.size()));
    EXPECT_EQ(events.of("fragments")[0]["model"], "Crate");

    s.Step(30);
    int moved = 0;
    for (pf::GameObject* f : s.Fragments())
        if ((f->transform()->position() - Vector3{0, 5, 0}).magnitude() > 0.5f) ++moved;
    EXPECT_GE(moved, 1) << "the blast throws fragments off";
    s.Step(180);
    EXPECT_TRUE(s.Fragments().empty()) << "gone 3 s after the blast";
    EXPECT_EQ(events.count("fragmentGone"), static_cast<int>(frags.size()));
}

// A cut that yields nothing (an empty mesh) leaves the model whole, with one warning; a negative DestroyTime
// keeps the fragments of the other model for good.
TEST(SlicingThreadedBlowUp, NothingCutLeavesTheModelAndNegativeTimeKeepsFragments) {
    PropScene s(R"({"name": "Prop", "components": [
        {"type": "BlowUp", "CutsModel": ["Prop/Empty", "Prop/Crate"], "BlastForce": 1, "DestroyTime": -1}],
        "children": [{"name": "Empty", "position": [4, 0, 0], "components": [{"type": "MeshFilter", "mesh": "Cube"}]},
                     {"name": "Crate", "components": [{"type": "MeshFilter", "mesh": "Cube"}]}]})");
    s.Find("Empty")->GetComponent<pf::MeshFilter>()->SetMesh(std::make_shared<pf::Mesh>());
    const pf::Handle<pf::GameObject> empty(s.Find("Empty")), crate(s.Find("Crate"));
    pf::LogCapture log;
    s.Step(301, true);
    EXPECT_TRUE(empty.alive());
    EXPECT_FALSE(crate.alive());
    EXPECT_EQ(log.count("Empty"), 1);
    const size_t n = s.Fragments().size();
    EXPECT_GE(n, 3u);
    s.Step(600);
    EXPECT_EQ(s.Fragments().size(), n);
}

// A model whose cut is still running when the blast comes 5 s in stays whole, and stays whole for good.
TEST(SlicingThreadedBlowUp, ACutNotDoneAtTheBlastLeavesTheModelWholeForGood) {
    PropScene s(R"({"name": "Prop", "components": [{"type": "BlowUp", "CutsModel": ["Prop/Crate"]}],
        "children": [{"name": "Crate", "components": [{"type": "MeshFilter", "mesh": "Cube"}]}]})");
    s.Step(1);
    auto* blow = s.Find("Prop")->GetComponent<BlowUp>();
    ASSERT_EQ(blow->tasks.size(), 1u);
    // In place of the cut: one that never finishes (it is never handed to a worker).
    const pf::MeshFilter* crate = s.Find("Crate")->GetComponent<pf::MeshFilter>();
    blow->tasks[0] = std::make_shared<Slicing::Task>(crate->sharedMesh, Slicing::PlacementOf(*crate->transform()),
                                                     blow->plane, Vector3{});
    const pf::Handle<pf::GameObject> model(s.Find("Crate"));
    s.Step(static_cast<int>(10.0f / kDt));
    EXPECT_TRUE(model.alive());
    EXPECT_TRUE(s.Fragments().empty());
}

// Pieces take the model's place after 1 s as invisible triggers on "posui", merged into one shown mesh; a
// break-off around a point blows the pieces it finds off and merges the rest again.
TEST(SlicingThreadedBlowPartUp, PiecesMergeAndBreakOff) {
    PropScene s(R"({"name": "Wall", "components": [{"type": "BlowPartUp", "cuts": 3, "CutsModel": ["Wall/Bricks"],
        "BlastForce": 2, "DestroyTime": 2, "Range": 0.2}],
        "children": [{"name": "Bricks", "components": [{"type": "MeshFilter", "mesh": "Cube"},
            {"type": "MeshRenderer", "material": {"color": [0.6, 0.3, 0.2]}}]}]})");
    const pf::Handle<pf::GameObject> bricks(s.Find("Bricks"));
    s.Step(64, true);
    auto* b = s.Find("Wall")->GetComponent<BlowPartUp>();
    EXPECT_FALSE(bricks.alive());
    ASSERT_GE(b->qigeall.size(), 4u);
    ASSERT_EQ(b->hullall.size(), b->qigeall.size());
    int pieceVerts = 0;
    for (const auto& h : b->qigeall) {
        const pf::GameObject* piece = h.get();
        EXPECT_EQ(piece->layer, 6);
        EXPECT_FALSE(piece->GetComponent<pf::MeshRenderer>()->enabled());
        EXPECT_TRUE(piece->GetComponent<pf::MeshCollider>()->isTrigger);
        EXPECT_EQ(piece->transform()->parent(), s.Find("Wall")->transform());
        pieceVerts += piece->GetComponent<pf::MeshFilter>()->mesh()->vertexCount();
    }
    ASSERT_EQ(b->BathMesh.size(), 1u);
    const pf::GameObject* bath = b->BathMesh[0].get();
    EXPECT_TRUE(bath->GetComponent<pf::MeshRenderer>()->enabled());
    const pf::Mesh* merged = bath->GetComponent<pf::MeshFilter>()->mesh();
    EXPECT_EQ(merged->vertexCount(), pieceVerts);
    EXPECT_EQ(merged->normals.size(), merged->vertices.size());
    EXPECT_EQ(merged->uv.size(), merged->vertices.size());
    EXPECT_NEAR(shapes::SignedVolume(merged->vertices, merged->triangles), 1.0, 1e-3);

    // A corner of the cube: the pieces round it break off, the others stay.
    const size_t before = b->qigeall.size();
    b->Blast(s.Find("Wall")->transform(), Vector3{0.45f, 0.45f, 0.45f});
    EXPECT_TRUE(b->IsChek);
    s.Step(20, true);
    EXPECT_FALSE(b->IsChek);
    EXPECT_LT(b->qigeall.size(), before);
    EXPECT_EQ(b->hullall.size(), b->qigeall.size());
    int flying = 0;
    for (pf::GameObject* f : s.Fragments())
        if (f->layer == 6 && f->GetComponent<pf::Rigidbody>() && f->GetComponent<pf::MeshRenderer>()->enabled()) ++flying;
    EXPECT_GE(flying, 2);
    EXPECT_LT(bath->GetComponent<pf::MeshFilter>()->mesh()->vertexCount(), pieceVerts);
}

// Two markers: the first draw takes either, every later one marker 0 (the lists are one list); BoomNumber 1
// gives one explosion; no markers go straight to sinking.
TEST(BoomCtrScene, MarkerDrawsAndPhases) {
    PropScene s(R"({"name": "Wreck", "components": [{"type": "BoomCtr", "BoomPos": ["Wreck/A", "Wreck/B"],
                    "BoomEffect": "Prefabs/Fx"}], "children": [{"name": "A", "position": [1, 0, 0]},
                    {"name": "B", "position": [-1, 0, 0]}]},
                   {"name": "One", "position": [10, 0, 0], "components": [{"type": "BoomCtr", "BoomPos": ["One/A"],
                    "BoomNumber": 1, "BoomEffect": "Prefabs/Fx"}], "children": [{"name": "A"}]},
                   {"name": "Bare", "position": [20, 0, 0], "components": [{"type": "BoomCtr"}]})");
    s.Step(1);
    auto* w = s.Find("Wreck")->GetComponent<BoomCtr>();
    auto* one = s.Find("One")->GetComponent<BoomCtr>();
    auto* bare = s.Find("Bare")->GetComponent<BoomCtr>();
    EXPECT_EQ(w->posList, w->randomList);
    for (BoomCtr* b : {w, one, bare}) b->SetBoom();
    std::vector<pf::Handle<pf::GameObject>> seen;
    int at[2] = {0, 0}, first = -1;
    for (int f = 0; f < 200; ++f) {
        s.Step(1);
        if (f == 0) {
            EXPECT_TRUE(bare->IsStartRatate) << "no markers: sinking at once";
        }
        for (int m = 0; m < 2; ++m) {
            pf::Transform* marker = s.Find(m ? "B" : "A")->transform();
            for (int c = 0; c < marker->childCount(); ++c) {
                pf::GameObject* go = marker->GetChild(c)->gameObject();
                if (std::any_of(seen.begin(), seen.end(), [go](const auto& h) { return h.get() == go; })) continue;
                seen.emplace_back(go);
                ++at[m];
                if (first < 0) first = m;
                EXPECT_EQ(go->transform()->position(), marker->position());
            }
        }
    }
    EXPECT_EQ(at[0] + at[1], 5);
    EXPECT_GE(at[0], 4) << "after the first draw every draw is marker 0";
    EXPECT_TRUE(w->IsStartRatate);
    EXPECT_EQ(s.Find("One")->transform()->GetChild(0)->childCount(), 0) << "its one clone was gone after 1.5 s";
    EXPECT_TRUE(one->IsStartRatate);
    EXPECT_FLOAT_EQ(one->BoomNumber, 0);
}

class WreckLevel : public LevelFixture {};

// A tank's death: five explosions half a second apart, the first on the frame after its die animation ends,
// then it sinks at 0.2 per second toward 30 units down and tilts to pitch -14.
TEST_F(WreckLevel, ADeadTankExplodesFiveTimesThenSinks) {
    Load("Lv1", 1);
    EnemyControl* tank = unit("Tank_1");
    ASSERT_NE(tank, nullptr);
    ASSERT_NE(tank->GetComponent<BoomCtr>(), nullptr);
    pf::LogCapture log;
    tank->MakeDamage(100000, {}, {}, true);
    std::vector<int> blasts;  // frames of the explosions
    const float y0 = tank->transform()->position().y;
    float yAtFifth = 0;
    const int frames = 60 * 12;
    for (int f = 0; f < frames; ++f) {
        Step(1);
        const int n = log.count("BoomNumber ============");
        if (n > static_cast<int>(blasts.size())) {
            blasts.push_back(f);
            if (blasts.size() == 5) yAtFifth = tank->transform()->position().y;
        }
    }
    ASSERT_EQ(blasts.size(), 5u);
    for (size_t i = 1; i < blasts.size(); ++i) EXPECT_NEAR((blasts[i] - blasts[i - 1]) * kDt, 0.5f, 1.5f * kDt);
    EXPECT_NEAR(yAtFifth, y0, 1e-4f) << "no sinking while it explodes";
    const float sunk = y0 - tank->transform()->position().y;
    EXPECT_NEAR(sunk, 0.2f * (frames - 1 - blasts[4]) * kDt, 0.01f) << "0.2 units a second";
    Step(60 * 20);
    const float pitch = tank->transform()->eulerAngles().x;
    EXPECT_NEAR(pitch, 346.0f, 0.5f) << "tilted to -14";
}

// A tap on a crate cuts it by three planes through the point tapped; the fragments stay where they are,
// without colliders or bodies.
TEST(SlicingThreadedTest1, ATapCutsWhatItHits) {
    PropScene s(R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
                    "components": [{"type": "Camera"}]},
                   {"name": "Tester", "components": [{"type": "Test1"}]},
                   {"name": "Crate", "scale": [2, 2, 2], "components": [{"type": "MeshFilter", "mesh": "Cube"},
                    {"type": "MeshRenderer"}, {"type": "BoxCollider"}]})");
    s.Step(1);
    const pf::Handle<pf::GameObject> crate(s.Find("Crate"));
    const Vector3 at = pf::Camera::main()->WorldToScreenPoint({0.2f, 0.3f, 0});
    pf::Input::InjectPointerDown({at.x, at.y});
    s.Step(1);
    pf::Input::InjectPointerUp({at.x, at.y});
    s.Step(20, true);
    EXPECT_FALSE(crate.alive());
    const auto frags = s.Fragments();
    EXPECT_GE(frags.size(), 3u) << "three planes through the point struck on its face";
    EXPECT_LE(frags.size(), 8u);
    for (pf::GameObject* f : frags) {
        EXPECT_TRUE(f->GetComponents<pf::Collider>().empty());
        EXPECT_EQ(f->GetComponent<pf::Rigidbody>(), nullptr);
        EXPECT_EQ(f->transform()->position(), Vector3(0, 0, 0));
    }
    EXPECT_EQ(s.Find("Tester")->GetComponent<Test1>()->task, nullptr) << "forgotten once used";
}

// Every ground unit's template carries its wreck effect, with markers that exist in it.
TEST(BoomCtrTemplates, EveryGroundUnitHasItsWreckMarkers) {
    const std::string assets = std::string(ARTILLERY_SOURCE_DIR) + "/assets";
    pf::EngineOptions o;
    o.assetsDir = assets;
    pf::Engine engine(o);
    ASSERT_TRUE(engine.LoadSceneNow("InstancingTest"));  // any scene to make the copies in
    int units = 0;
    for (const auto& f : std::filesystem::directory_iterator(assets + "/Prefabs/Unit")) {
        const std::string path = "Prefabs/Unit/" + f.path().stem().string();
        const pf::Template* t = pf::Resources::LoadTemplate(path);
        ASSERT_NE(t, nullptr) << path;
        pf::GameObject* go = pf::Instantiate(t);
        ASSERT_NE(go, nullptr) << path;
        if (!go->GetComponent<EnemyControl>()) continue;
        ++units;
        const BoomCtr* b = go->GetComponent<BoomCtr>();
        ASSERT_NE(b, nullptr) << path;
        EXPECT_FALSE(b->BoomPos.empty()) << path;
        for (const auto& m : b->BoomPos) EXPECT_TRUE(m.alive() && m->transform()->IsChildOf(go->transform())) << path;
        EXPECT_NE(b->BoomEffect, nullptr) << path;
    }
    EXPECT_GE(units, 9);
}
