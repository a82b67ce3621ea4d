// A whole first session by script, as the headless game runs it: first launch, "Load", level 1 won by aim
// and fire with its gold doubled by a video, level 2 started from its start screen (sound switched off on
// the way) and won, level 3 lost and retried with the easing, then won, and the request for the base scene.
// The battle of levels 2 and 3 is settled in-process through the level's own damage rules (their moving units
// and hostages make scripted aim brittle). Then a second launch on the same preferences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "battle/hud/game_view_ui.h"
#include "battle/level_manager.h"
#include "battle/view_manager.h"
#include "core/constant.h"
#include "platform/driver/driver.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "tests/support/script_play.h"
#include "tests/support/temp_dir.h"

using testing_support::EventsOf;

namespace {
const char* kScript = R"(# level 1: three targets by aim and fire, one shell each (the tank's is a perfect hit)
at 3 aim Soldier_1
fire
+6 aim Soldier_2
fire
+6 aim Tank_1
fire
# its gold and currency doubled by a video, then on
await VideoBtn 40
click VideoBtn
await OkBtn 10
click OkBtn
# level 2 from its start screen: sound off in the settings first
await BtnSet
click BtnSet
await SoundSwitch
click SoundSwitch
click btnBack
await BtnStart
click BtnStart
await ContinueBtn 60
click ContinueBtn
# level 3: lost once, retried, won
await BtnStart
click BtnStart
await LoseBtn 60
click LoseBtn
await BtnStart
click BtnStart
await ContinueBtn 60
click ContinueBtn
+1 quit
)";

struct Attempt {
    std::string scene;
    float shells = 0;
};

// Kills through the level's own blasts: its targets, or (to lose) its hostages.
void Blast(LevelManager* lm, bool hostages) {
    const auto& list = hostages ? lm->ListEnemyControl : lm->ListTask;
    for (auto& h : std::vector<pf::Handle<BaseUnit>>(list)) {
        BaseUnit* u = h.get();
        if (!u || u->isDeath || (hostages && u->enemyCampType != EnemyCampType::Hostage)) continue;
        const pf::Vector3 at = u->transform()->position();
        lm->MakeDamage(nullptr, at, 0.5f, 1e7f, at, false);
    }
}

}  // namespace

class Playthrough : public ::testing::Test {
protected:
    pf::RunSettings Settings(const std::string& script) const {
        pf::RunSettings s;
        s.headless = true;
        s.keepEvents = true;
        s.dataDir = data.path();
        s.seed = 1;
        s.scriptText = script;
        s.seconds = 400;
        s.extra = {{"--remote", "abTest=\"Group D\""}, {"--video-delay", "0.5"}};
        return s;
    }

    // Runs the session; settles levels 2 and 3 one second after their play starts.
    std::vector<pf::Json> Run(const std::string& script) {
        pf::Driver d(Settings(script));
        std::string err;
        EXPECT_TRUE(d.Start(err)) << err;
        const pf::Scene* seen = nullptr;
        int playFrames = 0, lv3 = 0;
        while (d.Frame()) {
            pf::Scene* scene = d.engine().scene();
            if (scene != seen) {
                seen = scene;
                playFrames = 0;
            }
            const std::string name = scene ? scene->name() : "";
            if (Constant::Instance().GameState != _GameState::Game) continue;
            if (++playFrames == 1) {
                GameViewUI* hud = ViewManager::instance ? ViewManager::instance->gameViewUI.get() : nullptr;
                attempts.push_back({name, hud ? hud->BulletNumber : -1});
                if (name == "Lv3") ++lv3;
            }
            if (playFrames != 60 || (name != "Lv2" && name != "Lv3")) continue;
            if (LevelManager* lm = LevelManager::Instance.get()) Blast(lm, name == "Lv3" && lv3 == 1);
        }
        EXPECT_EQ(d.failure(), "");
        return d.events();
    }

    testing_support::TempDir data;
    std::vector<Attempt> attempts;
};

