// The stage HUD: the pooled health bars, the head-shot pop-ups and the fire button that sees nothing.
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/ui/image.h"
#include "reward_stage/shoot_weapon.h"
#include "reward_stage/blood_strip_view.h"
#include "reward_stage/jump_view.h"
#include "reward_stage/reward_camera.h"
#include "reward_stage/rewar_view.h"
#include "tests/reward_stage/stage_fixture.h"

namespace {

using pf::Vector3;

class Hud : public Stage {
protected:
    void SetUp() override {
        Stage::SetUp();
        bars = Get<BloodStripView>("Bars");
        ASSERT_NE(bars, nullptr);
    }
    NpcBase* Bound(const std::string& templ, Vector3 at) {
        NpcBase* npc = SpawnStanding(templ, at);
        ViewEventManage::Instance()->Distribution("BloodStripCreator", pf::Handle<NpcBase>(npc));
        return npc;
    }
    void Release(NpcBase* npc) { ViewEventManage::Instance()->Distribution("BloodStripReMove", pf::Handle<NpcBase>(npc)); }

    BloodStripView* bars = nullptr;
};

TEST_F(Hud, BarsArePooledByKindAndAReleasedBarKeepsTheKindOfItsGoneNpc) {
    NpcBase* soldier = Bound("Soldier", Vector3(-3, 0, -10));
    ASSERT_EQ(bars->user.size(), 1u);
    pf::GameObject* soldierBar = bars->user[0].root.get();
    Release(soldier);
    ASSERT_EQ(bars->pool.size(), 1u);
    EXPECT_FALSE(soldierBar->activeSelf());
    // The soldier is gone by the time the next NPCs come; its bar still knows it served a soldier.
    pf::DestroyImmediate(soldier->gameObject());
    Bound("Tank", Vector3(5, 0, 0));
    EXPECT_EQ(bars->pool.size(), 1u);  // a tank does not take a soldier's bar
    EXPECT_EQ(bars->user.size(), 1u);
    EXPECT_NE(bars->user[0].root.get(), soldierBar);
    Bound("Soldier", Vector3(3, 0, -10));
    EXPECT_TRUE(bars->pool.empty());
    ASSERT_EQ(bars->user.size(), 2u);
    EXPECT_EQ(bars->user[1].root.get(), soldierBar);
    EXPECT_EQ(Find("Bars")->transform()->childCount(), 2);
}

TEST_F(Hud, AHurtNpcShowsItsBarAboveItsHeadUntilItIsReleased) {
    NpcBase* npc = Bound("Soldier", Vector3(2, 0, -12));
    Step(2);
    BloodStripView::BloodInfo& bar = bars->user.at(0);
    EXPECT_FALSE(bar.root->activeSelf());  // unhurt: hidden
    npc->ReDamage(1, npc->transform()->position());
    Step();
    EXPECT_TRUE(bar.root->activeSelf());
    EXPECT_NEAR(bar.pro->fillAmount(), 0.999f, 1e-6f);
    EXPECT_TRUE(bar.animation->IsPlaying("bloodtween"));
    StepSeconds(0.4f);
    EXPECT_FALSE(bar.animation->IsPlaying("bloodtween"));  // played once: nothing changed since
    EXPECT_FLOAT_EQ(bar.UpHp, 999);
    // It follows the head on screen.
    npc->transform()->SetPosition(Vector3(-4, 0, -8));
    Step();
    const Vector3 s = pf::Camera::main()->WorldToScreenPoint(npc->BloodHead->transform()->position());
    EXPECT_NEAR(bar.root->transform()->position().x, s.x, 0.5f);
    EXPECT_NEAR(bar.root->transform()->position().y, s.y, 0.5f);
    pf::GameObject* root = bar.root.get();
    Release(npc);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_TRUE(bars->user.empty());
}

TEST_F(Hud, ABarWhoseNpcVanishedWithoutARelease) {
    NpcBase* npc = Bound("Soldier", Vector3(2, 0, -12));
    npc->ReDamage(10, Vector3());
    Step();
    pf::DestroyImmediate(npc->gameObject());
    Step();
    EXPECT_TRUE(bars->user.empty());
    ASSERT_EQ(bars->pool.size(), 1u);
    EXPECT_FALSE(bars->pool[0].root->activeSelf());
}

TEST_F(Hud, ABindingPostedBeforeTheViewListensIsLost) {
    pf::GameObject* late = pf::GameObject::Create("LateBars", Find("Canvas")->transform());
    auto* view = late->AddComponent<BloodStripView>();
    view->Item = pf::Resources::LoadTemplate("Prefabs/RewardStage/BloodStrip");
    Bound("Soldier", Vector3(0, 0, -12));  // its first frame has not come yet
    Step();
    EXPECT_TRUE(view->user.empty());
    Bound("Soldier", Vector3(2, 0, -12));
    EXPECT_EQ(view->user.size(), 1u);
}

TEST_F(Hud, TwoHeadShotsInOneFrameMakeTwoPopUpsThatEachLastOneAndAHalfSeconds) {
    pf::Transform* jump = Find("Jump")->transform();
    ViewEventManage::Instance()->Distribution("Headshot", Vector3(300, 900, 12));
    ViewEventManage::Instance()->Distribution("Headshot", Vector3(700, 1000, 12));
    ASSERT_EQ(jump->childCount(), 2);
    EXPECT_EQ(jump->GetChild(1)->position(), Vector3(700, 1000, 0));
    EXPECT_EQ(jump->GetChild(0)->localScale(), Vector3());
    StepSeconds(1.05f);
    EXPECT_LT(Vector3::Distance(jump->GetChild(0)->localScale(), Vector3::one()), 1e-4f);
    ViewEventManage::Instance()->Distribution("Headshot", Vector3(500, 500, 0));
    StepSeconds(0.5f);
    EXPECT_EQ(jump->childCount(), 1);
    StepSeconds(1.05f);
    EXPECT_EQ(jump->childCount(), 0);
}

TEST_F(Hud, AFirePressAtTheSkyFiresAtTheBackdropAndWithNothingHitTheButtonStays) {
    std::vector<Vector3> orders;
    bool shownAtOrder = true;
    ViewEventManage::Instance()->RegisterAs<Vector3>("OpenFire", nullptr, [&](const Vector3& p) { orders.push_back(p); });
    // The battery's first post answers the order: the button must be hidden by then.
    ViewEventManage::Instance()->RegisterAs<RewardCameraCtr::CameraData>(
        "SwitchCamera", nullptr, [&](const RewardCameraCtr::CameraData& d) {
            if (d.Stpe == 2) shownAtOrder = Find("FireBtn")->activeSelf();
        });
    auto* ctr = Get<RewardCameraCtr>("Main Camera");
    Get<ShootWeaponManage>("Battery")->shootWeapons.clear();  // no shells: the button is back right after the order
    for (const pf::Vector2 angle : {pf::Vector2(0, -20), pf::Vector2(80, -20), pf::Vector2(-80, -20)}) {
        ctr->Angle = angle;  // looking up over the far and side walls
        Step();
        ASSERT_TRUE(Find("FireBtn")->activeSelf());
        Get<RewarView>("HUD")->OpenFire();
        ASSERT_EQ(orders.size(), 1u) << angle.x;
        EXPECT_GT(orders.back().z, 60) << angle.x;  // behind the far wall
        EXPECT_FALSE(shownAtOrder);  // hidden before the order goes out
        orders.clear();
        Step();
    }
    // A stage without the backdrop: the press finds no point, sends nothing and the button stays.
    pf::Destroy(Find("Backdrop"));
    ctr->Angle = pf::Vector2(0, -20);
    Step(2);
    Get<RewarView>("HUD")->OpenFire();
    EXPECT_TRUE(orders.empty());
    EXPECT_TRUE(Find("FireBtn")->activeSelf());
    EXPECT_TRUE(Find("Crosshair")->activeSelf());
}

}  // namespace
