// What was bought reaches the battle, one scripted play per variant: from a saved record with gold, open the
// weapon tab, buy, equip and upgrade, start the next level, fire one shell at a unit and read the damage, the
// shells and the blast radius in the event log.
#include <gtest/gtest.h>

#include "battle/camera/camera_control.h"
#include "battle/hud/game_view_ui.h"
#include "battle/weapon/weapon_control.h"
#include "menus/level_loop/start_rv_view.h"
#include "platform/camera.h"
#include "platform/time.h"
#include "tests/menus/shop/shop_fixture.h"

class ShopBattle : public ShopFixture {
protected:
    GameViewUI* hud() const { return Find<GameViewUI>(); }
    // Aims the crosshair at a target of the level and fires through the HUD, as the finger would.
    void FireAtTarget() {
        pf::GameObject* tank = engine->scene()->FindObject("Tank_1");  // the active task's, standing still
        BaseUnit* u = tank ? tank->GetComponent<BaseUnit>() : nullptr;
        ASSERT_NE(u, nullptr);
        CameraControl* cam = CameraControl::intance.get();
        ASSERT_NE(cam, nullptr);
        // The HUD aims at the crosshair's point at the camera's height along the view, which the tilted
        // overlook puts on the ground: pan the camera, as the finger does, until that point lies on the unit.
        cam->ChangeCamera();
        const pf::Vector3 goal = u->transform()->position();
        for (int i = 0; i < 20; ++i) {
            pf::Vector3 gap = goal - hud()->AimPoint();
            gap.y = 0;
            cam->transform()->SetPosition(cam->transform()->position() + gap);
        }
        hud()->ClickShootBtn();
        Seconds(6);
    }
    // Upgrades through the upgrade panel of a card (all four levels) n times.
    void UpgradeInPanel(const std::string& card, int n) {
        Click(card);
        Seconds(0.5f);  // the panel slides in
        for (int i = 0; i < n; ++i) Click("btnUpgrade");
        Click("BtnClose");
    }
    void UpgradeOnCard(const std::string& card, int n) {
        for (int i = 0; i < n; ++i) Click(card + "_Upgrade");
    }
    void Expect(const pf::EventCapture& events, float damage, float shells, float radius) {
        ASSERT_GE(events.count("explosion"), 1);
        const auto blast = events.of("explosion")[0];
        EXPECT_EQ(blast["source"], "blast");
        // The shell reaches the tank: struck, or inside the blast.
        bool tank = blast["direct"] == "Tank_1";
        for (const auto& u : blast["units"]) tank |= u == "Tank_1";
        EXPECT_TRUE(tank) << blast.dump();
        EXPECT_FLOAT_EQ(blast["damage"].get<float>(), damage);
        EXPECT_FLOAT_EQ(blast["radius"].get<float>(), radius);
        float fired = -1;
        for (const auto& h : events.of("hud"))
            if (h.contains("fire")) fired = h["shells"].get<float>();
        EXPECT_FLOAT_EQ(fired, shells - 1);
    }
};

// Weapon 0 (damage 1500, range 2) raised from level 1 to 5 costs 170 + 190 + 220 + 250 = 830; at level 5
// its damage is 1500 x (1 + 0.08) = 1620 and its shells 11.
TEST_F(ShopBattle, BaseUpgradesReachTheLevelButNotTheRange) {
    OpenBase("Base", 1000);
    ASSERT_TRUE(Shown("Ship"));
    UpgradeInPanel("Cannon0", 4);
    EXPECT_FLOAT_EQ(prefGold(), 170);
    EXPECT_EQ(Constant::Instance().ammoDatas[0].RangeLevel, 5);
    pf::EventCapture events;
    StartFromBase();
    ASSERT_EQ(engine->scene()->name(), "Lv4");
    FireAtTarget();
    Expect(events, 1620, 11, 2);
}

TEST_F(ShopBattle, BaseABuysAnotherWeaponAndItsRangeLevelWidensTheBlast) {
    // Weapon 3 (row 4: damage 2100, range 2, 3500 gold, 4 bases) bought, then raised twice in the panel for
    // 170 + 190: level 3 gives 2100 x 1.04 = 2184, 25 shells, and radius 2 x (1 + 0.03) = 2.06.
    OpenBase("BaseA", 3860, 4);
    Click("NewCannon4_Buy");
    EXPECT_EQ(Constant::Instance().CurUseWeapon, 3);
    UpgradeInPanel("NewCannon4", 2);
    EXPECT_FLOAT_EQ(prefGold(), 0);
    pf::EventCapture events;
    StartFromBase();
    ASSERT_EQ(engine->scene()->name(), "Lv4");
    ASSERT_NE(WeaponControl::Current(), nullptr);
    EXPECT_NE(WeaponControl::Current()->gameObject()->name.find("Cannon_001"), std::string::npos);
    FireAtTarget();
    Expect(events, 2184, 25, 2.06f);
}

TEST_F(ShopBattle, BaseBCardUpgradesLeaveTheRangeAtLevelOne) {
    OpenBase("BaseB", 830);
    UpgradeOnCard("NewCannon1", 4);  // weapon 0
    EXPECT_FLOAT_EQ(prefGold(), 0);
    EXPECT_EQ(Constant::Instance().ammoDatas[0].RangeLevel, 1);
    pf::EventCapture events;
    StartFromBase();
    ASSERT_EQ(engine->scene()->name(), "Lv4");
    FireAtTarget();
    Expect(events, 1620, 11, 2);
}

TEST_F(ShopBattle, BaseCClosesTheBoostOfferThenFires) {
    OpenBase("BaseC", 830);
    UpgradeOnCard("Cannon0", 4);
    pf::EventCapture events;
    StartFromBase();
    ASSERT_EQ(engine->scene()->name(), "Lv4");
    ASSERT_NE(Find<StartRVView>(), nullptr);
    EXPECT_FLOAT_EQ(pf::Time::timeScale(), 0);
    Seconds(2.1f);  // the close button works after 2 s of real time
    Click("CloseBtn");
    EXPECT_FLOAT_EQ(pf::Time::timeScale(), 1);
    Step(2);
    EXPECT_EQ(Find<StartRVView>(), nullptr);
    FireAtTarget();
    Expect(events, 1620, 11, 2);
}

TEST_F(ShopBattle, BaseDShellsComeFromTheLevelsFormula) {
    OpenBase("BaseD", 830);
    UpgradeOnCard("Cannon0", 4);
    pf::EventCapture events;
    StartFromBase();
    ASSERT_EQ(engine->scene()->name(), "Lv4");
    // Level 4 (task "Task1"): 4 targets (fuel drum, soldier, car, tank), no fast walker, no boss:
    // 3 x 4 + 2 x 0 + (4 mod 4) + 2 = 14.
    ASSERT_EQ(events.of("units").size(), 1u);
    EXPECT_EQ(events.of("units")[0]["targets"], 4);
    FireAtTarget();
    Expect(events, 1620, 14, 2);
}
