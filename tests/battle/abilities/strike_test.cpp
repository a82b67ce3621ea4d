// The called-in strikes of variant "BaseA" on Lv1, spawned by the level controller as the HUD's button does:
// their timings, the fighter's second target, the level scaling and the damage of their projectiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "battle/abilities/ability_kinds.h"
#include "battle/abilities/bullet_ctr.h"
#include "battle/camera/camera_control.h"
#include "battle/hud/game_view_ui.h"
#include "platform/animator.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "tests/battle/edited_level.h"

using pf::Json;
using pf::Vector3;

namespace {

enum Kind { kBomber = 0, kMissile = 1, kFighter = 2 };  // the rows' ids

// Each test loads Lv1, brings a strike in with Call or the HUD's button, steps the engine until a
// condition holds and reads the outcome from the captured events. Times are game seconds and
// states change only on steps, so the tolerances are given in multiples of kDt.
class Strike : public EditedLevel {
protected:
    // The variant has to be in place before a test loads its level, because LoadLv1 edits the
    // scene for the task that "BaseA" plays.
    void SetUp() override {
        EditedLevel::SetUp();
        Constant& c = Constant::Instance();
        c.ABVersion = "BaseA";
        c.HasAbility = {0, 1, 2};
    }

    // Lv1 with its spawn nodes spread out, each with a camera point, and the units moved as a test needs.
    void LoadLv1(const std::function<void(Json&)>& more = {}) {
        LoadEdited("Lv1", 1, [&](Json& s) {
            Json& lm = Root(s, "LevelManager");
            lm["components"][0].erase("TotalTaskListA");  // "BaseA" plays Task1 here, whose units the tests move
            Child(lm, "BomberNode")["position"] = {-30, 30, -60};
            Child(lm, "FighterNode")["position"] = {30, 30, -70};
            Child(lm, "RocketMissileNode")["position"] = {-20, 0, -40};
            // Replaces whatever children the node had. The camera point is an offset from its
            // node: for the bomber (-30, 30, -60) plus (0, 10, -15) gives the (-30, 40, -75) that
            // the bomber test expects.
            for (const char* n : {"BomberNode", "FighterNode", "RocketMissileNode"})
                Child(lm, n)["children"] = Json::array({{{"name", "CameraPos"}, {"position", {0, 10, -15}}}});
            // Runs last, so a test's own edits win over the ones above.
            if (more) more(s);
        });
    }
    // Returns a reference into the scene's JSON, so assigning to a field of the result edits the
    // level about to be loaded.
    Json& Unit(Json& s, const std::string& name) { return Child(Child(Root(s, "Task1"), "EnemyTaskObj"), name); }

    // Calls the equipped strike in at a chosen unit, as the HUD's button does at a drawn one.
    BaseAbility* Call(Kind kind, const std::string& at) {
        Constant::Instance().CurUseAbility = kind;
        // Puts the HUD in the state of a charged button that was just pressed, which spares the
        // tests the 20 s of charging. The tests that expect the charge to restart at the end of a
        // strike need it complete here.
        if (GameViewUI* h = hud()) {
            h->AbilityCooldownComplete = true;
            h->ShowOrHideBtn(false);
        }
        lm()->CreateAbilityObj(engine->scene()->FindObject(at, true));
        // The new ability is found by searching the scene's roots and the first match is returned,
        // so call this with no other ability in the scene. The result is null when nothing was
        // created.
        for (pf::GameObject* root : engine->scene()->GetRootGameObjects())
            if (BaseAbility* a = FindAbility(root)) return a;
        return nullptr;
    }
    // Steps until the condition holds; fails after `limit` game seconds.
    bool StepUntil(const std::function<bool()>& done, float limit = 20) {
        // The condition is tested before each step and once more after the last: one that already
        // holds costs no step, and one met by the final step still counts.
        for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
            if (done()) return true;
            Step(1);
        }
        return done();
    }
    std::vector<Json> Strikes(const std::string& state) const {
        std::vector<Json> out;
        for (const Json& e : events.of("strike"))
            if (e["state"] == state) out.push_back(e);
        return out;
    }
    // Answers -1 when fewer than i + 1 such events were captured, which is why the tests write
    // "has happened" as When(state) >= 0.
    float When(const std::string& state, size_t i = 0) const {
        const auto list = Strikes(state);
        return list.size() > i ? list[i]["t"].get<float>() : -1;
    }
    GameViewUI* hud() const { return ViewManager::instance ? ViewManager::instance->gameViewUI.get() : nullptr; }

