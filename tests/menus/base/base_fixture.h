// The base scenes of the real assets folder, headless, on a saved record: opened as the record asks, with
// verbs to hold the build button, click the tabs and read the saved progress back.
#pragma once

#include <functional>
#include <string>

#include "core/data_manager.h"
#include "menus/base/build_btn_ctr.h"
#include "menus/base/chest_view_ui.h"
#include "menus/base/build_manager.h"
#include "menus/base/build_view_ui.h"
#include "menus/base/label_ui_ctr.h"
#include "menus/base/reward_unlock_ctr.h"
#include "menus/base/unlock_view_ui.h"
#include "platform/json.h"
#include "tests/menus/menu_fixture.h"
#include "tests/support/temp_dir.h"

class BaseFixture : public MenuFixture {
protected:
    // A record at the level with the currency, then the base scene opened in the mode.
    void Open(int level, float currency, CamPos mode, const std::string& scene = "BaseMap1",
              const std::function<void(Constant&)>& record = nullptr) {
        engine.reset();  // one engine at a time
        Launch(std::make_shared<pf::PrefStore>(dir.path()));
        Constant& c = Constant::Instance();
        if (record) record(c);
        pf::PlayerPrefs::SetInt("Level", level);
        c.CurLevel = level;
        c.CurrencyNumber = currency;
        pf::PlayerPrefs::SetFloat("Currency", currency);
        Constant::CamPositionRotation = mode;
        Load(scene);
    }
    // A second run on what the first left on disk (a kill after the last frame loses nothing committed).
    void Relaunch(CamPos mode, const std::string& scene) {
        engine.reset();
        StartScene::ResetRun();
        Launch(std::make_shared<pf::PrefStore>(dir.path()));
        Constant::CamPositionRotation = mode;
        Load(scene);
    }

    BuildManager* manager() const { return BuildManager::Intance.get(); }
    BuildViewUI* build() const { return manager()->buildViewUI.get(); }
    LabelUICtr* bar() const { return manager()->labelUICtr.get(); }
    UnlockViewUI* unlock() const { return manager()->unlockViewUI.get(); }
    BuildBtnCtr* button() const { return build()->buildBtnCtr.get(); }

    // Presses the build button with the finger, keeps it down for the seconds, releases it.
    void Hold(float seconds) {
        pf::Vector2 at;
        std::string why;
        ASSERT_TRUE(pf::ui::ClickTarget("btnBuild", at, why)) << why;
        pf::Input::InjectPointerDown(at);
        Seconds(seconds);
        pf::Input::InjectPointerUp(at);
        Step();
    }

    // Build ticks as the held button runs them, until the button stops (currency out or a base finished).
    int TickUntilStopped(int limit = 10000) {
        int n = 0;
        while (!button()->isAction && n < limit) {
            build()->FloatCurrency();
            build()->ChangeCurrency();
            ++n;
        }
        return n;
    }

    // The saved record as the store holds it.
    pf::Json Saved() const { return pf::Json::parse(pf::PlayerPrefs::GetString("JsonData", "{}"), nullptr, false); }
    float SavedCurrency() const { return pf::PlayerPrefs::GetFloat("Currency", -1); }
    const BuildData& bd() const { return Constant::Instance().buildData; }

    testing_support::TempDir dir;
};
