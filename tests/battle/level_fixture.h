// Loads an authored level headless with the real assets folder and steps it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/units/enemy_control.h"
#include "battle/level_manager.h"
#include "battle/weapon/rocket.h"
#include "battle/view_manager.h"
#include "battle/weapon/weapon_control.h"
#include "core/constant.h"
#include "core/constant_config.h"
#include "core/data_manager.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/ui/text.h"

class LevelFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60;

    void SetUp() override {
        Constant::ResetForTests();
        DataManager::ResetForTests();
        Constant::Instance().GatherWeaponAttributes();
        pf::Random::InitState(7);
    }
    void TearDown() override { engine.reset(); }

    void Load(const std::string& scene, int level) {
        Constant::Instance().CurLevel = level;
        pf::EngineOptions o;
        o.assetsDir = std::string(ARTILLERY_SOURCE_DIR) + "/assets";
        engine.reset();  // one engine at a time
        engine = std::make_unique<pf::Engine>(o);
        ASSERT_TRUE(engine->LoadSceneNow(scene));
        Step(2);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) engine->Step(kDt);
    }
    // Steps until the shells of the weapon have landed (or the time runs out).
    void Fly(float seconds = 8) { Step(static_cast<int>(seconds / kDt)); }

    LevelManager* lm() const { return LevelManager::Instance.get(); }
    WeaponControl* weapon() const { return WeaponControl::Current(); }
    EnemyControl* unit(const std::string& name) const {
        pf::GameObject* go = engine->scene()->FindObject(name, true);
        return go ? go->GetComponent<EnemyControl>() : nullptr;
    }
    // Any unit (ground unit, hostage, mine) by its object's name.
    BaseUnit* member(const std::string& name) const {
        pf::GameObject* go = engine->scene()->FindObject(name, true);
        return go ? go->GetComponent<BaseUnit>() : nullptr;
    }
    pf::Vector3 at(const std::string& name) const { return member(name)->transform()->position(); }
    // What the player reads on the tip: its first text, or "" while it is hidden or not made.
    std::string tipShown() const {
        ViewManager* v = ViewManager::instance.get();
        pf::GameObject* tip = v ? v->GetTipsObj() : nullptr;
        if (!tip || !tip->activeInHierarchy()) return {};
        const pf::Text* label = tip->GetComponentInChildren<pf::Text>();
        return label ? label->text : std::string("(no text)");
    }
    void Fire(pf::Vector3 aim) { weapon()->ShootRocket(aim); }

    std::unique_ptr<pf::Engine> engine;
};