    pf::EventCapture events;
};

TEST_F(Strike, TheLevelScalesDamageAndRadiusFromTheTables) {
    struct Case {
        Kind kind;
        int level;
        float damage, radius;
    } cases[] = {
        {kBomber, 1, 1800, 3},        {kBomber, 20, 2484, 3.342f},  {kBomber, 0, 1800, 3},
        {kBomber, 99, 2484, 3.342f},  {kFighter, 25, 5920, 2.288f}, {kMissile, 25, 3700, 3.432f},
        {kMissile, 30, 3950, 3.522f}, {kFighter, 50, 7920, 2.588f},
    };
    for (const Case& k : cases) {
        LoadLv1();
        Constant& c = Constant::Instance();
        // All three levels are set alike, so the case's level applies whichever kind is called.
        c.CurBomberLevel = c.CurFighterLevel = c.CurMissileLevel = k.level;
        BaseAbility* a = Call(k.kind, "Tank_1");
        ASSERT_TRUE(a);
        Step(1);
        EXPECT_NEAR(a->damage, k.damage, 0.01f) << k.kind << " at " << k.level;
        EXPECT_NEAR(a->damagerange, k.radius, 1e-4f) << k.kind << " at " << k.level;
    }
}

TEST_F(Strike, TheBomberFliesLevelSlowsBombsInStepsAndEndsThreeSecondsAfterTheFirstLanding) {
    LoadLv1();
    BaseAbility* a = Call(kBomber, "Tank_1");
    ASSERT_TRUE(a);
    // At the node's x and z, at the fly height, the camera on the node's camera point watching it.
    EXPECT_EQ(a->transform()->position(), (Vector3{-30, 15, -60}));
    CameraControl* cam = CameraControl::intance.get();
    EXPECT_TRUE(cam->IsAbilityConduct);
    EXPECT_EQ(cam->transform()->position(), (Vector3{-30, 40, -75}));
    ASSERT_TRUE(hud());
    // Taken before the bombing starts, as the base for the slowdown to 80 percent checked below.
    const float speed = a->MoveSpeed;
    auto* bomber = static_cast<BomberCtr*>(a);
    // The bomber destroys itself at the end of the flight; the handle can be asked about that, the
    // raw pointer cannot.
    pf::Handle<BaseAbility> alive(a);
    ASSERT_TRUE(StepUntil([&] { return bomber->bomberState == BomberState::ShootIng; }));
    EXPECT_NEAR(a->MoveSpeed, speed * 0.8f, 1e-4f);
    EXPECT_NEAR(a->transform()->position().y, 15, 1e-4f);  // level flight
    ASSERT_TRUE(StepUntil([&] { return When("arrived") >= 0; }));
    EXPECT_TRUE(a->isChangeTarget);
    // By the first landing the camera has been handed from the node's camera point to the first
    // bomb.
    EXPECT_EQ(cam->FollowTarget.get(), a->bulletList[0]->transform());
    const float arrived = When("arrived");
    EXPECT_TRUE(hud()->AbilityCooldownComplete);  // charged until the end
    EXPECT_TRUE(hud()->IsShooting);
    ASSERT_TRUE(StepUntil([&] { return When("ended") >= 0; }));
    // All four bombs are out well before the end, as the last leaves 0.9 s after the first and the
    // end comes 3 s after a landing.
    EXPECT_EQ(a->bulletList.size(), 4u);
    EXPECT_NEAR(When("ended") - arrived, 3.0f, 1.5f * kDt);
    // The end: charge restarted, controls back, camera at the overlook.
    EXPECT_FALSE(hud()->AbilityCooldownComplete);
    EXPECT_FALSE(hud()->IsShooting);
    EXPECT_FALSE(cam->IsAbilityConduct);
    // It flies on and leaves 100 units past the target point, ending nothing twice.
    ASSERT_TRUE(StepUntil([&] { return !alive; }, 30));
    EXPECT_EQ(Strikes("ended").size(), 1u);
    EXPECT_EQ(Strikes("called").size(), 1u);
}

