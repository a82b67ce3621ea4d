// Levels of variants "BaseA" and "BaseB" played through the driver's script as a player would: the strike is
// called in through the HUD's button, the army joins by itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/constant.h"
#include "platform/prefs.h"
#include "tests/support/script_play.h"

using pf::Json;
using testing_support::Played;

namespace {

class VariantPlay : public testing_support::ScriptPlayTest {
protected:
    // The variant and what the player owns are set once the scene is loaded, before its first frame.
    Played Play(const std::string& scene, int level, const std::string& variant, const std::string& script,
                float seconds, const std::function<void(Constant&)>& owns) {
        return testing_support::PlayToEnd(testing_support::ScriptRun(scene, script, seconds), [&] {
            Constant& c = Constant::Instance();
            c.CurLevel = level;
            pf::PlayerPrefs::SetInt("Level", level);
            c.ABVersion = variant;
            owns(c);
        });
    }
};

// Lv6 in "BaseA": the launcher beside the boss shoots the player's shells down, but not the bomber's bombs.
TEST_F(VariantPlay, BaseAWonWithTheHelpOfTheBomber) {
    const Played p = Play("Lv6", 6, "BaseA",
                          "at 0.5 ability 30\naim Boss_1\nfire\naim FuelDrum_1\nfire\n", 70,
                          [](Constant& c) {
                              c.HasAbility = {0};
                              c.CurUseAbility = 0;
                          });
    ASSERT_TRUE(p.failure.empty()) << p.failure;
    ASSERT_EQ(p.of("levelEnd").size(), 1u);
    EXPECT_TRUE(p.of("levelEnd")[0]["win"].get<bool>());
    // The strike, called through the button once charged (20 s), at the launcher (the first of the two targets
    // the draw can give), ended once, 3 s after its first bomb.
    const auto ready = p.of("strike", "state", "ready");
    const auto called = p.of("strike", "state", "called");
    ASSERT_GE(ready.size(), 1u);
    ASSERT_EQ(called.size(), 1u);
    EXPECT_EQ(called[0]["kind"], "Bomber");
    EXPECT_NEAR(ready[0]["t"].get<float>(), 20, 0.1f);
    const auto arrived = p.of("strike", "state", "arrived");
    const auto ended = p.of("strike", "state", "ended");
    ASSERT_EQ(arrived.size(), 1u);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_NEAR(ended[0]["t"].get<float>() - arrived[0]["t"].get<float>(), 3, 0.05f);
    // The bombs took the launcher: blasts of the bomber's level-1 radius and damage, 3 and 1800.
    bool launcherBombed = false;
    for (const Json& e : p.of("explosion"))
        launcherBombed |= e["direct"] == "Carrier_1" && e["radius"].get<float>() == 3.0f &&
                          e["damage"].get<float>() == 1800.0f;
    EXPECT_TRUE(launcherBombed);
    ASSERT_EQ(p.of("death", "name", "Carrier_1").size(), 1u);
    EXPECT_LT(p.of("death", "name", "Carrier_1")[0]["t"].get<float>(), ended[0]["t"].get<float>());
    EXPECT_GE(p.of("sound", "clip", "bomberfly").size(), 1u);
    EXPECT_GE(p.of("sound", "clip", "bomberbombing").size(), 1u);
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

// Lv6 in "BaseA" with the fighter and with the missile vehicle called in through the button: each strike ends
// once, 3 s after its first projectile, whose blast has the level-1 damage and radius of the ability's row.
TEST_F(VariantPlay, BaseAStrikesOfTheFighterAndTheMissileVehicle) {
    struct Case {
        int id;
        const char* kind;
        float damage, radius;
        std::vector<std::string> sounds;
    } cases[] = {
        {2, "Fighter", 4000, 2, {"fighterfly", "rocket", "BoomHit"}},
        {1, "Missile", 2500, 3, {"rocket", "BoomHit"}},
    };
    for (const Case& k : cases) {
        const Played p = Play("Lv6", 6, "BaseA", "at 0.5 ability 30\n", 40, [&](Constant& c) {
            c.HasAbility = {k.id};
            c.CurUseAbility = k.id;
        });
        ASSERT_TRUE(p.failure.empty()) << k.kind << ": " << p.failure;
        const auto called = p.of("strike", "state", "called");
        const auto arrived = p.of("strike", "state", "arrived");
        const auto ended = p.of("strike", "state", "ended");
        ASSERT_EQ(called.size(), 1u) << k.kind;
        EXPECT_EQ(called[0]["kind"], k.kind);
        ASSERT_EQ(arrived.size(), 1u) << k.kind;
        ASSERT_EQ(ended.size(), 1u) << k.kind;
        EXPECT_NEAR(ended[0]["t"].get<float>() - arrived[0]["t"].get<float>(), 3, 0.05f) << k.kind;
        bool blast = false;
        for (const Json& e : p.of("explosion"))
            blast |= e["radius"].get<float>() == k.radius && e["damage"].get<float>() == k.damage;
        EXPECT_TRUE(blast) << k.kind;
        for (const std::string& clip : k.sounds) EXPECT_GE(p.of("sound", "clip", clip).size(), 1u) << k.kind << " " << clip;
    }
}

// Lv12 in "BaseB": the tank army lands in front at the start of play and wins the level without a single shell.
TEST_F(VariantPlay, BaseBWonByTheArmy) {
    const Played p = Play("Lv12", 12, "BaseB", "", 150, [](Constant& c) {
        c.HasArmy = {1};
        c.CurUseArmy = 1;
    });
    ASSERT_TRUE(p.failure.empty()) << p.failure;
    ASSERT_EQ(p.of("levelEnd").size(), 1u);
    EXPECT_TRUE(p.of("levelEnd")[0]["win"].get<bool>());
    EXPECT_TRUE(p.of("shot").empty());
    // "TankForces" brings two armed vehicles and a tank, each with the row's damage of 90 at level 1.
    const auto spawned = p.of("army");
    ASSERT_EQ(spawned.size(), 3u);
    EXPECT_EQ(spawned[2]["kind"], "tank");
    for (const Json& e : spawned) EXPECT_EQ(e["damage"].get<float>(), 90.0f);
    int armyShots = 0;
    for (const Json& e : p.of("unitShot")) armyShots += e["name"].get<std::string>().rfind("Army_", 0) == 0;
    EXPECT_GT(armyShots, 5);
    // Enemies never aim at the army: no enemy shell's blast lists an army unit.
    for (const Json& e : p.of("explosion"))
        for (const Json& n : e["units"]) EXPECT_NE(n.get<std::string>().rfind("Army_", 0), 0u) << n;
}

// Lv30's recording director through its buttons: two copies of the weapon, the aim hidden, and every weapon
// firing at the markers after the seconds their names give.
TEST_F(VariantPlay, TheDirectorsButtonsStageAVideoTake) {
    const Played p = Play("Lv30", 30, "Base",
                          "at 1 click BtnCopies\n+0.5 click BtnHideAim\n+0.5 click BtnFire\n", 14,
                          [](Constant&) {});
    ASSERT_TRUE(p.failure.empty()) << p.failure;
    // Three weapons, three markers: one shell at each (landing a little short where the ground rises), in the
    // order of their delays.
    std::vector<Json> blasts = p.of("explosion", "source", "blast");
    ASSERT_EQ(blasts.size(), 3u);
    const float marks[3][2] = {{-2, 18}, {-20, 30}, {0, 39}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(blasts[i]["centre"][0].get<float>(), marks[i][0], 3) << i;
        EXPECT_NEAR(blasts[i]["centre"][2].get<float>(), marks[i][1], 3) << i;
    }
    EXPECT_TRUE(Constant::Instance().IsVideoModel);
}

TEST_F(VariantPlay, TheAbilityCommandFailsWhenNoAbilityIsOwned) {
    const Played p = Play("Lv1", 1, "BaseA", "at 0.5 ability 25\n", 30, [](Constant& c) { c.HasAbility.clear(); });
    EXPECT_NE(p.failure.find("not ready within 25 s"), std::string::npos) << p.failure;
}

}  // namespace
