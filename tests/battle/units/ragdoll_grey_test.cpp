// The ragdoll (thrown on death, frozen ten seconds later) and the grey filters (the camera's grey view, the
// objects' grey flash), on objects made in code.
#include <gtest/gtest.h>

#include <memory>

#include "battle/camera/grey_filters.h"
#include "battle/units/ragdoll_ctr.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/joints.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "battle/hud/game_view_ui.h"
#include "tests/battle/level_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using pf::Vector3;

// Runs an engine on an empty scene from a temporary directory. Derived fixtures call this SetUp
// first, since the objects they create need the loaded scene.
class Bare : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60;
    void SetUp() override {
        dir.Write("build.json", R"({"scenes": ["T"]})");
        dir.Write("Scenes/T.json", R"({"objects": []})");
        dir.Write("Material/Camera.json", R"({"shader": "Hidden/Gray", "floats": {"_Intensity": 1}})");
        pf::EngineOptions o;
        o.assetsDir = dir.path();
        engine = std::make_unique<pf::Engine>(o);
        ASSERT_TRUE(engine->LoadSceneNow("T"));
    }
    // The engine goes before any member is destroyed, so the assets directory outlives it. Raw
    // pointers kept by derived fixtures are dead from here on.
    void TearDown() override { engine.reset(); }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Step(kDt);
    }
    // Rounds to the nearest frame. 9.9 s is 594 steps, and plain truncation could lose one when
    // the float division lands just under a whole number.
    void StepSeconds(float s) { Step(static_cast<int>(s / kDt + 0.5f)); }
    testing_support::TempDir dir;
    std::unique_ptr<pf::Engine> engine;
};

// ---------------- ragdoll ----------------

class Ragdoll : public Bare {
protected:
    void SetUp() override {
        Bare::SetUp();
        pf::GameObject* ground = pf::GameObject::Create("Ground");
        // The box is 1 high and centred at -0.5, so its top is the plane y = 0 and heights in the
        // tests are heights above the ground.
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<pf::BoxCollider>()->size = {40, 1, 40};
    }
    // A pelvis with a spine and a head, kinematic and with its colliders off, as a person is authored.
    RagdollCtr* Person(bool withAnimatorAndAgent) {
        // Builds the bones as a chain: each is a child of the one before and is jointed to its
        // body. The animator and agent are optional so that the tests can cover a person without
        // them.
        pf::GameObject* root = pf::GameObject::Create("Person");
        if (withAnimatorAndAgent) {
            root->AddComponent<pf::Animator>();
            root->AddComponent<pf::NavMeshAgent>();
        }
        pf::Rigidbody* parent = nullptr;
        const char* names[] = {"Pelvis", "Spine", "Head"};
        pf::Transform* at = root->transform();
        for (int i = 0; i < 3; ++i) {
            pf::GameObject* b = pf::GameObject::Create(names[i], at);
            // Local offsets add up along the chain: pelvis at 1, spine at 1.5, head at 2.
            b->transform()->SetLocalPosition({0, i == 0 ? 1.0f : 0.5f, 0});
            auto* c = b->AddComponent<pf::CapsuleCollider>();
            c->radius = 0.15f;
            c->height = 0.5f;
            c->SetEnabled(false);
            auto* rb = b->AddComponent<pf::Rigidbody>();
            rb->isKinematic = true;
            rb->mass = 10;
            // The pelvis is the root of the chain and has no joint. For the others the anchor at
            // -0.25 lies halfway down to the parent bone, 0.5 below.
            if (parent) {
                auto* j = b->AddComponent<pf::CharacterJoint>();
                j->connectedBody = parent;
                j->anchor = {0, -0.25f, 0};
            }
            parent = rb;
            at = b->transform();
        }
        auto* r = root->AddComponent<RagdollCtr>();
        r->Pelvis = root->transform()->Find("Pelvis")->gameObject()->GetComponent<pf::Rigidbody>();
        return r;
    }
    // True only when every body and every collider is in the asked state: on means not kinematic
    // and enabled, off means kinematic and disabled. A half-switched person fails for both values,
    // so the tests expect true for one state rather than false for the other.
    static bool Physical(RagdollCtr* r, bool on) {
        for (auto* rb : r->gameObject()->GetComponentsInChildren<pf::Rigidbody>())
            if (rb->isKinematic == on) return false;
        for (auto* c : r->gameObject()->GetComponentsInChildren<pf::Collider>())
            if (c->enabled() != on) return false;
        return true;
    }
};