TEST_F(Strike, TheFourthOfFourLaunchesLeavesPointNineSecondsAfterTheFirst) {
    LoadLv1();
    BaseAbility* a = Call(kBomber, "Tank_1");
    ASSERT_TRUE(a);
    std::vector<float> made;
    size_t seen = 0;
    // The condition doubles as a sampler: it runs on every step and notes the time whenever the
    // list has grown. Only the first and last times are compared, so the test fixes the sum of the
    // three gaps and not how they are split.
    ASSERT_TRUE(StepUntil([&] {
        if (a->bulletList.size() > seen) {
            seen = a->bulletList.size();
            made.push_back(pf::Time::time());
        }
        return seen == 4;
    }));
    EXPECT_NEAR(made[3] - made[0], 0.9f, 1.5f * kDt);
}

TEST_F(Strike, ABomberLeavingOneSecondAfterTheLandingEndsTheStrikeThenAndOnce) {
    LoadLv1();
    BaseAbility* a = Call(kBomber, "Tank_1");
    ASSERT_TRUE(a);
    ASSERT_TRUE(StepUntil([&] { return When("arrived") >= 0; }));
    // One second into the three-second wait, so the end is still pending when the bomber is
    // destroyed.
    Step(static_cast<int>(1.0f / kDt));
    EXPECT_TRUE(a->endPending());
    pf::Destroy(a->gameObject());
    Step(1);
    ASSERT_EQ(Strikes("ended").size(), 1u);
    // The end comes with the bomber's removal, not at the full 3 s. The tolerance of two steps
    // covers the extra step that carries out the destruction.
    EXPECT_NEAR(When("ended") - When("arrived"), 1.0f, 2 * kDt);
    EXPECT_FALSE(CameraControl::intance->IsAbilityConduct);
    EXPECT_FALSE(hud()->AbilityCooldownComplete);
    // Steps past the moment the original wait would have run out, where a leftover timer would
    // show up as a second end.
    Step(static_cast<int>(4.0f / kDt));
    EXPECT_EQ(Strikes("ended").size(), 1u);
}

TEST_F(Strike, AStrikeWhoseAbilityDiedBeforeTheLandingStillEndsOnce) {
    LoadLv1();
    BaseAbility* a = Call(kBomber, "Tank_1");
    ASSERT_TRUE(a);
    ASSERT_TRUE(StepUntil([&] { return !a->bulletList.empty(); }));
    pf::Handle<pf::GameObject> bomb = a->bulletList[0];
    // The bomb is still falling here, so the rest of the strike has to finish without the ability
    // object.
    pf::Destroy(a->gameObject());
    Step(1);
    // Losing the ability before any landing does not end the strike at once: the controls stay
    // hidden while the bomb is in the air.
    EXPECT_TRUE(Strikes("ended").empty());
    EXPECT_TRUE(hud()->IsShooting);
    ASSERT_TRUE(StepUntil([&] { return !hud()->IsShooting; }, 5));
    EXPECT_FALSE(bomb->activeSelf());  // it has landed
    EXPECT_FALSE(hud()->AbilityCooldownComplete);  // the charge restarted
    EXPECT_FALSE(CameraControl::intance->IsAbilityConduct);
    EXPECT_EQ(CameraControl::intance->pose(), "overlook");
}

