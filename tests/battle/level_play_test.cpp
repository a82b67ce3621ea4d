#include <gtest/gtest.h>

#include "battle/hud/game_view_ui.h"
#include "battle/hud/hp_ui.h"
#include "battle/units/hostage_ctr.h"
#include "battle/weapon/role_ani_control.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/battle/level_fixture.h"

using pf::Vector3;

class LevelPlay : public LevelFixture {};

TEST_F(LevelPlay, Level1GathersItsUnitsAndStartsAtOnce) {
    pf::EventCapture events;
    Load("Lv1", 1);
    ASSERT_NE(lm(), nullptr);
    EXPECT_EQ(lm()->TaskName, "Task1");
    EXPECT_EQ(lm()->CurLevelEnemyNum, 3);  // two soldiers and a tank; the bystander is no target
    EXPECT_EQ(lm()->ListEnemyControl.size(), 6u);
    EXPECT_EQ(lm()->MayAttackList().size(), 2u);
    EXPECT_EQ(Constant::Instance().GameState, _GameState::Game);
    ASSERT_EQ(events.count("units"), 1);
    EXPECT_EQ(events.of("units")[0]["units"].size(), 6u);
    ASSERT_NE(weapon(), nullptr);
    EXPECT_FLOAT_EQ(weapon()->transform()->position().z, -45);
}

TEST_F(LevelPlay, LevelTwoWaitsForTheStartScreen) {
    Load("Lv2", 2);
    EXPECT_EQ(Constant::Instance().GameState, _GameState::Start);
    EXPECT_EQ(lm()->CurHostageNum, 1);
}

TEST_F(LevelPlay, ShellsFlyToTheAimPointAndTheLastTargetWinsTheLevel) {
    pf::EventCapture events;
    Load("Lv1", 1);
    for (const char* name : {"Soldier_1", "Soldier_2", "Tank_1"}) {
        for (int shot = 0; shot < 6 && !unit(name)->isDeath; ++shot) {
            Fire(at(name));
            Fly(6);
        }
        EXPECT_TRUE(unit(name)->isDeath) << name;
    }
    EXPECT_EQ(lm()->CurLevelEnemyNum, 0);
    ASSERT_EQ(events.count("levelEnd"), 1);
    EXPECT_TRUE(events.of("levelEnd")[0]["win"].get<bool>());
    EXPECT_GE(events.count("shot"), 3);
    EXPECT_GE(events.count("explosion"), 3);
    EXPECT_EQ(events.count("death"), 3);
    // The kill summary counts the kinds of the enemy side.
    ASSERT_EQ(lm()->LevelEnemy.size(), 2u);
    EXPECT_EQ(lm()->KillNum[0], 2);
}

TEST_F(LevelPlay, AShellLandsAtItsAimPoint) {
    pf::EventCapture events;
    Load("Lv1", 1);
    const Vector3 aim{10, 0, 0};
    Fire(aim);
    Fly(6);
    ASSERT_GE(events.count("explosion"), 1);
    const auto c = events.of("explosion")[0]["centre"];
    EXPECT_NEAR(c[0].get<float>(), aim.x, 0.6f);
    EXPECT_NEAR(c[2].get<float>(), aim.z, 0.6f);
    EXPECT_EQ(events.count("miss"), 1);  // nobody within the ring
}