TEST_F(Ragdoll, DeathThrowsItAndTenSecondsLaterItIsFrozenWhereItFell) {
    RagdollCtr* r = Person(true);
    Step();
    ASSERT_TRUE(Physical(r, false));
    r->Death(Vector3(0, 0, 100));
    // Checked with no step in between: Death itself switches the bodies and applies the push, so
    // the velocity below is read before gravity or the joints can change it.
    EXPECT_TRUE(Physical(r, true));
    EXPECT_FALSE(r->GetComponent<pf::Animator>()->enabled());
    EXPECT_FALSE(r->GetComponent<pf::NavMeshAgent>()->enabled());
    EXPECT_NEAR(r->Pelvis->velocity().z, 10, 0.01f);  // 100 on a body of 10
    // Stops 0.1 s short of the freeze. The next 0.2 s carries the clock to 10.1 s, so the pair of
    // checks brackets the ten seconds.
    StepSeconds(9.9f);
    EXPECT_TRUE(Physical(r, true));
    // The resting place is taken before the freeze and compared to within 1e-4 at the end, so the
    // body must have settled by now and the freeze must not move it.
    const Vector3 lay = r->Pelvis->transform()->position();
    EXPECT_LT(lay.y, 0.6f);
    EXPECT_GT(lay.z, 1.0f);
    StepSeconds(0.2f);
    EXPECT_TRUE(Physical(r, false));
    // Frozen: pushes and falling objects pass it by.
    r->Pelvis->AddForce(Vector3(0, 500, 0), pf::ForceMode::Impulse);
    // Dropped from 3 above the pelvis. With the person's colliders off it has nothing to hit
    // there, and the pelvis must stay put.
    pf::GameObject* ball = pf::GameObject::Create("Ball");
    ball->transform()->SetPosition(lay + Vector3(0, 3, 0));
    ball->AddComponent<pf::SphereCollider>()->radius = 0.3f;
    ball->AddComponent<pf::Rigidbody>();
    StepSeconds(2);
    EXPECT_LT(Vector3::Distance(r->Pelvis->transform()->position(), lay), 1e-4f);
}

TEST_F(Ragdoll, APersonWithoutAnimatorOrAgentStillFallsAndTheTestPushGoesUpAndForward) {
    RagdollCtr* r = Person(false);
    Step();
    // The pelvis weighs 10, so the speeds of 20 and 10 below correspond to an impulse of 200 up
    // and 100 forward.
    r->TestDeath();
    EXPECT_NEAR(r->Pelvis->velocity().y, 20, 0.01f);
    EXPECT_NEAR(r->Pelvis->velocity().z, 10, 0.01f);
    StepSeconds(4);
    EXPECT_LT(r->Pelvis->transform()->position().y, 0.6f);
}

TEST_F(Ragdoll, DeactivatedBeforeTheFreezeItIsNeverFrozen) {
    RagdollCtr* r = Person(false);
    Step();
    r->Death(Vector3(0, 10, 0));
    StepSeconds(5);
    // Going inactive for one frame is enough to drop the pending freeze, and reactivation does not
    // resume it. By the last check 13 s have passed since Death and the person is still physical.
    r->gameObject()->SetActive(false);
    Step();
    r->gameObject()->SetActive(true);
    StepSeconds(8);
    EXPECT_TRUE(Physical(r, true));
}

TEST_F(Ragdoll, ASecondDeathKeepsTheFirstFreeze) {
    RagdollCtr* r = Person(false);
    Step();
    r->Death(Vector3(0, 10, 0));
    StepSeconds(5);
    // Each Death starts its own ten-second wait and leaves the earlier one running. Here they end
    // at 10 s and 15 s.
    r->Death(Vector3(0, 10, 0));
    StepSeconds(5.1f);
    EXPECT_TRUE(Physical(r, false));  // the first freeze came at 10 s
    // Makes the person physical again, so that the last check, at about 15.2 s, can only pass
    // through the second freeze and not as a leftover of the first.
    r->HideShow(true);
    StepSeconds(5.1f);
    EXPECT_TRUE(Physical(r, false));  // and the second at 15 s
}

// ---------------- grey filters ----------------

