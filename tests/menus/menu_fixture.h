// Level scenes of the real assets folder, headless, with the core reset to a first launch: the menus'
// screens as a player meets them, plus helpers to win or lose a level through the battle's own rules.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/units/base_unit.h"
#include "battle/level_manager.h"
#include "battle/view_manager.h"
#include "core/constant.h"
#include "core/data_manager.h"
#include "core/start_scene.h"
#include "platform/android/android.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/network.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/sdk/sdk_module.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/numtext.h"

class MenuFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60;

    void SetUp() override {
        StartScene::ResetRun();
        pf::AndroidStandIn::Reset();
        pf::Screen::Reset();
        pf::Network::SetInternetReachability(pf::NetworkReachability::ReachableViaLocalAreaNetwork);
        pf::Random::InitState(7);
        pf::SdkLaunchSettings() = pf::SdkSettings{};
        pf::SdkLaunchSettings().videoDelay = 0.5f;
    }
    void TearDown() override {
        engine.reset();
        pf::Network::SetInternetReachability(pf::NetworkReachability::ReachableViaLocalAreaNetwork);
        pf::SdkLaunchSettings() = pf::SdkSettings{};
    }

    // A first launch (or one on the given store) straight into a level scene.
    void Launch(std::shared_ptr<pf::PrefStore> prefs = nullptr) {
        pf::EngineOptions o;
        o.assetsDir = std::string(ARTILLERY_SOURCE_DIR) + "/assets";
        o.prefs = std::move(prefs);
        engine = std::make_unique<pf::Engine>(o);
        DataManager::Instance().InitLocalData();
        Constant::Instance().GatherWeaponAttributes();
    }
    void Load(const std::string& scene) {
        ASSERT_TRUE(engine->LoadSceneNow(scene));
        Step(2);
    }
    // Saved level and gold as if earlier levels were played, then the level scene.
    void Play(int level, float gold = 500) {
        Launch();
        pf::PlayerPrefs::SetInt("Level", level);
        pf::PlayerPrefs::SetFloat("Gold", gold);
        Constant::Instance().CurLevel = level;
        Constant::Instance().CurGoldNum = gold;
        Load("Lv" + std::to_string(level));
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step(kDt);
    }
    void Seconds(float s) { Step(static_cast<int>(s / kDt + 0.5f)); }

    pf::GameObject* Obj(const std::string& name) const { return engine->scene()->FindObject(name, true); }
    template <class T>
    T* Find() const {
        for (pf::GameObject* r : engine->scene()->GetRootGameObjects())
            if (T* t = r->GetComponentInChildren<T>(true)) return t;
        return nullptr;
    }
    bool Shown(const std::string& name) const {
        pf::GameObject* g = Obj(name);
        return g && g->activeInHierarchy();
    }
    // A finger tap on the named button, as the driver's "click NAME" does.
    void Click(const std::string& name) {
        pf::Vector2 at;
        std::string why;
        ASSERT_TRUE(pf::ui::ClickTarget(name, at, why)) << why;
        pf::Input::InjectPointerDown(at);
        Step();
        pf::Input::InjectPointerUp(at);
        Step();
    }
    std::string Label(const std::string& name) const;

    LevelManager* lm() const { return LevelManager::Instance.get(); }
    // Kills every target of the level with blasts through the level's own damage rules.
    void WinLevel() {
        for (auto& h : std::vector<pf::Handle<BaseUnit>>(lm()->ListTask))
            if (BaseUnit* u = h.get(); u && !u->isDeath) Blast(u);
    }
    // Kills every hostage (the level is lost); false when the level has none.
    bool KillHostages() {
        bool any = false;
        for (auto& h : std::vector<pf::Handle<BaseUnit>>(lm()->ListEnemyControl))
            if (BaseUnit* u = h.get(); u && !u->isDeath && u->enemyCampType == EnemyCampType::Hostage) {
                Blast(u);
                any = true;
            }
        return any;
    }
    void Blast(BaseUnit* u) {
        const pf::Vector3 at = u->transform()->position();
        lm()->MakeDamage(nullptr, at, 0.5f, 1e7f, at, false);
        Step();
    }

    float prefGold() const { return pf::PlayerPrefs::GetFloat("Gold", 500); }
    pf::SdkModule* sdk() const { return engine->module<pf::SdkModule>(); }

    std::unique_ptr<pf::Engine> engine;
};

inline std::string MenuFixture::Label(const std::string& name) const {
    pf::GameObject* g = Obj(name);
    if (!g) return "<no " + name + ">";
    pf::Text* t = g->GetComponent<pf::Text>();
    return t ? t->text : "<no text>";
}