TEST_F(Playthrough, AFirstSessionFromLaunchToTheBaseScene) {
    const std::vector<pf::Json> events = Run(kScript);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["type"], "quit");
    EXPECT_FALSE(events.back().contains("failure")) << events.back().dump();

    std::vector<std::string> scenes;
    for (const auto& e : EventsOf(events, "scene")) scenes.push_back(e["name"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Start", "Load", "Lv1", "Lv2", "Lv3", "Lv3", "BaseMap1"}));

    std::vector<std::string> ends;
    for (const auto& e : EventsOf(events, "levelEnd"))
        ends.push_back(e["win"].get<bool>() ? "win" : "loss " + std::to_string(e["failIndex"].get<int>()));
    EXPECT_EQ(ends, (std::vector<std::string>{"win", "win", "loss 1", "win"}));

    std::vector<std::string> reasons;
    float paid = 0, currency = 0;
    for (const auto& r : EventsOf(events, "reward")) {
        reasons.push_back(r["reason"]);
        paid += r["gold"].get<float>();
        currency += r["currency"].get<float>();
    }
    EXPECT_EQ(reasons, (std::vector<std::string>{"win", "double", "win", "loss", "win"}));
    // 80 and its double, 90, the loss at level 3 (30 of its 100) and its win: only level 3 pays currency, 55.
    EXPECT_FLOAT_EQ(500 + paid, 880);
    EXPECT_FLOAT_EQ(currency, 55);

    // Each level end reports in the game-over screen's order.
    std::vector<std::string> analytics;
    for (const auto& a : EventsOf(events, "analytics"))
        analytics.push_back(a["kind"] == "event" ? a["name"].get<std::string>()
                                                 : a["kind"].get<std::string>() + ":" + a["level"].get<std::string>());
    auto at = [&](const std::string& name) {
        return std::find(analytics.begin(), analytics.end(), name) - analytics.begin();
    };
    EXPECT_LT(at("level_win_1"), at("finish:1"));
    EXPECT_LT(at("finish:3"), at("level_lose_3"));
    EXPECT_LT(at("level_lose_3"), at("level_win_3"));

    // Screens as they came and went.
    std::vector<std::string> shown;
    for (const auto& s : EventsOf(events, "screen"))
        if (s["shown"].get<bool>()) shown.push_back(s["name"]);
    // The base scene opens on its base tab for building.
    EXPECT_EQ(shown, (std::vector<std::string>{"Over", "Start", "Set", "Over", "Start", "Over", "Start", "Over",
                                               "Build"}));

    // The retry was eased: five more shells in "BaseD".
    std::vector<std::string> tried;
    for (const auto& a : attempts) tried.push_back(a.scene);
    ASSERT_EQ(tried, (std::vector<std::string>{"Lv1", "Lv2", "Lv3", "Lv3"}));
    EXPECT_FLOAT_EQ(attempts[3].shells, attempts[2].shells + Constant::Instance().FailAddBulletNum);

    // The saved preferences, read back from the store's file.
    pf::PrefStore saved(data.path());
    EXPECT_EQ(saved.GetInt("Level", 1), 4);
    EXPECT_FLOAT_EQ(saved.GetFloat("Gold", 500), 880);
    EXPECT_FLOAT_EQ(saved.GetFloat("Currency", 0), 55);
    EXPECT_EQ(saved.GetInt("Sound", 1), 0);
    EXPECT_EQ(saved.GetInt("Music", 1), 1);
    EXPECT_EQ(saved.GetString("ABTestVersion"), "BaseD");
    const pf::Json record = pf::Json::parse(saved.GetString("JsonData"));
    EXPECT_EQ(record["ExpLevel"], 2) << "40 + 43 + 46 experience passes the 85 of rank 1";
    EXPECT_FLOAT_EQ(record["CurExp"].get<float>(), 40 + 43 + 46 - 85);
    EXPECT_EQ(Constant::CamPositionRotation, CamPos::Build);
}

TEST_F(Playthrough, TheSettingsAndProgressSurviveARestart) {
    Run(kScript);
    attempts.clear();
    const std::vector<pf::Json> again = Run("+3 quit\n");
    std::vector<std::string> scenes;
    for (const auto& e : EventsOf(again, "scene")) scenes.push_back(e["name"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Start", "Load", "BaseMap1"})) << "past level 3 the game opens on the base";
    EXPECT_FALSE(Constant::Instance().IsOpenSound);
    EXPECT_EQ(Constant::Instance().CurLevel, 4);
    EXPECT_TRUE(Constant::Instance().isOpenVibrate);
    pf::PrefStore saved(data.path());
    EXPECT_EQ(saved.GetInt("Sound", 1), 0);
}

TEST(AwaitCommand, FailsTheRunWithTheReasonOnceItsTimeIsUp) {
    pf::RunSettings s;
    s.headless = true;
    s.keepEvents = true;
    s.memoryPrefs = true;
    s.scene = "BaseMap1";
    s.scriptText = "await BtnNowhere 0.5\nquit\n";
    s.seconds = 5;
    pf::Driver d(s);
    std::string err;
    ASSERT_TRUE(d.Start(err)) << err;
    while (d.Frame()) {
    }
    EXPECT_EQ(d.failure(), "script line 1: await BtnNowhere: no object named \"BtnNowhere\"");
    EXPECT_NEAR(d.events().back()["t"].get<float>(), 0.5f, 0.05f);
    std::string parse;
    pf::Script script;
    EXPECT_FALSE(pf::Script::Parse("await A -1\n", script, parse));
    EXPECT_NE(parse.find("positive"), std::string::npos) << parse;
}
