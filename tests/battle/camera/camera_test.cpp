/*
 * Drives one camera through placement, the poses of a shot, panning, scripted moves, height steps
 * and orbiting, and compares its position and state with worked numbers. The tests share the
 * fixture's weapon and camera. Placement is tested by calling SetInitPosition directly, while the
 * others call StartPlay first and so begin in the overlook at height 60. Expected distances rest
 * on frames of 1/60 s.
 */
#include <cmath>

#include "tests/battle/hud/hud_fixture.h"

using pf::Vector3;

namespace {
// Each axis is checked on its own, so a failure names the axis that is off. Angles in degrees are
// compared with a wider eps by the caller.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

using CameraTest = HudScene;

TEST_F(CameraTest, PlacementPutsWeaponOnItsStandAndCameraAtTheStartPose) {
    pf::EventCapture events;
    cam->SetInitPosition(weapon);
    ExpectNear(weapon->transform()->position(), {0, 0, -40});
    ExpectNear(cam->transform()->position(), {0, 2, -43});
    ExpectNear(Constant::Instance().AimStartPosition, {0, 60, 0});
    ExpectNear(cam->OverlookPos, {0, 60, 0});
    ASSERT_EQ(events.count("camera"), 1);
    EXPECT_EQ(events.of("camera")[0]["pose"], "start");

    // A second weapon replaces the first, which is destroyed.
    pf::Handle<pf::GameObject> first(weapon);
    // The handle is taken before this call because the raw weapon pointer must not be used once
    // its object is destroyed; the handle can still be asked whether it lives.
    cam->SetInitPosition(pf::GameObject::Create("Weapon2"));
    Step();
    EXPECT_FALSE(first.alive());
    // Without a "CameraPos" child the weapon itself is the aiming pose.
    EXPECT_EQ(cam->InitPosition.get(), cam->Weapon->transform());
}

TEST_F(CameraTest, PoseSequenceOfOneShot) {
    StartPlay();
    EXPECT_EQ(cam->pose(), "overlook");
    ExpectNear(cam->transform()->position(), {0, 60, 0});
    ExpectNear(cam->transform()->eulerAngles(), {90, 0, 0}, 1e-2f);

    cam->GoBackPosition();
    EXPECT_EQ(cam->pose(), "aim");
    ExpectNear(cam->transform()->position(), {0, 3, -46});

    // The fraction is dropped, not rounded: 37.9 gives 37. A low value is raised: 3 gives 15, the
    // speed the chase below runs at.
    cam->SetDistanceSpeed(37.9f);
    EXPECT_EQ(cam->FollewSpeed, 37.0f);
    cam->SetDistanceSpeed(3);
    EXPECT_EQ(cam->FollewSpeed, 15.0f);

    // The ride chases the anchor at FollewSpeed, then locks on.
    pf::GameObject* anchor = pf::GameObject::Create("Anchor");
    // 0.2 away is less than one frame's travel, 15 / 60 = 0.25, so the chase can arrive at once
    // and the second call finds it locked. From then on even a jump of some 46 units is followed
    // in a single call.
    anchor->transform()->SetPosition({0, 3, -46 + 0.2f});
    cam->FollewRocket(anchor->transform(), nullptr, false);
    EXPECT_EQ(cam->pose(), "ride");
    Step();
    cam->FollewRocket(anchor->transform(), nullptr, false);
    EXPECT_TRUE(cam->isLock);
    anchor->transform()->SetPosition({0, 10, 0});
    cam->FollewRocket(anchor->transform(), nullptr, false);
    ExpectNear(cam->transform()->position(), {0, 10, 0});

    // The next launch starts a fresh chase even if the last shell never reached its stop distance.
    cam->SetDistanceSpeed(40);
    EXPECT_FALSE(cam->isLock);

    cam->FollewRocket(anchor->transform(), anchor->transform(), true);
    EXPECT_EQ(cam->pose(), "watch");
    cam->ChangeCamera();
    EXPECT_EQ(cam->pose(), "overlook");
    ExpectNear(cam->transform()->position(), {0, 60, 0});
}

TEST_F(CameraTest, PanMovesAlongScreenAxesClampedToTheScope) {
    StartPlay();
    EXPECT_EQ(cam->ScopeX.x, -50);
    EXPECT_EQ(cam->ScopeY.y, 100);
    cam->DragCamera(true, 0, {0, 1, 0});  // finger toward the top of the screen
    // One frame of panning is 20 / 60 = 0.33 units, so the tolerance of 0.5 allows for one frame
    // more or less.
    StepSeconds(1);
    // Looking straight down, the camera's up is world +z: one second at DragSpeed 20.
    EXPECT_NEAR(cam->transform()->position().z, 20, 0.5f);
    EXPECT_NEAR(cam->transform()->position().x, 0, 1e-3f);
    EXPECT_NEAR(cam->transform()->position().y, 60, 1e-3f);
    ExpectNear(cam->OverlookPos, cam->transform()->position());
    cam->DragCamera(true, 0, {1, 0, 0});
    // Five seconds at 20 would carry x to 100; the scope stops it at 50.
    StepSeconds(5);
    EXPECT_FLOAT_EQ(cam->transform()->position().x, 50);
    cam->DragCamera(false, -1, Vector3::zero());
    const Vector3 held = cam->transform()->position();
    Step(10);
    ExpectNear(cam->transform()->position(), held);
}

TEST_F(CameraTest, ScriptedMoveWaitsForThePanAndRunsItsCompletion) {
    StartPlay();
    int done = 0;
    cam->SetLerpMoveTo(Vector3{0, 30, 0}, nullptr, [&] { ++done; });
    // A finger held still, with no direction, is enough to hold the scripted move back: it stays
    // pending and neither moves nor completes until the release.
    cam->DragCamera(true, 0, {0, 0, 0});
    Step(60);
    EXPECT_NEAR(cam->transform()->position().y, 60, 1e-3f);
    EXPECT_TRUE(cam->IsMoveCamera);
    cam->DragCamera(false, -1, Vector3::zero());
    StepSeconds(2);
    EXPECT_FALSE(cam->IsMoveCamera);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(cam->transform()->position().y, 30, 0.05f);

    cam->SetLinearMoveTo(Vector3{0, 30, 12}, nullptr, [&] { ++done; });
    StepSeconds(0.5f);
    EXPECT_TRUE(cam->IsMoveCamera);  // 12 units at 12 per second
    StepSeconds(0.6f);
    // A total of 2 also shows that the first move's completion did not run again.
    EXPECT_EQ(done, 2);
}

// The band slows the steps but does not clamp them: the same argument that moves 1 unit inside
// moves 0.1 outside, still away from the band. Height 60, where the first step starts, counts as
// inside.
TEST_F(CameraTest, HeightStepsSlowToATenthOutsideTheBand) {
    StartPlay();
    // Inside the band [30, 60]: full steps.
    cam->DragToMoveCameraDown(-60);
    EXPECT_NEAR(cam->transform()->position().y, 59, 1e-3f);
    cam->transform()->SetPosition({0, 20, 0});
    cam->DragToMoveCameraDown(-60);
    EXPECT_NEAR(cam->transform()->position().y, 19.9f, 1e-3f);
    cam->transform()->SetPosition({0, 70, 0});
    cam->DragToMoveCameraUp(60);
    EXPECT_NEAR(cam->transform()->position().y, 70.1f, 1e-3f);
    EXPECT_NEAR(cam->OverlookPos.y, 70.1f, 1e-3f);
}

TEST_F(CameraTest, OrbitTurnsAboutTheWeapon) {
    StartPlay();
    cam->GoBackPosition();
    // The aim pose is 3 above and 6 behind the weapon, so the radius to keep is sqrt(9 + 36),
    // about 6.71.
    const float r0 = Vector3::Distance(cam->transform()->position(), weapon->transform()->position());
    cam->RotateCamera({1, 0, 0});
    const float r1 = Vector3::Distance(cam->transform()->position(), weapon->transform()->position());
    EXPECT_NEAR(r0, r1, 1e-3f);
    // Positive yaw is clockwise seen from above: the camera behind the weapon swings to its left.
    EXPECT_LT(cam->transform()->position().x, -0.01f);
    const Vector3 p = cam->transform()->position();
    // A purely vertical drag leaves the camera in place; only the x part orbits.
    cam->RotateCamera({0, 1, 0});
    ExpectNear(cam->transform()->position(), p);
}