TEST_F(Strike, TheMissileVehicleFiresTwoSecondsAfterItsTargetAndGoesThreeSecondsAfterTheFirstArrival) {
    LoadLv1();
    // Read before the call, so the launch and the tilt are both measured from the same moment.
    const float called = pf::Time::time();
    BaseAbility* a = Call(kMissile, "Tank_1");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->transform()->position(), (Vector3{-20, 0, -40}));  // the node's height kept
    auto* m = static_cast<RocketMissileCtr*>(a);
    pf::GameObject* canon = m->Canon.get();
    ASSERT_TRUE(canon);
    // The vehicle is removed when its strike is over, so its end is observed through a handle.
    pf::Handle<pf::GameObject> vehicle(a->gameObject());
    ASSERT_TRUE(StepUntil([&] { return When("launched") >= 0; }));
    EXPECT_NEAR(When("launched") - called, 2.0f, 2.5f * kDt);
    // The launcher tilts 35 degrees at 15 a second: still tilting at the salvo, done about 2.3 s in.
    EXPECT_TRUE(m->isPlay);
    ASSERT_TRUE(StepUntil([&] { return !m->isPlay; }));
    EXPECT_NEAR(pf::Time::time() - called, 35.0f / 15.0f, 2.5f * kDt);
    // Euler angles are read back in the range 0 to 360, so an upward tilt of -35 degrees shows as
    // 325.
    EXPECT_NEAR(canon->transform()->localEulerAngles().x, 360 - 35.0f, 0.01f);
    ASSERT_TRUE(StepUntil([&] { return When("arrived") >= 0; }));
    EXPECT_GT(When("arrived"), When("launched"));
    ASSERT_TRUE(StepUntil([&] { return !vehicle; }));
    EXPECT_NEAR(pf::Time::time() - When("arrived"), 3.0f, 2.5f * kDt);
    EXPECT_EQ(Strikes("ended").size(), 1u);
    EXPECT_FALSE(CameraControl::intance->IsAbilityConduct);
}

TEST_F(Strike, TheFighterTakesTheNearestOtherTargetWithinTwentyUnitsAsItsSecond) {
    // Distances are measured from the tank. In the first case the soldiers stand 15 and 12 units
    // away, so the second is taken; at z = 5.1 the distance is 19.9 and counts, while at z = 5 it
    // is exactly 20 and does not. With nobody in range the tank serves as both targets.
    struct Case {
        const char* what;
        Vector3 soldier1, soldier2;  // the tank stays at (0, 0, 25)
        Vector3 second;
    } cases[] = {
        {"nearest of two inside", {0, 0, 10}, {12, 0, 25}, {12, 0, 25}},
        {"just inside", {0, 0, 5.1f}, {40, 0, 25}, {0, 0, 5.1f}},
        {"exactly 20 is outside", {0, 0, 5}, {40, 0, 25}, {0, 0, 25}},
        {"none inside: the first again", {-30, 0, 25}, {30, 0, 25}, {0, 0, 25}},
    };
    for (const Case& k : cases) {
        LoadLv1([&](Json& s) {
            Unit(s, "Soldier_1")["position"] = {k.soldier1.x, k.soldier1.y, k.soldier1.z};
            Unit(s, "Soldier_2")["position"] = {k.soldier2.x, k.soldier2.y, k.soldier2.z};
        });
        BaseAbility* a = Call(kFighter, "Tank_1");
        ASSERT_TRUE(a);
        // Read without a step in between: the second target is already chosen when the call
        // returns.
        EXPECT_NEAR(Vector3::Distance(a->targetPos1, k.second), 0, 0.05f) << k.what;
        EXPECT_EQ(a->transform()->position().y, 15.0f);
    }
}

