// Levels of variants "BaseA" and "BaseB" played through the driver's script as a player would: the strike is
// called in through the HUD's button, the army joins by itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ab_test.h"
#include "core/constant.h"
#include "core/constant_config.h"
#include "core/data_manager.h"
#include "core/krelmo_ad_manager.h"
#include "core/report_manager.h"
#include "platform/driver/driver.h"
#include "platform/prefs.h"

using pf::Json;

namespace {

struct Played {
    std::vector<Json> events;
    std::string failure;
    std::vector<Json> of(const std::string& type, const std::string& field = "", const Json& value = {}) const {
        std::vector<Json> out;
        for (const Json& e : events)
            if (e["type"] == type && (field.empty() || (e.contains(field) && e[field] == value))) out.push_back(e);
        return out;
    }
};

class VariantPlay : public ::testing::Test {
protected:
    void SetUp() override {
        Constant::ResetForTests();
        ConstantConfig::ResetForTests();
        DataManager::ResetForTests();
        KrelmoAdManager::ResetForTests();
        ReportManager::ResetForTests();
        MyDemo::ABTest::ResetForTests();
    }
    void TearDown() override { Constant::ResetForTests(); }

    // The variant and what the player owns are set once the scene is loaded, before its first frame.
    Played Play(const std::string& scene, int level, const std::string& variant, const std::string& script,
                float seconds, const std::function<void(Constant&)>& owns) {
        pf::RunSettings s;
        s.headless = true;
        s.keepEvents = true;
        s.memoryPrefs = true;
        s.scene = scene;
        s.assetsDir = std::string(ARTILLERY_SOURCE_DIR) + "/assets";
        s.seconds = seconds;
        s.scriptText = script;
        pf::Driver d(s);
        Played p;
        std::string error;
        if (!d.Start(error)) {
            ADD_FAILURE() << error;
            return p;
        }
        Constant& c = Constant::Instance();
        c.CurLevel = level;
        pf::PlayerPrefs::SetInt("Level", level);
        c.ABVersion = variant;
        owns(c);
        while (d.Frame()) {
        }
        p.events = d.events();
        p.failure = d.failure();
        return p;
    }
};

TEST_F(VariantPlay, BaseAWonWithTheHelpOfTheBomber) {
    const Played p = Play("Lv1", 1, "BaseA",
                          // The strike's bombs kill Tank_1 (aiming at it dead would fail the run); the shells
                          // do the rest before the next charge, which would hold the fire back.
                          "at 0.5 ability 30\naim Soldier_1\nfire\naim Soldier_2\nfire\n", 70, [](Constant& c) {
                              c.HasAbility = {0};
                              c.CurUseAbility = 0;
                          });
    ASSERT_TRUE(p.failure.empty()) << p.failure;
    ASSERT_EQ(p.of("levelEnd").size(), 1u);
    EXPECT_TRUE(p.of("levelEnd")[0]["win"].get<bool>());
    // The strike, called through the button once charged (20 s), ended once, 3 s after its first bomb.
    const auto ready = p.of("strike", "state", "ready");
    const auto called = p.of("strike", "state", "called");
    ASSERT_GE(ready.size(), 1u);
    ASSERT_EQ(called.size(), 1u);
    EXPECT_EQ(called[0]["kind"], "Bomber");
    EXPECT_NEAR(ready[0]["t"].get<float>(), 20, 0.1f);
    const auto arrived = p.of("strike", "state", "arrived");
    const auto ended = p.of("strike", "state", "ended");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_NEAR(ended[0]["t"].get<float>() - arrived[0]["t"].get<float>(), 3, 0.05f);
    // A bomb killed one of the targets: its blast has the bomber's radius of 3 at level 1.
    int killedByStrike = 0;
    for (const Json& e : p.of("explosion"))
        if (e["radius"].get<float>() == 3.0f && e["t"].get<float>() >= called[0]["t"].get<float>() &&
            e["t"].get<float>() <= ended[0]["t"].get<float>())
            for (const Json& d : p.of("death"))
                killedByStrike += d["t"] == e["t"] && d["role"] == "Enemy" && d["camp"] == "Enemy";
    EXPECT_GE(killedByStrike, 1);
    EXPECT_GE(p.of("sound", "clip", "bomberfly").size(), 1u);
    EXPECT_GE(p.of("sound", "clip", "BoomHit").size(), 1u);
    // The camera watched the strike and came back to the overlook at its end.
    bool watched = false, back = false;
    for (const Json& e : p.of("camera")) {
        watched |= e["pose"] == "ability";
        back |= watched && e["pose"] == "overlook" && e["t"].get<float>() >= ended[0]["t"].get<float>() - 0.01f;
    }
    EXPECT_TRUE(watched);
    EXPECT_TRUE(back);
}

TEST_F(VariantPlay, TheAbilityCommandFailsWhenNoAbilityIsOwned) {
    const Played p = Play("Lv1", 1, "BaseA", "at 0.5 ability 25\n", 30, [](Constant& c) { c.HasAbility.clear(); });
    EXPECT_NE(p.failure.find("not ready within 25 s"), std::string::npos) << p.failure;
}

}  // namespace