TEST_F(LevelPlay, AWallHidesAUnitFromTheBlastButTheRingStillReachesItsHeight) {
    pf::EventCapture events;
    Load("Lv1", 1);
    EnemyControl* s = unit("Soldier_1");
    const float full = s->Hp;
    // The house spans x 17..23, y 0..3, z 19.5..20.5: the soldier stands right behind it.
    s->transform()->SetPosition({20, 0, 21.5f});
    struct Case {
        Vector3 centre;
        float taken;  // a weapon hit of 10 is raised to 25 %
        bool miss;
    } cases[] = {
        {{20, 3.5f, 21.5f}, 0.25f, false},  // above the wall: seen, though 3.5 above the soldier
        {{20, 0.5f, 18.5f}, 0.25f, false},  // hidden by the wall, within 1 of its height: the ring
        {{20, 1.6f, 18.5f}, 0.0f, true},    // hidden, 1.6 above it: nobody, the miss marker
    };
    for (const Case& c : cases) {
        s->Hp = full;
        const int misses = events.count("miss");
        lm()->MakeDamage(nullptr, c.centre, 3.5f, 10, Vector3{}, false);
        EXPECT_FLOAT_EQ(full - s->Hp, c.taken * full) << c.centre.y;
        EXPECT_EQ(events.count("miss") - misses, c.miss ? 1 : 0) << c.centre.y;
    }
}

TEST_F(LevelPlay, AHostageKilledByThePlayerLosesTheLevelAndTheFirstEndCounts) {
    pf::EventCapture events;
    Load("Lv2", 2);
    ViewManager::instance->StartGame();
    BaseUnit* hostage = member("Hostage_1");
    ASSERT_NE(dynamic_cast<HostageCtr*>(hostage), nullptr);
    Fire(at("Hostage_1"));
    Fly(7);
    EXPECT_TRUE(hostage->isDeath);
    EXPECT_EQ(lm()->CurHostageNum, 0);
    // Every target dying afterwards changes nothing: only the first end of the level counts.
    for (const char* name : {"Soldier_1", "Car_1", "Tank_1"}) unit(name)->MakeDamage(100000, {}, {}, true);
    ASSERT_EQ(events.count("levelEnd"), 1);
    EXPECT_FALSE(events.of("levelEnd")[0]["win"].get<bool>());
    EXPECT_EQ(events.of("levelEnd")[0]["failIndex"].get<int>(), 1);
    Step(40);
    int tips = 0;
    for (const auto& e : events.of("tip")) tips += e["text"] == "The hostages are all dead!";
    EXPECT_EQ(tips, 1);
}

TEST_F(LevelPlay, TheShippedHostagesCallForHelpAndComplainWhenHit) {
    for (const auto& [scene, level] : {std::pair{"Lv2", 2}, std::pair{"Lv3", 3}}) {
        pf::EventCapture events;
        Load(scene, level);
        ViewManager::instance->StartGame();
        Step(static_cast<int>(5.5f / kDt));  // the first call comes 5 s into play
        EXPECT_EQ(events.count("hostageCall"), 1) << scene;
        BaseUnit* hostage = member("Hostage_1");
        hostage->MakeDamage(1, {}, {}, true);
        EXPECT_EQ(tipShown(), "Do not shoot hostage!") << scene;  // on the panel, not only in the log
        EXPECT_EQ(events.count("levelEnd"), 0) << scene;
        hostage->MakeDamage(100000, {}, {}, false);
        Step(35);  // the loss text replaces the hit's tip half a second later
        EXPECT_EQ(tipShown(), "The hostages are all dead!") << scene;
    }
}

TEST_F(LevelPlay, ACrewThatListsClipsButHasNoAnimatorStillFires) {
    Load("Lv1", 1);
    pf::GameObject* crew = pf::GameObject::Create("Crew");
    auto* role = crew->AddComponent<RoleAniControl>();
    role->animNames = {"Idle", "Shoot"};
    Step(1);
    int fired = 0;
    role->PlayAnimation("Shoot", "Shoot", [&] { ++fired; });
    Step(60);
    EXPECT_EQ(fired, 1);
}

TEST_F(LevelPlay, TheApexRisesWithTheShotDistanceByThreePointTwoFour) {
    Load("Lv1", 1);
    const struct {
        float distance, apex;
    } cases[] = {{40, 12}, {100, 30}, {20, 12}};  // at least 12
    for (const auto& c : cases) {
        pf::GameObject* shell = pf::Instantiate(weapon()->WeaponRes, {0, 50, 0}, pf::Quaternion::identity());
        Rocket* r = shell->GetComponentInChildren<Rocket>();
        ASSERT_NE(r, nullptr);
        r->SetTarget({0, 50, c.distance}, 10, 2, CampType::Enemy, nullptr, nullptr, true, true);
        EXPECT_FLOAT_EQ(r->hight, c.apex) << c.distance;
        pf::Destroy(shell);
    }
}

