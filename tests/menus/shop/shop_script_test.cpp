// The acceptance plays, one per variant, through the driver's script as a finger would: from a saved record
// with gold and currency, the base scene's weapon tab, buy, equip and upgrade, the combat tab's start, one
// shell aimed at a tank; the event log then holds the damage, shells and radius the tables give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/constant.h"
#include "platform/driver/driver.h"
#include "platform/prefs.h"
#include "tests/support/script_play.h"

using pf::Json;
using testing_support::EventsOf;

namespace {
struct Play {
    const char* variant;
    float gold;
    int buildIndex;
    const char* shopping;  // script lines on the weapon tab
    float damage, shells, radius;
    const char* battleStart;  // script lines once the level has loaded
};
}  // namespace

class ShopScript : public testing_support::ScriptPlayTest {};

TEST_F(ShopScript, EachVariantsPurchasesReachTheShot) {
    // Weapon 0 raised to level 5 (170 + 190 + 220 + 250): 1500 x 1.08 = 1620 and 11 shells; the panel
    // raises the range level too, which only "BaseA" and "BaseB" use: 2 x (1 + 0.05) = 2.1.
    const std::string four = "click Cannon0_Upgrade\nclick Cannon0_Upgrade\nclick Cannon0_Upgrade\nclick Cannon0_Upgrade\n";
    const std::string panel4 =
        "click NewCannon1\n+0.8 click btnUpgrade\nclick btnUpgrade\nclick btnUpgrade\nclick btnUpgrade\n"
        "await BtnClose\nclick BtnClose\n";
    const Play plays[] = {
        {"Base", 830, 0, four.c_str(), 1620, 11, 2, ""},
        // Weapon 3 (row 4) bought for 3500 and raised once on its card (170): 2100 x 1.02 = 2142, 25 shells,
        // range level 1: floor(2 x 1.00 x 100) / 100 = 2.
        {"BaseA", 3670, 4, "await NewCannon4_Buy\nclick NewCannon4_Buy\nawait NewCannon4_Upgrade 2\nclick NewCannon4_Upgrade\n", 2142, 25, 2, ""},
        {"BaseB", 830, 0, panel4.c_str(), 1620, 11, 2.1f, ""},
        // "BaseC" from level 4: the boost offer freezes the game; its close button works after 2 s of real time.
        {"BaseC", 830, 0, four.c_str(), 1620, 11, 2, "await CloseBtn 5\nclick CloseBtn\n"},
        // "BaseD": shells from the level's formula; Lv4's "Task1" has 4 targets, no fast walker and no boss:
        // 3 x 4 + 2 x 0 + (4 mod 4) + 2 = 14.
        {"BaseD", 830, 0, four.c_str(), 1620, 14, 2, ""},
    };
    for (const Play& p : plays) {
        SCOPED_TRACE(p.variant);
        SetUp();
        const std::string script = std::string("await BtnWeapon\nclick BtnWeapon\n+0.5 ") + p.shopping +
                                   "await BtnCombat\nclick BtnCombat\nawait BtnStart\nclick BtnStart\n+1 " + p.battleStart +
                                   "aim Tank_1\nfire\n+7 quit\n";
        pf::RunSettings s = testing_support::ScriptRun("BaseMap" + std::to_string(p.buildIndex + 1), script, 60);
        // The saved record: level 4, gold, currency to spend, the variant; read as the scene starts.
        s.engineReady = [&p](pf::Engine&) {
            pf::PlayerPrefs::SetInt("Level", 4);
            pf::PlayerPrefs::SetFloat("Gold", p.gold);
            pf::PlayerPrefs::SetFloat("Currency", 100);
            Constant::Instance().ABVersion = p.variant;
        };
        pf::Driver d(s);
        std::string error;
        ASSERT_TRUE(d.Start(error)) << error;
        Constant& c = Constant::Instance();
        ASSERT_EQ(c.ABVersion, p.variant);
        ASSERT_FLOAT_EQ(c.CurGoldNum, p.gold);
        ASSERT_EQ(c.CurLevel, 4);
        c.buildData.buildIndex = p.buildIndex;  // bases built (the cards are made when the tab first opens)
        while (d.Frame()) {
        }
        const std::vector<Json>& events = d.events();
        ASSERT_TRUE(d.failure().empty()) << d.failure();
        EXPECT_FLOAT_EQ(pf::PlayerPrefs::GetFloat("Gold", 500), 0);
        bool page = false, level = false;
        for (const Json& e : EventsOf(events, "screen")) page |= (e["name"] == "Ship" || e["name"] == "NewShip") && e["shown"] == true;
        for (const Json& e : EventsOf(events, "scene")) level |= e["name"] == "Lv4";
        EXPECT_TRUE(page);
        EXPECT_TRUE(level);
        const auto blasts = EventsOf(events, "explosion");
        ASSERT_GE(blasts.size(), 1u);
        bool tank = blasts[0]["direct"] == "Tank_1";
        for (const Json& u : blasts[0]["units"]) tank |= u == "Tank_1";
        EXPECT_TRUE(tank) << blasts[0].dump();
        EXPECT_FLOAT_EQ(blasts[0]["damage"].get<float>(), p.damage);
        EXPECT_FLOAT_EQ(blasts[0]["radius"].get<float>(), p.radius);
        float fired = -1;
        for (const Json& h : EventsOf(events, "hud"))
            if (h.contains("fire")) fired = h["shells"].get<float>();
        EXPECT_FLOAT_EQ(fired, p.shells - 1);
    }
}
