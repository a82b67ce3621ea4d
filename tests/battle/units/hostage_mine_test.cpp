// Hostages and mines in edited copies of the real levels.
#include <gtest/gtest.h>

#include "battle/units/hostage_ctr.h"
#include "battle/units/mine_ctr.h"
#include "tests/battle/edited_level.h"

namespace {

class HostageMine : public EditedLevel {
protected:
    // Lv2 with its hostage as a HostageCtr (same place) and, optionally, a mine under the enemy side.
    void LoadLv2(pf::Json mine = nullptr, bool hostageCounted = true) {
        LoadEdited("Lv2", 2, [&](pf::Json& s) {
            pf::Json& task = Root(s, "Task1");
            pf::Json& friends = Child(task, "SelfAttackObj")["children"];
            pf::Json& enemies = Child(task, "EnemyTaskObj")["children"];
            for (auto it = friends.begin(); it != friends.end(); ++it)
                if ((*it)["name"] == "Hostage_1") {
                    friends.erase(it);
                    break;
                }
            (hostageCounted ? friends : enemies).push_back(Placed("Hostage_1", "Prefabs/Unit/Captive", {10, 0, 20}));
            if (!mine.is_null()) enemies.push_back(mine);
        });
    }
    HostageCtr* hostage() const { return Comp<HostageCtr>("Hostage_1"); }
    MineCtr* mine() const { return Comp<MineCtr>("Mine_1"); }
    int TipsSaying(const pf::EventCapture& ev, const std::string& text) const {
        int n = 0;
        for (const auto& e : ev.of("tip")) n += e["text"] == text;
        return n;
    }
};

TEST_F(HostageMine, AMineTouchedBeforePlayBurnsItsFuseOncePlayStartsAndHurtsTheUnitsAround) {
    pf::EventCapture events;
    // On the car: its hit box lights the fuse at once, while the start screen still shows.
    LoadLv2(Placed("Mine_1", "Prefabs/Unit/Mine", {8, 0, 28}));
    ASSERT_NE(mine(), nullptr);
    Step(90);
    EXPECT_TRUE(mine()->fuseBurning());
    EXPECT_FLOAT_EQ(mine()->fuseBurnt(), 0);
    EnemyControl* car = unit("Car_1");
    EnemyControl* tank = unit("Tank_1");
    const float carHp = car->Hp, tankHp = tank->Hp;
    ViewManager::instance->StartGame();
    Step(55);  // 0.92 s of play: still burning
    EXPECT_EQ(events.count("explosion"), 0);
    EXPECT_FLOAT_EQ(car->Hp, carHp);
    Step(10);
    ASSERT_EQ(events.count("explosion"), 1);
    const pf::Json blast = events.of("explosion")[0];
    EXPECT_EQ(blast["source"], "self");
    EXPECT_FLOAT_EQ(blast["radius"].get<float>(), 6);
    // A blast's damage is not a weapon hit: the car takes the mine's damage as it is; the tank is too far.
    EXPECT_TRUE(car->isDeath || car->Hp == carHp - 60) << car->Hp;
    EXPECT_FLOAT_EQ(tank->Hp, tankHp);
    EXPECT_FALSE(mine()->enabled());
    // Its own blast reached the mine (it is listed) and took its 10 points: booked dead, changing no count.
    EXPECT_TRUE(mine()->isDeath);
    EXPECT_EQ(lm()->CurHostageNum, 1);
    EXPECT_EQ(events.count("levelEnd"), 0);
}

TEST_F(HostageMine, APersonOnlyMineSparesVehiclesAndAShotMineNeverBlasts) {
    pf::Json m = Placed("Mine_1", "Prefabs/Unit/Mine", {8, 0, 28});
    m["components"] = {{{"type", "MineCtr"}, {"AttackRange", 25}, {"SelfBoom_IsOnlyRoleUnit", true}}};
    pf::EventCapture events;
    LoadLv2(m);
    ViewManager::instance->StartGame();
    const float carHp = unit("Car_1")->Hp;
    const float hostageHp = hostage()->Hp;
    Step(70);
    ASSERT_EQ(events.count("explosion"), 1);
    EXPECT_FLOAT_EQ(unit("Car_1")->Hp, carHp);
    EXPECT_LT(hostage()->Hp, hostageHp);  // a mine's blast reaches hostages
    EXPECT_EQ(TipsSaying(events, "Do not shoot hostage!"), 1);

    // A second mine, shot dead before anything touches it: booked, but no fuse blast.
    LoadLv2(Placed("Mine_1", "Prefabs/Unit/Mine", {0, 0, 60}));
    pf::EventCapture later;
    ViewManager::instance->StartGame();
    mine()->MakeDamage(50, {}, {}, true);
    EXPECT_TRUE(mine()->isDeath);
    Step(120);
    EXPECT_EQ(later.count("explosion"), 0);
    int booked = 0;
    for (const auto& e : later.of("death")) booked += e["role"] == "Dynamite";
    EXPECT_EQ(booked, 1);
    EXPECT_FALSE(mine()->enabled());
}

TEST_F(HostageMine, WeaponHitsOnAHostageAreClampedAndTheLastDeathLosesTheLevel) {
    pf::EventCapture events;
    LoadLv2();
    ViewManager::instance->StartGame();
    Step(2);
    HostageCtr* h = hostage();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(lm()->CurHostageNum, 1);
    const float T = h->totalHp();
    h->MakeDamage(1, {}, {}, true);  // raised to a quarter of the full health
    EXPECT_FLOAT_EQ(h->Hp, 0.75f * T);
    h->MakeDamage(0.9f * T, {}, {}, false);  // a blast is not clamped: kills
    EXPECT_TRUE(h->isDeath);
    EXPECT_EQ(lm()->CurHostageNum, 0);
    ASSERT_EQ(events.count("levelEnd"), 1);
    EXPECT_FALSE(events.of("levelEnd")[0]["win"].get<bool>());
    EXPECT_EQ(events.of("levelEnd")[0]["failIndex"].get<int>(), 1);
    EXPECT_GE(TipsSaying(events, "Do not shoot hostage!"), 1);
    Step(120);  // the die clip ends: component off, bar and marker gone
    EXPECT_FALSE(h->enabled());
    EXPECT_EQ(h->hostageImg(), nullptr);
}

TEST_F(HostageMine, WithNoCountedHostageAnyHitLosesTheLevel) {
    pf::EventCapture events;
    LoadLv2(nullptr, /*hostageCounted=*/false);
    ViewManager::instance->StartGame();
    EXPECT_EQ(lm()->CurHostageNum, 0);
    hostage()->MakeDamage(1, {}, {}, true);
    EXPECT_FALSE(hostage()->isDeath);
    ASSERT_EQ(events.count("levelEnd"), 1);
    EXPECT_EQ(events.of("levelEnd")[0]["failIndex"].get<int>(), 1);
}

TEST_F(HostageMine, AHostageCallsForHelpAtFiveSecondsThenThreeTimesEverySixButNotWhenPlayStartsLate) {
    pf::EventCapture events;
    LoadEdited("Lv1", 1, [&](pf::Json& s) {
        Child(Root(s, "Task1"), "SelfAttackObj")["children"].push_back(
            Placed("Hostage_1", "Prefabs/Unit/Captive", {12, 0, 10}));
    });
    ASSERT_NE(hostage(), nullptr);
    EXPECT_EQ(lm()->CurHostageNum, 1);
    Step(5 * 60);
    ASSERT_EQ(events.count("hostageCall"), 1);
    ASSERT_NE(hostage()->hostageTip(), nullptr);
    EXPECT_TRUE(hostage()->hostageTip()->activeSelf());
    Step(3 * 60);
    EXPECT_FALSE(hostage()->hostageTip()->activeSelf());
    EXPECT_TRUE(hostage()->callsRunning());
    Step(30 * 60);
    EXPECT_EQ(events.count("hostageCall"), 4);
    EXPECT_FLOAT_EQ(hostage()->showNum(), 3);
    EXPECT_FALSE(hostage()->callsRunning());

    // Level 2 waits for its start button: 6 s later the first call finds no tip and never comes.
    pf::EventCapture late;
    Constant::Instance().GameState = _GameState::Start;  // as the game-over screen leaves it
    LoadLv2();
    Step(6 * 60);
    ViewManager::instance->StartGame();
    Step(30 * 60);
    EXPECT_EQ(late.count("hostageCall"), 0);
}

}  // namespace