TEST_F(LevelPlay, OnlyCountedUnitsLowerTheCounts) {
    Load("Lv1", 1);
    // A friendly fighter reporting itself as an enemy target was never counted.
    EnemyControl* friendUnit = unit("Friend_1");
    lm()->ClearListControl(friendUnit, CampType::Enemy, EnemyCampType::Enemy);
    EXPECT_EQ(lm()->CurLevelEnemyNum, 3);
}

TEST_F(LevelPlay, BystanderNearABlastFleesOverTheMesh) {
    pf::EventCapture events;
    Load("Lv1", 1);
    const Vector3 start = at("Bystander_1");
    lm()->ActorAffectRange(start + Vector3{2, 0, 0}, 10);
    Step(5);
    EXPECT_EQ(unit("Bystander_1")->aiState, AIState::Run);
    ASSERT_EQ(events.count("flee"), 1);
    const auto flee = events.of("flee")[0];
    EXPECT_TRUE(flee["onMesh"].get<bool>());
    const float toX = flee["to"][0].get<float>();
    EXPECT_LE(toX, start.x - 5.5f);  // 6 to 15 away from the blast, along -x
    // It runs there and stands again.
    Step(6 * 60);
    EXPECT_EQ(unit("Bystander_1")->aiState, AIState::Idle);
    EXPECT_NEAR(at("Bystander_1").x, toX, 1.0f);
}

// The shell comes down on the tank's hit box: the middle 40 % of it is a perfect hit, the rim is not.
TEST_F(LevelPlay, PerfectHitsOnAVehicleByTheCentreOfItsBox) {
    struct Case {
        float dx;
        bool perfect;
    } cases[] = {{0.0f, true}, {1.2f, false}};  // the box is 3 wide: its middle 40 % is within 0.6
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        pf::EventCapture events;
        Load("Lv1", 1);
        EnemyControl* tank = unit("Tank_1");
        Fire(at("Tank_1") + Vector3{c.dx, 0, 0});
        Fly(7);
        ASSERT_GE(events.count("explosion"), 1);
        EXPECT_EQ(events.of("explosion")[0]["direct"], "Tank_1");  // struck through its "Body" contact
        EXPECT_EQ(events.count("perfectHit"), c.perfect ? 1 : 0);
        // The weapon's 1500 outweighs the tank either way: the grade shows in the HUD's perfect count.
        EXPECT_TRUE(tank->isDeath);
        EXPECT_EQ(ViewManager::instance->gameViewUI->jishaNum, c.perfect ? 1 : 0);
    }
}

// The boss carries a second hit box on its turret: a blast that sees both hurts it twice.
TEST_F(LevelPlay, AUnitWithTwoCollidersInViewTakesTheBlastTwice) {
    pf::EventCapture events;
    Load("Lv3", 3);
    ViewManager::instance->StartGame();
    EnemyControl* boss = unit("Boss_1");
    const float full = boss->Hp;
    // Beside the body, level with the turret: a clear line to each box.
    lm()->MakeDamage(nullptr, at("Boss_1") + Vector3{3.5f, 4.0f, 0}, 3, 10, Vector3{}, false);
    ASSERT_EQ(events.count("explosion"), 1);
    EXPECT_EQ(events.of("explosion")[0]["units"], pf::Json({"Boss_1", "Boss_1"}));
    EXPECT_FLOAT_EQ(full - boss->Hp, 2 * 0.25f * boss->totalHp());
}