TEST_F(Strike, AFighterFarFromTheCameraFiresAfterThreeSecondsAndBothMissilesHitTheLoneTarget) {
    // Both soldiers stand 30 units from the tank, beyond the 20-unit search, which leaves the tank
    // as the only target for both missiles.
    LoadLv1([&](Json& s) {
        Unit(s, "Soldier_1")["position"] = {-30, 0, 25};
        Unit(s, "Soldier_2")["position"] = {30, 0, 25};
    });
    const float called = pf::Time::time();
    BaseAbility* a = Call(kFighter, "Tank_1");
    ASSERT_TRUE(a);
    ASSERT_TRUE(StepUntil([&] { return When("launched") >= 0; }));
    EXPECT_NEAR(When("launched") - called, 3.0f, 2.5f * kDt);
    // The launch event comes with the first missile, so the second has to be waited for
    // separately.
    ASSERT_TRUE(StepUntil([&] { return a->bulletList.size() == 2; }));
    // The second missile aims within 3 units of the same target.
    BulletCtr* second = a->bulletList[1]->GetComponent<BulletCtr>();
    ASSERT_TRUE(second);
    EXPECT_LE(std::fabs(second->targetPos.x - 0), 3.0f);
    EXPECT_LE(std::fabs(second->targetPos.z - 25), 3.0f);
    ASSERT_TRUE(StepUntil([&] { return When("ended") >= 0; }));
    EXPECT_NEAR(When("ended") - When("arrived"), 3.0f, 1.5f * kDt);
}

TEST_F(Strike, AScatteredBombStillHitsTheTargetDirectlyAndItsBlastSparesTheTargetAndHostages) {
    LoadLv1([&](Json& s) {
        Json& friends = Child(Root(s, "Task1"), "SelfAttackObj");
        friends["children"].push_back(Placed("Hostage_1", "Prefabs/Unit/Captive", {5, 0, 25}));
        friends["children"].push_back(Placed("Friend_3", "Prefabs/Unit/FriendSoldier", {2, 0, 22}));
    });
    const pf::Template* t = pf::Resources::LoadTemplate("Prefabs/Shell/Ability_Bomb");
    ASSERT_TRUE(t);
    // Lands 3 units beside the tank, 2 from the hostage and the friend: a blast of radius 3.
    pf::GameObject* bomb = pf::Instantiate(t, {3, 12, 25}, pf::Quaternion::identity());
    BulletCtr* b = bomb->GetComponent<BulletCtr>();
    int calls = 0;
    // The aim point and the target are separate arguments: the bomb falls to x = 3 while the tank
    // stands at x = 0, which is how a scattered bomb is reproduced without relying on a random
    // draw.
    b->SetBullet({3, 0, 25}, engine->scene()->FindObject("Tank_1", true)->transform(), 3, 1800, AbilityType::Bomber,
                 [&] { ++calls; });
    pf::Handle<pf::GameObject> alive(bomb);
    ASSERT_TRUE(StepUntil([&] { return b->exploded(); }, 3));
    // Gives the deaths and their events time to come through before they are counted.
    Step(2);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(events.count("explosion"), 1);
    const Json boom = events.of("explosion")[0];
    EXPECT_EQ(boom["direct"], "Tank_1");
    EXPECT_EQ(boom["radius"].get<float>(), 3.0f);
    // The direct hit is dealt apart from the blast; were the tank listed here too, it would be
    // hurt twice by one bomb.
    for (const Json& n : boom["units"]) EXPECT_NE(n, "Tank_1");
    bool tankDied = false, hostageDied = false, friendDied = false;
    for (const Json& d : events.of("death")) {
        tankDied |= d["name"] == "Tank_1";
        hostageDied |= d["name"] == "Hostage_1";
        friendDied |= d["name"] == "Friend_3";
    }
    EXPECT_TRUE(tankDied);      // 1800 as a direct hit
    EXPECT_FALSE(hostageDied);  // spared by the ability's blast
    EXPECT_TRUE(friendDied);    // anyone else in reach is hurt
    // Hidden at once, destroyed 6 s later.
    EXPECT_FALSE(bomb->activeSelf());
    // Just past the 6 s delay, so the hidden bomb must be gone by now.
    Step(static_cast<int>(6.1f / kDt));
    EXPECT_FALSE(alive);
}

