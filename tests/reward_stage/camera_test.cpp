// The stage camera on the authored stage: the drag's limits, the shake, and the steps of a salvo.
#include "platform/input.h"
#include "reward_stage/reward_camera.h"
#include "tests/reward_stage/stage_fixture.h"

namespace {

using pf::Vector3;
using CameraData = RewardCameraCtr::CameraData;

class StageCamera : public Stage {
protected:
    void SetUp() override {
        Stage::SetUp();
        ctr = Get<RewardCameraCtr>("Main Camera");
        drag = RewardDragUI::Instante.get();
        ASSERT_NE(drag, nullptr);
    }
    Vector3 euler() const { return ctr->transform()->localEulerAngles(); }
    static float Wrap(float a) { return a > 180 ? a - 360 : a; }
    void Switch(int step, pf::GameObject* target = nullptr) {
        CameraData d;
        d.Stpe = step;
        d.trget = target;
        ViewEventManage::Instance()->Distribution("SwitchCamera", d);
    }

    RewardCameraCtr* ctr = nullptr;
    RewardDragUI* drag = nullptr;
};

TEST_F(StageCamera, DraggingTurnsWithinTheLimitsAndEachMovementCountsOnce) {
    ctr->ScreenSensitivity = 1;
    struct Case {
        pf::Vector2 delta;
        float yaw, pitch;  // offsets from the starting angles
    };
    for (const Case& c : {Case{{100, 0}, 80, 0}, Case{{-30, 0}, 50, 0}, Case{{0, 30}, 50, -20}, Case{{0, -25}, 50, 5}}) {
        drag->DeltaPos = c.delta;
        Step();
        EXPECT_NEAR(Wrap(euler().y - ctr->InitAngle.y), c.yaw, 1e-3f);
        EXPECT_NEAR(Wrap(euler().x) - Wrap(ctr->InitAngle.x), c.pitch, 1e-3f);
        EXPECT_EQ(drag->DeltaPos, pf::Vector2());
    }
    Step(3);  // nothing new: the view stays
    EXPECT_NEAR(Wrap(euler().y - ctr->InitAngle.y), 50, 1e-3f);
}

TEST_F(StageCamera, AFingerDraggedOnTheAreaTurnsTheView) {
    const float start = ctr->Angle.x;
    pf::Input::InjectPointerDown({300, 1300});
    Step();
    EXPECT_TRUE(drag->isDrag);
    pf::Input::InjectPointerMove({320, 1300});
    pf::Input::InjectPointerMove({360, 1300});
    Step();
    EXPECT_NEAR(ctr->Angle.x - start, ctr->ScreenSensitivity * 40, 1e-3f);
    pf::Input::InjectPointerUp({360, 1300});
    Step();
    EXPECT_FALSE(drag->isDrag);
}

TEST_F(StageCamera, ACannonHitShakesForSixtyTwoFramesAndEndsExactlyAtTheStart) {
    ViewEventManage::Instance()->Distribution("BeginShake");
    int moved = 0;
    for (int i = 0; i < 61; ++i) {
        Step();
        moved += ctr->transform()->position() != ctr->InitPos;
        ASSERT_TRUE(ctr->isShake) << i;
    }
    EXPECT_GT(moved, 55);
    Step();
    EXPECT_FALSE(ctr->isShake);
    EXPECT_EQ(ctr->transform()->position(), ctr->InitPos);
}

TEST_F(StageCamera, AShakeOutsideTheLookStepWaitsUnlessAStepChangeClearsIt) {
    pf::GameObject* mount = pf::GameObject::Create("Mount");
    mount->transform()->SetPosition(Vector3(0, 10, 0));
    Switch(1, mount);
    Step();
    ViewEventManage::Instance()->Distribution("BeginShake");
    Step(5);
    EXPECT_EQ(ctr->transform()->position(), Vector3(0, 10, 0));  // no shake while riding
    EXPECT_TRUE(ctr->isShake);
    pf::Destroy(mount);
    Step(2);
    EXPECT_EQ(ctr->Stpe, 3);
    StepSeconds(2.05f);
    ASSERT_EQ(ctr->Stpe, 0);
    Step();
    EXPECT_NE(ctr->transform()->position(), ctr->InitPos);  // it shakes now
    // A step change stops a shake that has not shown.
    Switch(2, Find("SalvoCameraPose"));
    ViewEventManage::Instance()->Distribution("BeginShake");
    Switch(1, Find("SalvoCameraPose"));
    EXPECT_FALSE(ctr->isShake);
}

TEST_F(StageCamera, TheStepsOfASalvo) {
    std::vector<std::string> posts;
    ViewEventManage* bus = ViewEventManage::Instance();
    bus->Register("StartPower", nullptr, ViewEventManage::Action([&] { posts.push_back("StartPower"); }));
    bus->Register("BigShowBtn", nullptr, ViewEventManage::Action([&] { posts.push_back("BigShowBtn"); }));
    ctr->Angle = pf::Vector2(30, 5);
    Step();
    pf::GameObject* pose = Find("SalvoCameraPose");
    Switch(2, pose);
    EXPECT_EQ(ctr->transform()->position(), pose->transform()->position());
    EXPECT_FALSE(Find("Gun")->activeSelf());
    drag->DeltaPos = pf::Vector2(50, 0);  // kept for the look step
    Step(3);
    EXPECT_EQ(ctr->transform()->position(), pose->transform()->position());
    // Back to the look with the offsets it had, and the drag made meanwhile applied once.
    Switch(0);
    EXPECT_EQ(ctr->transform()->position(), ctr->InitPos);
    EXPECT_TRUE(Find("Gun")->activeSelf());
    Step();
    EXPECT_NEAR(ctr->Angle.x, 30 + 50 * ctr->ScreenSensitivity, 1e-3f);
    // An unknown step is only stored: the camera then does nothing.
    Switch(7);
    drag->DeltaPos = pf::Vector2(50, 0);
    const float yaw = ctr->Angle.x;
    Step(2);
    EXPECT_EQ(ctr->Stpe, 7);
    EXPECT_EQ(ctr->Angle.x, yaw);
    // A follow order without a mount is a shell already gone: step 3 for 2 s, then the reset.
    drag->DeltaPos = pf::Vector2();
    Switch(1);
    Step();
    EXPECT_EQ(ctr->Stpe, 3);
    StepSeconds(1.9f);
    EXPECT_EQ(ctr->Stpe, 3);
    EXPECT_TRUE(posts.empty());
    StepSeconds(0.2f);
    EXPECT_EQ(ctr->Stpe, 0);
    EXPECT_EQ(ctr->Angle, pf::Vector2());
    EXPECT_LT(Vector3::Distance(euler(), ctr->InitAngle), 1e-4f);
    EXPECT_EQ(posts, (std::vector<std::string>{"StartPower", "BigShowBtn"}));
}

}  // namespace