TEST_F(LevelPlay, TargetsGetBarsAndArrowsAndAHitShowsTheFill) {
    Load("Lv1", 1);
    for (const char* name : {"Soldier_1", "Tank_1"}) {
        EXPECT_TRUE(unit(name)->HpImg.alive()) << name;
        EXPECT_TRUE(unit(name)->ArrowImg.alive()) << name;
    }
    EXPECT_TRUE(unit("Friend_2")->HpImg.alive());  // a friendly fighter: a bar, no arrow
    EXPECT_FALSE(unit("Friend_2")->ArrowImg.alive());
    EXPECT_FALSE(unit("Bystander_1")->HpImg.alive());
    EnemyControl* tank = unit("Tank_1");
    HpUI* bar = tank->HpImg->GetComponent<HpUI>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->proground->activeSelf());
    tank->MakeDamage(10, {}, {}, true);
    EXPECT_TRUE(bar->proground->activeSelf());
    EXPECT_FALSE(bar->aim->activeSelf());
    EXPECT_FLOAT_EQ(bar->progress->GetComponent<pf::Image>()->fillAmount(), 0.75f);
    Step(90);  // 1.4 s later the aim frame is back and the bar hides
    EXPECT_TRUE(bar->aim->activeSelf());
    EXPECT_FALSE(bar->proground->activeSelf());
    EXPECT_FALSE(tank->HpImg->activeSelf());
}

TEST_F(LevelPlay, EnemiesFireBurstsAtFriendlyUnits) {
    pf::EventCapture events;
    Load("Lv1", 1);
    EnemyControl* s = unit("Soldier_1");
    s->AttackRange = 100;
    s->WarningRange = 100;
    Step(60 * 10);
    EXPECT_GE(events.count("unitShot"), 1);
    for (const auto& e : events.of("unitShot")) EXPECT_NE(e["name"].get<std::string>(), "Friend_1");
    EXPECT_NE(s->attackTarget(), nullptr);
}

TEST_F(LevelPlay, TheAimTestIsWrapAwareAndTheShellLeavesAfterTheCrewAndWeaponClips) {
    Load("Lv1", 1);
    // Straight ahead along +z: the yaw read back may sit just below 360.
    Fire({0, 0, 30});
    Step(1);
    EXPECT_FALSE(weapon()->isAimRotate);
    // The crew's "Shoot" (0.75 s) times 0.8, then the weapon's "shoot" (0.6 s) times 0.5: 0.9 s.
    const pf::Animator* gun = weapon()->GetComponent<pf::Animator>();
    ASSERT_NE(gun, nullptr);
    const float crew = 0.75f * 0.8f, total = crew + 0.6f * 0.5f;
    Step(static_cast<int>(crew / kDt) + 2);
    EXPECT_TRUE(gun->GetCurrentAnimatorStateInfo().IsName("shoot"));
    EXPECT_TRUE(weapon()->BulletList.empty());
    Step(static_cast<int>((total - crew) / kDt) + 1);
    EXPECT_EQ(weapon()->BulletList.size(), 1u);
    // One second after the shell leaves, the weapon returns to idle.
    Step(62);
    EXPECT_TRUE(gun->GetCurrentAnimatorStateInfo().IsName("idle"));
}

TEST_F(LevelPlay, TheLevelTipTypesItselfAndHidesAfterwards) {
    Load("Lv1", 1);
    GameViewUI* hud = ViewManager::instance->gameViewUI.get();
    ASSERT_TRUE(hud->StartTip.alive());
    const pf::Text* text = hud->StartTip->transform()->GetChild(0)->gameObject()->GetComponent<pf::Text>();
    ASSERT_NE(text, nullptr);
    const std::string tip = "Destroy all enemies!";
    Step(18);  // 0.3 s: part of it, at 0.035 s a character
    EXPECT_LT(text->text.size(), tip.size());
    EXPECT_EQ(text->text, tip.substr(0, text->text.size()));
    Step(42);  // 1 s: all of it
    EXPECT_EQ(text->text, tip);
    EXPECT_TRUE(hud->StartTip->activeSelf());
    Step(90);  // 1.5 s after the typing ended
    EXPECT_FALSE(hud->StartTip->activeSelf());
}