// A vehicle's rocket aimed 30 units away flies an arc whose top is 20 above the aim point, or the launch
// height when that is higher; it explodes on reaching the aim point's height.
TEST_F(Strike, ABallisticRocketTopsOutTwentyAboveItsAimPointOrAtItsLaunchHeight) {
    struct Case {
        const char* what;
        Vector3 from, aim;
        float top;
    } cases[] = {
        {"low launch", {-80, 2, -40}, {-80, 0, -10}, 20},
        {"high launch", {-80, 30, -40}, {-80, 0, -10}, 30},
    };
    for (const Case& k : cases) {
        LoadLv1();
        const pf::Template* t = pf::Resources::LoadTemplate("Prefabs/Shell/Ability_Rocket");
        ASSERT_TRUE(t);
        pf::GameObject* rocket = pf::Instantiate(t, k.from, pf::Quaternion::identity());
        // The component is searched for through the rocket's children, inactive ones included,
        // whereas the bomb is asked for it on its root.
        BulletCtr* b = rocket->GetComponentInChildren<BulletCtr>(true);
        ASSERT_TRUE(b);
        // Neither a target nor a callback is given, because the flight is worked out from the aim
        // point alone.
        b->SetBullet(k.aim, nullptr, 3, 10, AbilityType::Missile, {});
        // Starts at the launch height, so a rocket that only descends reports 30 and not a lower
        // sample.
        float top = k.from.y;
        Vector3 last = k.from;
        ASSERT_TRUE(StepUntil([&] {
            // Positions are taken only while the rocket flies, so last holds the final point
            // before the explosion.
            if (!b->exploded()) {
                last = rocket->transform()->position();
                top = std::max(top, last.y);
            }
            return b->exploded();
        }, 10)) << k.what;
        // The step of the flight adds g dt^2 where a true arc adds half of it: the top falls short by v dt / 2.
        EXPECT_NEAR(top, k.top, 0.25f) << k.what;
        // Launch and aim share the same x, so any difference would be sideways drift. The z check
        // is looser because the last sample can lie up to a step short of the aim point.
        EXPECT_NEAR(last.x, k.aim.x, 1e-3f) << k.what;
        EXPECT_NEAR(last.z, k.aim.z, 0.6f) << k.what;
    }
}

// The fighter's two missiles: with its two rails, the pair of aims is swapped when the straight pairing is the
// shorter one, so each rail fires at the target farther from it.
TEST_F(Strike, TheFightersRailsTakeTheCrossedPairingOfItsTwoTargets) {
    // The first soldier is 12 units from the tank and becomes the second target; the other, at 40,
    // is out of reach and cannot disturb the choice.
    LoadLv1([&](Json& s) {
        Unit(s, "Soldier_1")["position"] = {12, 0, 25};
        Unit(s, "Soldier_2")["position"] = {-40, 0, 25};
    });
    BaseAbility* a = Call(kFighter, "Tank_1");
    ASSERT_TRUE(a);
    ASSERT_TRUE(StepUntil([&] { return a->bulletList.size() == 2; }));
    ASSERT_EQ(a->bulletPosList.size(), 2u);
    const Vector3 p0 = a->bulletPosList[0]->position(), p1 = a->bulletPosList[1]->position();
    const BulletCtr* m0 = a->bulletList[0]->GetComponent<BulletCtr>();
    const BulletCtr* m1 = a->bulletList[1]->GetComponent<BulletCtr>();
    ASSERT_TRUE(m0 && m1);
    const Vector3 tank{0, 0, 25}, soldier{12, 0, 25};
    // Rail 0 aims exactly; rail 1 within 3 units of its own target.
    const bool swapped = Vector3::Distance(m0->targetPos, soldier) < 0.05f;
    EXPECT_TRUE(swapped || Vector3::Distance(m0->targetPos, tank) < 0.05f);
    const Vector3 other = swapped ? tank : soldier;
    EXPECT_LE(std::fabs(m1->targetPos.x - other.x), 3.0f);
    EXPECT_LE(std::fabs(m1->targetPos.z - other.z), 3.0f);
    const Vector3 first = swapped ? soldier : tank;
    // The pairing in use must be at least as long in total as the alternative. The small allowance
    // keeps rounding from failing two pairings of equal length.
    EXPECT_GE(Vector3::Distance(first, p0) + Vector3::Distance(other, p1),
              Vector3::Distance(first, p1) + Vector3::Distance(other, p0) - 1e-3f)
        << "rail 0 at " << p0.x << ", rail 1 at " << p1.x;
}

