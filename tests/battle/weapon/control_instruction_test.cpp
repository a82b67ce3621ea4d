// The recording director on Lv1: copies of the equipped weapon at markers, timed fire at target markers, the
// aim controls hidden and shown, and the camera's chase of a weapon's last shell.
#include <gtest/gtest.h>

#include "battle/hud/game_view_ui.h"
#include "battle/weapon/control_instruction.h"
#include "battle/weapon/rocket.h"
#include "platform/log.h"
#include "tests/battle/edited_level.h"

using pf::Json;
using pf::Vector3;

namespace {

class Director : public EditedLevel {
protected:
    // Adds the director, two places for weapon copies and two target markers to Lv1. A target
    // marker's name is its delay in seconds, so "1.5" is fired at a second and a half after the
    // order.
    void LoadLv1() {
        LoadEdited("Lv1", 1, [](Json& s) {
            s["objects"].push_back({{"name", "Director"}, {"components", Json::array({{{"type", "ControlInstruction"}}})}});
            s["objects"].push_back({{"name", "Weapons"},
                                    {"children", Json::array({{{"name", "Spot1"}, {"position", {-10, 0, -45}}},
                                                              {{"name", "Spot2"}, {"position", {10, 0, -45}}}})}});
            s["objects"].push_back({{"name", "Marks"},
                                    {"children", Json::array({{{"name", "0"}, {"position", {0, 0, 10}}},
                                                              {{"name", "1.5"}, {"position", {5, 0, 20}}}})}});
        });
    }
    // A shell may come some frames after the order to shoot. Gives up after 300 frames and returns
    // false, so a weapon that never fires fails the test instead of hanging it.
    bool StepUntilShell(WeaponControl* w) {
        for (int i = 0; i < 300 && !w->Lastrocket; ++i) Step(1);
        return static_cast<bool>(w->Lastrocket);
    }
    ControlInstruction* director() const { return Comp<ControlInstruction>("Director"); }
    pf::Transform* obj(const std::string& n) const { return engine->scene()->FindObject(n, true)->transform(); }
    // Goes through the scene's roots in order. The test below relies on this order when it says
    // which weapon gets which marker.
    std::vector<WeaponControl*> Weapons() const {
        std::vector<WeaponControl*> out;
        for (pf::GameObject* root : engine->scene()->GetRootGameObjects())
            for (WeaponControl* w : root->GetComponentsInChildren<WeaponControl>(true)) out.push_back(w);
        return out;
    }
};

TEST_F(Director, CopiesTheWeaponAtEachMarkerAndFiresEveryWeaponOnTheMarkersTimes) {
    LoadLv1();
    ASSERT_TRUE(director());
    director()->CreatorWeapon(obj("Weapons"));
    ASSERT_EQ(obj("Spot1")->childCount(), 1);
    EXPECT_EQ(obj("Spot1")->GetChild(0)->position(), (Vector3{-10, 0, -45}));
    const auto weapons = Weapons();
    ASSERT_EQ(weapons.size(), 3u);  // two copies and the level's own
    // A value that neither marker has, so a weapon still holding it has not been given its target
    // yet.
    for (WeaponControl* w : weapons) w->TargetPos = {0, -100, 0};
    director()->OpenFire(obj("Marks"));
    Step(1);
    // Weapon 0 and weapon 2 at marker "0" at once, weapon 1 at marker "1.5" after 1.5 s.
    EXPECT_EQ(weapons[0]->TargetPos, (Vector3{0, 0, 10}));
    EXPECT_EQ(weapons[2]->TargetPos, (Vector3{0, 0, 10}));
    // Three weapons share two markers in turn: indexes 0, 1 and 2 go to markers 0, 1 and 0.
    EXPECT_EQ(weapons[1]->TargetPos, (Vector3{0, -100, 0}));
    EXPECT_TRUE(Constant::Instance().IsVideoModel);
    // Still short of 1.5 s, so weapon 1 must be waiting; the next 0.15 s carry it past the mark.
    Step(static_cast<int>(1.4f / kDt));
    EXPECT_EQ(weapons[1]->TargetPos, (Vector3{0, -100, 0}));
    Step(static_cast<int>(0.15f / kDt));
    EXPECT_EQ(weapons[1]->TargetPos, (Vector3{5, 0, 20}));
}

TEST_F(Director, MarkerNamesThatAreNoFiniteNumberFireAtOnce) {
    EXPECT_EQ(MarkerDelay("1.5"), 1.5f);
    EXPECT_EQ(MarkerDelay("0"), 0.0f);
    EXPECT_EQ(MarkerDelay("Target"), 0.0f);
    // The whole name has to be a number; the leading 2 is not taken by itself.
    EXPECT_EQ(MarkerDelay("2s"), 0.0f);
    // Number parsers commonly accept "inf" and "nan", but neither can serve as a delay.
    EXPECT_EQ(MarkerDelay("inf"), 0.0f);
    EXPECT_EQ(MarkerDelay("nan"), 0.0f);
    EXPECT_EQ(MarkerDelay("0x2"), 0.0f);  // not a decimal number
    EXPECT_EQ(MarkerDelay("+0.25"), 0.25f);
    EXPECT_EQ(MarkerDelay("2e-1"), 0.2f);
    EXPECT_EQ(MarkerDelay(""), 0.0f);
}

TEST_F(Director, HidesAndShowsTheAimControlsATenthOfASecondLater) {
    LoadLv1();
    GameViewUI* hud = ViewManager::instance->gameViewUI.get();
    ASSERT_TRUE(hud && hud->AimCtr && hud->aimImage);
    director()->ProhibitTouche();
    // Three frames are about 0.05 s, less than the delay, so the controls must still be there.
    Step(3);
    EXPECT_TRUE(hud->AimCtr->activeSelf());
    Step(static_cast<int>(0.1f / kDt));
    EXPECT_FALSE(hud->AimCtr->activeSelf());
    EXPECT_FALSE(hud->aimImage->activeSelf());
    director()->OpenTouche();
    Step(static_cast<int>(0.15f / kDt));
    EXPECT_TRUE(hud->AimCtr->activeSelf());
    EXPECT_TRUE(hud->aimImage->activeSelf());
}

TEST_F(Director, TheChaseNeedsATargetAndAShellAndThenPushesTheAnchorOut) {
    LoadLv1();
    pf::LogCapture logs;
    // No target has been set, so the call must log this message.
    director()->RunFollw(0);
    EXPECT_TRUE(logs.contains("设置跟踪目标 SetFollowTrget"));
    WeaponControl* w = weapon();
    director()->SetFollowTrget(w->gameObject());
    director()->RunFollw(0.5f);  // nothing fired yet: nothing changes
    // Outlasts the 0.5 s delay, so the chase comes due while there is no shell, and the test goes
    // on to show that a later one still works.
    Step(static_cast<int>(0.6f / kDt));
    w->ShootRocket(engine->scene()->FindObject("Tank_1", true));
    ASSERT_TRUE(StepUntilShell(w));
    Rocket* shell = w->Lastrocket.get();
    ASSERT_TRUE(shell->FollewGbj);
    // Read before the chase starts, as the chase changes it.
    const Vector3 before = shell->FollewGbj->localPosition();
    // The distance is a factor on the anchor's local position, not a length added to it: the
    // anchor must end at three times its old offset. It is set before the run that uses it.
    director()->SetFollowDistance(3);
    director()->RunFollw(0);
    Step(2);
    EXPECT_EQ(shell->DelayCameraFollew, 0);
    EXPECT_EQ(shell->FollewGbj->localPosition(), before * 3.0f);
}

}  // namespace
