// Scenes for the reward stage's tests: a bare one holding only the event bus (objects made in code), and the
// authored stage loaded from the real assets with its spawners held back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/events.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "reward_stage/npc_base.h"
#include "reward_stage/npc_refresh.h"
#include "reward_stage/view_event_manage.h"
#include "tests/support/temp_dir.h"

class BareStage : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60;

    void SetUp() override {
        pf::Random::InitState(7);
        pf::Screen::Reset();
        dir.Write("build.json", R"({"scenes": ["T"]})");
        dir.Write("Scenes/T.json", R"({"objects": [{"name": "Bus", "components": [{"type": "ViewEventManage"}]}]})");
        pf::EngineOptions o;
        o.assetsDir = dir.path();
        engine = std::make_unique<pf::Engine>(o);
        ASSERT_TRUE(engine->LoadSceneNow("T"));
        bus = ViewEventManage::Instance();
        ASSERT_NE(bus, nullptr);
    }
    void TearDown() override { engine.reset(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step(kDt);
    }

    testing_support::TempDir dir;
    std::unique_ptr<pf::Engine> engine;
    ViewEventManage* bus = nullptr;
};

class Stage : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60;

    void SetUp() override {
        pf::Random::InitState(7);
        pf::Screen::Reset();
        pf::EngineOptions o;
        o.assetsDir = std::string(ARTILLERY_SOURCE_DIR) + "/assets";
        engine = std::make_unique<pf::Engine>(o);
        ASSERT_TRUE(engine->LoadSceneNow("RewardStage"));
        // Nobody walks in unless a test lets them.
        for (pf::GameObject* root : engine->scene()->GetRootGameObjects())
            for (NpcRefresh* r : root->GetComponentsInChildren<NpcRefresh>()) r->RefreshNum = 0;
        Step(1);
    }
    void TearDown() override { engine.reset(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step(kDt);
    }
    void StepSeconds(float s) { Step(static_cast<int>(s / kDt + 0.5f)); }

    pf::GameObject* Find(const std::string& name) const { return engine->scene()->FindObject(name, true); }
    // "Root/Child/..." from a root object.
    pf::GameObject* At(const std::string& path) const {
        const size_t slash = path.find('/');
        pf::GameObject* root = Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        pf::Transform* t = root->transform()->Find(path.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    }
    template <class T>
    T* Get(const std::string& name) const {
        pf::GameObject* g = Find(name);
        return g ? g->GetComponent<T>() : nullptr;
    }
    // A stage NPC from its template at pos, walking to a fresh point at target.
    NpcBase* SpawnWalking(const std::string& templ, pf::Vector3 pos, pf::Vector3 target) {
        const pf::Template* t = pf::Resources::LoadTemplate("Prefabs/RewardStage/" + templ);
        if (!t) return nullptr;
        pf::GameObject* go = pf::Instantiate(t, pos, pf::Quaternion::identity());
        NpcBase* npc = go->GetComponent<NpcBase>();
        pf::GameObject* point = pf::GameObject::Create("WalkTarget");
        point->transform()->SetPosition(target);
        npc->Begin(point);
        return npc;
    }
    // One that stands where it is put, facing the camera, and holds its fire.
    NpcBase* SpawnStanding(const std::string& templ, pf::Vector3 pos) {
        NpcBase* npc = SpawnWalking(templ, pos, pos + pf::Vector3(0, 0, 50));
        if (!npc) return nullptr;
        if (auto* a = npc->agent.get()) a->SetIsStopped(true);
        npc->trget = nullptr;
        npc->transform()->SetRotation(pf::Quaternion::Euler({0, 180, 0}));
        return npc;
    }

    std::unique_ptr<pf::Engine> engine;
};