TEST_F(Strike, ABodyContactExplodesOnceAndHurtsWhoeverItTouches) {
    LoadLv1([&](Json& s) {
        Json& friends = Child(Root(s, "Task1"), "SelfAttackObj");
        // The hostage stands at the origin, straight below the bomb released at a height of 10.
        friends["children"].push_back(Placed("Hostage_1", "Prefabs/Unit/Captive", {0, 0, 0}));
    });
    const pf::Template* t = pf::Resources::LoadTemplate("Prefabs/Shell/Ability_Bomb");
    pf::GameObject* bomb = pf::Instantiate(t, {0, 10, 0}, pf::Quaternion::identity());
    BulletCtr* b = bomb->GetComponent<BulletCtr>();
    int calls = 0;
    // The aim point lies below the ground, so the bomb meets the hostage's body before it can
    // reach its aim height. The tank is named as the target but is 25 units away.
    b->SetBullet({0, -5, 0}, engine->scene()->FindObject("Tank_1", true)->transform(), 3, 1800, AbilityType::Bomber,
                 [&] { ++calls; });
    ASSERT_TRUE(StepUntil([&] { return b->exploded(); }, 3));
    pf::GameObject* body = engine->scene()->FindObject("Hostage_1", true)->transform()->Find("Body")->gameObject();
    // Delivered by hand after the explosion; it must add no second callback, explosion or death.
    b->OnContact(body);  // a second contact
    Step(2);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(events.count("explosion"), 1);
    // What the bomb touches becomes the direct hit in place of the assigned target, and that holds
    // for a hostage too, although an ability's blast spares hostages.
    EXPECT_EQ(events.of("explosion")[0]["direct"], "Hostage_1");
    EXPECT_EQ(events.count("death"), 1);
}

TEST_F(Strike, WithoutAProjectileTheStrikeReportsFalseAndLeavesTheChargeAlone) {
    LoadLv1();
    BaseAbility* a = Call(kMissile, "Tank_1");
    ASSERT_TRUE(a);
    // Removed before the first step after the call, well ahead of the salvo due at 2 s.
    a->Bullet = nullptr;
    // Raised by hand so that its fall to false can be seen; otherwise the check below could pass
    // with nothing having happened.
    a->isChangeTarget = true;
    Step(static_cast<int>(2.5f / kDt));
    EXPECT_FALSE(a->isChangeTarget);  // the level controller's answer to false
    EXPECT_TRUE(a->bulletList.empty());
    // Long enough for a strike that had fired to land and run its 3 s, so the absence of an end is
    // meaningful.
    Step(static_cast<int>(5.0f / kDt));
    EXPECT_TRUE(Strikes("ended").empty());
}

}  // namespace