class Grey : public Bare {
protected:
    void SetUp() override {
        Bare::SetUp();
        pf::GameObject* c = pf::GameObject::Create("Main Camera");
        c->tag = "MainCamera";
        cam = c->AddComponent<pf::Camera>();
        filter = c->AddComponent<CameraFilterGray>();
        sun1 = Light("Sun1");
        sun2 = Light("Sun2");
        // The lights were created after the filter was added, so the search for the sun is run
        // again now that both exist.
        filter->InitData();
    }
    pf::Light* Light(const std::string& name) {
        auto* l = pf::GameObject::Create(name)->AddComponent<pf::Light>();
        l->type = pf::LightType::Directional;
        return l;
    }
    // The renderer is added before ObjFilterGray so that the component has one to work with. Each
    // object gets a fresh material, which lets a test recognise its own material when it is
    // restored.
    ObjFilterGray* Drawn(const std::string& name) {
        pf::GameObject* g = pf::GameObject::Create(name);
        g->AddComponent<pf::MeshFilter>()->SetMesh(pf::Primitives::Get("Cube"));
        auto* r = g->AddComponent<pf::MeshRenderer>();
        r->SetSharedMaterial(std::make_shared<pf::Material>());
        return g->AddComponent<ObjFilterGray>();
    }
    // Compares which material is in use, not its values: an object counts as grey only while it
    // draws with its own Graymaterial.
    static bool Grey_(const ObjFilterGray* o) { return o->meshrender->sharedMaterial() == o->Graymaterial; }

    pf::Camera* cam = nullptr;
    CameraFilterGray* filter = nullptr;
    pf::Light *sun1 = nullptr, *sun2 = nullptr;
};

TEST_F(Grey, TheGreyViewAndBackRestoresEveryObjectAndTheLastSunOnce) {
    ObjFilterGray* a = Drawn("A");
    ObjFilterGray* b = Drawn("B");
    Step();
    // The objects are in the filter's list after one step, with no call from the test.
    ASSERT_EQ(filter->objFilterGrays.size(), 2u);
    const auto ownA = a->meshrender->sharedMaterial();
    EXPECT_EQ(filter->DirectionalLight.get(), sun2);
    // Setting filterType only records the wish; the filter acts on it in the next step. Of the two
    // suns only the one it holds, sun2, is switched off.
    filter->filterType = CameraFilterGray::FilterType::GRAY;
    Step();
    EXPECT_TRUE(cam->HasPostPass(filter->material.get()));
    EXPECT_FLOAT_EQ(filter->material->GetFloat("_Intensity"), filter->Intensity);
    EXPECT_FALSE(sun2->gameObject()->activeSelf());
    EXPECT_TRUE(sun1->gameObject()->activeSelf());
    EXPECT_TRUE(Grey_(a) && Grey_(b));
    EXPECT_FLOAT_EQ(a->Graymaterial->GetFloat("_Intensity"), 1.5f);
    // An object made during the grey view turns grey on the next frame.
    ObjFilterGray* late = Drawn("Late");
    // Two steps leave a frame for the new object to join the list and one for the filter to
    // recolour it.
    Step(2);
    EXPECT_TRUE(Grey_(late));

    filter->filterType = CameraFilterGray::FilterType::COLOR;
    Step();
    EXPECT_FALSE(cam->HasPostPass(filter->material.get()));
    EXPECT_TRUE(sun2->gameObject()->activeSelf());
    EXPECT_EQ(a->meshrender->sharedMaterial(), ownA);
    EXPECT_FALSE(Grey_(b) || Grey_(late));
    // Once, at the switch: a grey set afterwards stays.
    b->SetGray();
    // If the filter restored colours on every frame in COLOR mode, these steps would undo the grey
    // just set on b.
    Step(3);
    EXPECT_TRUE(Grey_(b));
}

TEST_F(Grey, WithoutASunOnlyThePassChanges) {
    // DestroyImmediate removes the lights at once, so the InitData call in the same frame finds
    // none. The camera pass still switches, but the objects keep their own materials.
    pf::DestroyImmediate(sun1->gameObject());
    pf::DestroyImmediate(sun2->gameObject());
    filter->InitData();
    ObjFilterGray* a = Drawn("A");
    Step();
    filter->filterType = CameraFilterGray::FilterType::GRAY;
    Step();
    EXPECT_TRUE(cam->HasPostPass(filter->material.get()));
    EXPECT_FALSE(Grey_(a));
}

