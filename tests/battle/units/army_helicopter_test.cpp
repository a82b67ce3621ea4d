// The army of variant "BaseB" spawned on Lv1 as the HUD does at the start of play, and the helicopter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "battle/units/base_army.h"
#include "battle/units/helicopter_ctr.h"
#include "platform/time.h"
#include "tests/battle/edited_level.h"

using pf::Json;
using pf::Vector3;

namespace {

// The tests store these values in Constant::CurUseArmy. The kinds are cumulative in what they
// bring: kArmed gives two armed units, kTank those two and a tank, kAircraft all of these and an
// aircraft.
enum ArmyKind { kArmed = 0, kTank = 1, kAircraft = 2 };

class Army : public EditedLevel {
protected:
    // The variant is set on the shared Constant instance before a test loads its level, so the
    // army is created with "BaseB" in force.
    void SetUp() override {
        EditedLevel::SetUp();
        Constant::Instance().ABVersion = "BaseB";
    }
    // Puts the node of each army kind at the same spot, so the expected position is (0, 0, -20)
    // whichever kind a test selects.
    void LoadLv1() {
        LoadEdited("Lv1", 1, [](Json& s) {
            Json& lm = Root(s, "LevelManager");
            for (const char* n : {"ArmyArmed", "ArmyTank", "ArmyAircraft"}) Child(lm, n)["position"] = {0, 0, -20};
        });
    }
    // Collects units in the order of the scene's roots. The rfind call with position 0 is a
    // "starts with" check, and a root that has the prefix but no BaseUnit of its own is skipped.
    std::vector<BaseUnit*> Spawned() const {
        std::vector<BaseUnit*> out;
        for (pf::GameObject* root : engine->scene()->GetRootGameObjects())
            if (root->name.rfind("Army_", 0) == 0)
                if (BaseUnit* u = root->GetComponent<BaseUnit>()) out.push_back(u);
        return out;
    }
    pf::EventCapture events;
};

// The damage column shows how level scales it: level 11 gives 1.2 times level 1, as in 10 to 12,
// 90 to 108 and 17 to 20.4. The last two rows cover levels at the extremes: 0 gives the same 10 as
// level 1, and 99 gives 13.8 for the armed kind.
TEST_F(Army, EachKindBringsItsUnitsWithTheDamageOfItsLevel) {
    struct Case {
        ArmyKind kind;
        int level;
        size_t armed, tanks, aircraft;
        float damage;
    } cases[] = {
        {kArmed, 1, 2, 0, 0, 10},    {kTank, 1, 2, 1, 0, 90},      {kAircraft, 1, 2, 1, 1, 17},
        {kArmed, 11, 2, 0, 0, 12},   {kTank, 11, 2, 1, 0, 108},    {kAircraft, 11, 2, 1, 1, 20.4f},
        {kArmed, 0, 2, 0, 0, 10},    {kArmed, 99, 2, 0, 0, 13.8f},
    };
    for (const Case& k : cases) {
        Constant& c = Constant::Instance();
        c.CurUseArmy = k.kind;
        // All three levels get the same value, so a row's result does not depend on which of them
        // the chosen kind reads.
        c.CurArmedLevel = c.CurTankLevel = c.CurAircraftLevel = k.level;
        LoadLv1();
        lm()->CreateArmyObj();
        BaseArmy* army = nullptr;
        for (pf::GameObject* root : engine->scene()->GetRootGameObjects())
            if (BaseArmy* a = root->GetComponent<BaseArmy>()) army = a;
        ASSERT_TRUE(army) << k.kind;
        EXPECT_EQ(army->transform()->position(), (Vector3{0, 0, -20}));
        EXPECT_EQ(army->ListArmed.size(), k.armed) << k.kind;
        EXPECT_EQ(army->ListTank.size(), k.tanks) << k.kind;
        EXPECT_EQ(army->ListAircraft.size(), k.aircraft) << k.kind;
        // A tolerance is needed because values such as 20.4 and 13.8 have no exact float form.
        EXPECT_NEAR(army->DamageValue, k.damage, 1e-3f) << k.kind << " at " << k.level;
        for (BaseUnit* u : Spawned()) {
            EXPECT_EQ(u->campType, CampType::Friend);
            EXPECT_EQ(u->enemyCampType, EnemyCampType::Enemy);
            EXPECT_EQ(u->AttackRange, 8);
            EXPECT_EQ(u->WarningRange, 40);
        }
    }
}

// A kind without its template or without spawn points is passed over; the others still come.
TEST_F(Army, AKindWithoutItsTemplateOrItsNodesIsPassedOver) {
    struct Case {
        const char* what;
        bool dropAircraftTemplate, dropTankNodes;
        size_t armed, tanks, aircraft;
    } cases[] = {
        {"no aircraft template", true, false, 2, 1, 0},
        {"no tank nodes", false, true, 2, 0, 1},
    };
    for (const Case& k : cases) {
        // The aircraft kind is the one that brings all three sorts of unit, so a gap in one sort
        // shows up beside the two that still come.
        Constant::Instance().CurUseArmy = kAircraft;
        LoadLv1();
        const pf::Template* t = pf::Resources::LoadTemplate("Prefabs/Weapon/ArmyAircraft");
        ASSERT_TRUE(t);
        // The army is instantiated by hand instead of through CreateArmyObj, which leaves room to
        // alter its fields before Create() reads them.
        BaseArmy* army = pf::Instantiate(t)->GetComponent<BaseArmy>();
        ASSERT_TRUE(army);
        if (k.dropAircraftTemplate) army->Aircraft = nullptr;
        if (k.dropTankNodes) army->TankNode.clear();
        army->Create();
        EXPECT_EQ(army->ListArmed.size(), k.armed) << k.what;
        EXPECT_EQ(army->ListTank.size(), k.tanks) << k.what;
        EXPECT_EQ(army->ListAircraft.size(), k.aircraft) << k.what;
        // Counting the scene's units as well catches one that was spawned without being entered in
        // the army's lists.
        EXPECT_EQ(Spawned().size(), k.armed + k.tanks + k.aircraft) << k.what;
    }
}

TEST_F(Army, TheUnitsJoinTheLevelListsButNoEnemyTargetsThemAndTheirDamageComesAfterPointEightSeconds) {
    Constant::Instance().CurUseArmy = kTank;
    LoadLv1();
    lm()->CreateArmyObj();
    const auto units = Spawned();
    // Two armed units and one tank.
    ASSERT_EQ(units.size(), 3u);
    for (BaseUnit* u : units) {
        bool listed = false, attacked = false;
        for (auto& h : lm()->ListEnemyControl) listed |= h.get() == u;
        for (auto& h : lm()->MayAttackList()) attacked |= h.get() == u;
        EXPECT_TRUE(listed);
        EXPECT_FALSE(attacked);
    }
    // Relies on the tank being the last of the army's roots in scene order.
    BaseUnit* tank = units.back();
    const float before = tank->Damage;
    // The two steps bracket the 0.8 s delay: after about 0.7 s the damage must be unchanged, after
    // about 0.9 s it must be the army's 90. The casts drop part frames, so each step may fall
    // short by less than one frame.
    Step(static_cast<int>(0.7f / kDt));
    EXPECT_EQ(tank->Damage, before);
    Step(static_cast<int>(0.2f / kDt));
    EXPECT_EQ(tank->Damage, 90);
    EXPECT_EQ(tank->aiState, AIState::Move);
}

TEST_F(Army, TheArmyFightsTheLevelsTargets) {
    Constant::Instance().CurUseArmy = kAircraft;
    LoadLv1();
    lm()->CreateArmyObj();
    Step(static_cast<int>(25.0f / kDt));
    int armyShots = 0;
    // The event log holds the shots of other units too, so the name prefix picks out the army's.
    for (const Json& e : events.of("unitShot"))
        if (e["name"].get<std::string>().rfind("Army_", 0) == 0) {
            ++armyShots;
            // At the level's targets, which stand north of the army.
            EXPECT_GT(e["aim"][2].get<float>(), -5.0f);
        }
    EXPECT_GT(armyShots, 0);
    // The aircraft kind spawns 2 armed units, 1 tank and 1 aircraft.
    EXPECT_EQ(events.count("army"), 4);  // one spawn each
}

class Helicopter : public EditedLevel {
protected:
    // Lv1 with one target left far from everything, and a helicopter of the friendly side.
    void LoadWith(Vector3 heli, float warning) {
        LoadEdited("Lv1", 1, [&](Json& s) {
            Json& task = Root(s, "Task1");
            Json& enemies = Child(task, "EnemyTaskObj");
            // The surviving target is gathered in a separate array and written back after the
            // loop, because changing the children while iterating over them would invalidate the
            // iteration.
            Json kept = Json::array();
            for (Json& u : enemies["children"])
                if (u["name"] == "Tank_1") {
                    u["position"] = {40, 0, 40};
                    kept.push_back(u);
                }
            enemies["children"] = kept;
            Json h = Placed("Heli", "Prefabs/Unit/Helicopter", heli);
            // Replaces the component list with a single HelicopterCtr, so the warning range is the
            // caller's and the damage of 1 is what the rocket test later reads from the shell.
            h["components"] = Json::array({{{"type", "HelicopterCtr"}, {"WarningRange", warning}, {"Damage", 1}}});
            Child(task, "SelfAttackObj")["children"].push_back(h);
        });
    }
    HelicopterCtr* heli() const { return Comp<HelicopterCtr>("Heli"); }
    pf::EventCapture events;
};

// Six shots are a modest demand on 60 s: even if every burst held one rocket, shots 8 s apart
// would need only 40 s from first to sixth.
TEST_F(Helicopter, FiresBurstsOfOneToThreeRocketsTwoSecondsApartThenPausesSixSeconds) {
    LoadWith({30, 8, 30}, 60);
    ASSERT_TRUE(heli());
    Step(static_cast<int>(60.0f / kDt));
    const auto shots = events.of("helicopterShot");
    ASSERT_GE(shots.size(), 6u);
    int inBurst = 0;
    for (size_t i = 0; i < shots.size(); ++i) {
        ++inBurst;
        if (i + 1 < shots.size()) {
            const float gap = shots[i + 1]["t"].get<float>() - shots[i]["t"].get<float>();
            // Within a burst the interval; after its last rocket the 6 s pause, then the interval again.
            const float want = shots[i]["burstEnd"].get<bool>() ? 6.0f + 2.0f : 2.0f;
            // Shots fall on whole frames, so a gap may differ from the nominal time by a couple of
            // frames.
            EXPECT_NEAR(gap, want, 2.5f * kDt) << "shot " << i;
        }
        // The burst length is checked only when a burst ends; one cut short by the end of the run
        // is not judged.
        if (shots[i]["burstEnd"].get<bool>()) {
            EXPECT_GE(inBurst, 1);
            EXPECT_LE(inBurst, 3);
            inBurst = 0;
        }
    }
    // It closed in level, at its own height.
    EXPECT_NEAR(heli()->transform()->position().y, 8, 1e-3f);
    EXPECT_LT(Vector3::Distance(heli()->transform()->position(), {40, 8, 40}), 18);
}

TEST_F(Helicopter, WithNobodyInRangeItTurnsIdleForGoodAndSpinsItsRotorsPerFrame) {
    LoadWith({-40, 8, -40}, 20);
    ASSERT_TRUE(heli());
    Step(3);
    EXPECT_EQ(heli()->aiState, AIState::Idle);
    // The target comes within range later: idle is final.
    engine->scene()->FindObject("Tank_1", true)->transform()->SetPosition({-40, 0, -35});
    // The target is now about 9.4 units away, well inside the range of 20, and ten seconds would
    // be ample for an attack to begin.
    Step(static_cast<int>(10.0f / kDt));
    EXPECT_EQ(heli()->aiState, AIState::Idle);
    EXPECT_EQ(events.count("helicopterShot"), 0);
    // 10 degrees a frame, the tail rotor the other way with the sign kept.
    const float main = heli()->bigRotor(), tail = heli()->smallRotor();
    Step(1);
    // Adding 360 before fmod handles the wrap: from 355 to 5 the sum is 5 - 355 + 360 = 10. The
    // tail rotor's operands are swapped because its angle falls: from -355 to -5 gives -355 + 5 +
    // 360 = 10.
    EXPECT_NEAR(std::fmod(heli()->bigRotor() - main + 360, 360), 10, 1e-3f);
    EXPECT_NEAR(std::fmod(tail - heli()->smallRotor() + 360, 360), 10, 1e-3f);
    EXPECT_LE(heli()->smallRotor(), 0);
}

// Its target running out of the warning range while it attacks turns it idle for good, even when the target
// comes back.
TEST_F(Helicopter, ATargetLeavingTheWarningRangeMidAttackTurnsItIdleForGood) {
    LoadWith({30, 8, 30}, 60);
    ASSERT_TRUE(heli());
    // Stepping one frame at a time stops at the first frame of the attack; the 20 s cap keeps the
    // loop finite if none comes.
    for (int i = 0; i < static_cast<int>(20.0f / kDt) && heli()->aiState != AIState::Attack; ++i) Step(1);
    ASSERT_EQ(heli()->aiState, AIState::Attack);
    pf::Transform* tank = engine->scene()->FindObject("Tank_1", true)->transform();
    tank->SetPosition({200, 0, 200});
    Step(static_cast<int>(10.0f / kDt));  // past any pause after a burst
    EXPECT_EQ(heli()->aiState, AIState::Idle);
    // The helicopter may have fired before it lost its target, so the later check compares with
    // this count instead of zero.
    const int shots = events.count("helicopterShot");
    tank->SetPosition({40, 0, 40});
    Step(static_cast<int>(10.0f / kDt));
    EXPECT_EQ(heli()->aiState, AIState::Idle);
    EXPECT_EQ(events.count("helicopterShot"), shots);
}

// Each rocket leaves the first muzzle facing its aim point, flies straight with radius 5 for the helicopter's
// side and explodes without splash; the aim is the target's position, x and z scattered by RandomRange.
TEST_F(Helicopter, ItsRocketsFlyStraightWithRadiusFiveAndNoSplash) {
    LoadWith({30, 8, 30}, 60);
    ASSERT_TRUE(heli());
    // Rockets already in the scene are remembered, so that the loop below can recognise the one
    // the helicopter launches.
    std::vector<Rocket*> before;
    for (pf::GameObject* root : engine->scene()->GetRootGameObjects())
        if (Rocket* r = root->GetComponentInChildren<Rocket>(true)) before.push_back(r);
    Rocket* shell = nullptr;
    // Searching after every single frame catches the rocket soon after launch, while its fields
    // can still be read.
    for (int i = 0; i < static_cast<int>(20.0f / kDt) && !shell; ++i) {
        Step(1);
        for (pf::GameObject* root : engine->scene()->GetRootGameObjects())
            if (Rocket* r = root->GetComponentInChildren<Rocket>(true);
                r && std::find(before.begin(), before.end(), r) == before.end())
                shell = r;
    }
    ASSERT_TRUE(shell);
    EXPECT_FALSE(shell->isCurve);
    EXPECT_FALSE(shell->isBoom);
    EXPECT_EQ(shell->m_Radius, 5);
    EXPECT_EQ(shell->campType, CampType::Friend);
    EXPECT_EQ(shell->DamageValue, 1);
    const Json shot = events.of("helicopterShot").front();
    const Vector3 aim{shot["aim"][0].get<float>(), shot["aim"][1].get<float>(), shot["aim"][2].get<float>()};
    const Vector3 tank = engine->scene()->FindObject("Tank_1", true)->transform()->position();
    // The aim was taken when the shot was fired and the tank's position is read afterwards; the
    // extra 0.1 allows for a small difference.
    EXPECT_LE(std::fabs(aim.x - tank.x), heli()->RandomRange + 0.1f);
    EXPECT_LE(std::fabs(aim.z - tank.z), heli()->RandomRange + 0.1f);
    EXPECT_EQ(shell->targetPos, aim);
}

// The blasts are centred on the helicopter's own position, with it at height 0, so distance cannot
// be the reason it survives. Both MakeDamage and BoomCheckUnit are tried, and the following frames
// give a delayed death time to appear.
TEST_F(Helicopter, NoBlastHurtsIt) {
    LoadWith({-40, 0, -40}, 20);
    lm()->MakeDamage(nullptr, {-40, 0, -40}, 10, 100000, Vector3{-40, 0, -40}, false);
    lm()->BoomCheckUnit({-40, 0, -40}, 10, 100000, false);
    Step(5);
    EXPECT_FALSE(heli()->isDeath);
    EXPECT_EQ(events.count("death"), 0);
}

}  // namespace