namespace {

TEST_F(Strike, TheButtonChargesShowsReadyWithItsAnimationAndCallsTheStrikeIn) {
    LoadLv1();
    GameViewUI* h = hud();
    ASSERT_TRUE(h && h->btnAbility);
    pf::Animator* ani = h->btnAbility->GetComponent<pf::Animator>();
    ASSERT_TRUE(ani);
    // The animation is off while charging, comes on with readiness and goes off again with the
    // click.
    EXPECT_FALSE(ani->enabled());
    // 20 s of charge.
    Step(static_cast<int>(19.9f / kDt));
    EXPECT_FALSE(h->AbilityCooldownComplete);
    ASSERT_TRUE(StepUntil([&] { return h->AbilityCooldownComplete; }, 1));
    EXPECT_TRUE(ani->enabled());
    EXPECT_EQ(ani->GetCurrentAnimatorStateInfo(0).name, "AbilityBtnAni");
    EXPECT_TRUE(h->btnAbility->activeInHierarchy());
    EXPECT_TRUE(h->btnAbility->transform()->Find("yindao")->gameObject()->activeSelf());  // first use
    h->ClickAbility();
    EXPECT_FALSE(ani->enabled());
    EXPECT_FALSE(h->btnAbility->activeSelf());
    // The click counts the use in the stored preferences, from the default of 0 to 1.
    EXPECT_EQ(pf::PlayerPrefs::GetInt("AbilityNum", 0), 1);
    EXPECT_TRUE(CameraControl::intance->IsAbilityConduct);
    EXPECT_EQ(Strikes("called").size(), 1u);
    // Still charged until the strike ends; then the charge starts again from nothing.
    ASSERT_TRUE(StepUntil([&] { return When("ended") >= 0; }));
    EXPECT_FALSE(h->AbilityCooldownComplete);
    // Checked on the step the end was seen, when the new charge has had next to no time to grow.
    EXPECT_LT(h->AbilityCurTime, 0.1f);
}

TEST_F(Strike, TheChargeWaitsOutAShellInFlight) {
    LoadLv1();
    GameViewUI* h = hud();
    ASSERT_TRUE(h);
    // Leaves one second of the 20 s charge to go when the shell is fired.
    Step(static_cast<int>(19.0f / kDt));
    h->ClickShootBtn();  // the controls hide while the shell flies
    ASSERT_TRUE(h->IsShooting);
    // 20.5 s have now passed, so only the shell in flight holds readiness back.
    Step(static_cast<int>(1.5f / kDt));
    EXPECT_FALSE(h->AbilityCooldownComplete);
    ASSERT_TRUE(StepUntil([&] { return !h->IsShooting; }));
    // Two steps are enough although a second was missing at the shot: the charge kept counting
    // during the flight and only its completion was held.
    Step(2);
    EXPECT_TRUE(h->AbilityCooldownComplete);
}

}  // namespace

namespace {

TEST_F(Strike, AStrikeWhoseTargetIsGoneBeforeTheLandingEndsOnceAndHandsTheCameraBack) {
    LoadLv1();
    BaseAbility* a = Call(kMissile, "Tank_1");
    ASSERT_TRUE(a);
    // Removed before the first step after the call, so the salvo, the landing and the camera must
    // all manage without a living target.
    pf::DestroyImmediate(engine->scene()->FindObject("Tank_1", true));
    ASSERT_TRUE(StepUntil([&] { return When("ended") >= 0; }));
    EXPECT_NEAR(When("ended") - When("arrived"), 3.0f, 1.5f * kDt);
    // Time for a second end to show itself, had one been scheduled.
    Step(static_cast<int>(2.0f / kDt));
    EXPECT_EQ(Strikes("ended").size(), 1u);
    EXPECT_FALSE(CameraControl::intance->IsAbilityConduct);
    EXPECT_EQ(CameraControl::intance->pose(), "overlook");
    EXPECT_FALSE(hud()->IsShooting);
}

}  // namespace

namespace {

TEST_F(Strike, AStrikeAtNothingIsNeverCalledIn) {
    LoadLv1();
    // Set directly, because Call looks its target up by name and this test needs a null one.
    Constant::Instance().CurUseAbility = kBomber;
    lm()->CreateAbilityObj(nullptr);
    Step(2);
    for (pf::GameObject* root : engine->scene()->GetRootGameObjects()) EXPECT_FALSE(FindAbility(root));
    EXPECT_FALSE(CameraControl::intance->IsAbilityConduct);
    // Neither a call nor an end is reported: a null target stops the strike before it announces
    // anything.
    EXPECT_TRUE(events.of("strike").empty());
}

}  // namespace