TEST_F(Grey, OneFlashAtATimeAndAClearedOneStopsWhereItStood) {
    ObjFilterGray* a = Drawn("A");
    Step();
    // The running flash adds 1 and the refused one would add 10, so the total tells which end step
    // ran.
    int ends = 0;
    a->Tween(0.2f, 1, 3, [&] { ++ends; });
    EXPECT_TRUE(Grey_(a));
    EXPECT_FLOAT_EQ(a->Graymaterial->GetFloat("_Intensity"), 1);
    a->Tween(0.2f, 5, 6, [&] { ends += 10; });  // refused: one is running
    // Six steps are 0.1 s, half of the 0.2 s flash. From 1 to 3 the middle is 2, hence the window
    // of 1.5 to 2.5.
    Step(6);
    const float half = a->Graymaterial->GetFloat("_Intensity");
    EXPECT_GT(half, 1.5f);
    EXPECT_LT(half, 2.5f);
    // Clear only stops the flash: the intensity stays where it was, the grey material stays on and
    // the end step is not run. The 20 steps below outlast the whole flash, so a late finish would
    // show.
    a->Clear();
    EXPECT_FALSE(a->flashing());
    Step(20);
    EXPECT_FLOAT_EQ(a->Graymaterial->GetFloat("_Intensity"), half);
    EXPECT_TRUE(Grey_(a));
    EXPECT_EQ(ends, 0);
    // A new flash starts at once after a clear, and runs its end step.
    a->Tween(0.2f, 1, 0, [&] { ++ends; });
    EXPECT_FLOAT_EQ(a->Graymaterial->GetFloat("_Intensity"), 1);
    StepSeconds(0.3f);
    // Exactly 1: the new flash has ended once, and the cleared one has not ended after all.
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(a->Graymaterial->GetFloat("_Intensity"), 0);
}

TEST_F(Grey, AnObjectLeavesTheFilterItJoinedWhateverCameraIsMainByThen) {
    ObjFilterGray* a = Drawn("A");
    Step();
    ASSERT_EQ(filter->objFilterGrays.size(), 1u);
    // Moves the main camera role to one without a filter. An object that looked up the main camera
    // again when leaving would not find the filter it joined, and its entry would stay in the
    // list.
    cam->gameObject()->tag = "Untagged";
    pf::GameObject* other = pf::GameObject::Create("Other");
    other->tag = "MainCamera";
    other->AddComponent<pf::Camera>();
    ASSERT_NE(pf::Camera::main(), cam);
    pf::Destroy(a->gameObject());
    // Destroy takes effect during the step, so the list is checked only after it.
    Step();
    EXPECT_TRUE(filter->objFilterGrays.empty());
    filter->filterType = CameraFilterGray::FilterType::GRAY;
    Step();  // nothing left to turn grey
}

TEST_F(Grey, AnObjectWithoutARendererStaysOutOfEverything) {
    auto* bare = pf::GameObject::Create("Bare")->AddComponent<ObjFilterGray>();
    Step();
    EXPECT_TRUE(filter->objFilterGrays.empty());
    // The end step may be left out. Without a renderer both calls do nothing, and no flash is
    // started.
    bare->Tween(0.2f, 1, 3);
    bare->SetGray();
    EXPECT_FALSE(bare->flashing());
}

// ---------------- in a level ----------------

class GreyLevel : public LevelFixture {};

TEST_F(GreyLevel, TheBattleCameraCarriesTheFilterAndTheHudButtonSwitchesIt) {
    Load("Lv1", 1);
    pf::Camera* cam = pf::Camera::main();
    auto* filter = cam->GetComponent<CameraFilterGray>();
    ASSERT_NE(filter, nullptr);
    pf::Light* sun = filter->DirectionalLight.get();
    ASSERT_NE(sun, nullptr);  // found at creation, though the light comes later in the file
    ASSERT_NE(filter->material, nullptr);
    GameViewUI* hud = engine->scene()->FindObject("Game")->GetComponent<GameViewUI>();
    ASSERT_NE(hud, nullptr);
    // Each call flips the mode, grey first and colour on the second. As with a directly set
    // filterType, the pass and the sun follow in the next step.
    hud->ChangeSence();
    Step(1);
    EXPECT_EQ(filter->filterType, CameraFilterGray::FilterType::GRAY);
    EXPECT_TRUE(cam->HasPostPass(filter->material.get()));
    EXPECT_FALSE(sun->gameObject()->activeSelf());
    hud->ChangeSence();
    Step(1);
    EXPECT_FALSE(cam->HasPostPass(filter->material.get()));
    EXPECT_TRUE(sun->gameObject()->activeSelf());
}

}  // namespace
