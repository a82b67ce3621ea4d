/*
 * Checks the HUD's timing, shells, dragging and markers on the code-built scene, and its text and
 * placement functions with plain tables. Scene tests that need play call StartPlay, then set the
 * shell count or state, call a handler or press the drag area directly, and step a counted number
 * of frames. Delayed effects are read just before and just after they are due, so a change of
 * delay shows up as a failure. Results are read from the components themselves and from captured
 * "hud" and "offer" events.
 */
#include <cmath>

#include "battle/hud/hp_ui.h"
#include "tests/battle/hud/hud_fixture.h"

using pf::Vector2;
using pf::Vector3;

using HudTest = HudScene;

// Minutes and seconds both follow C++ division, so each carries the sign: -61 gives -1 and -1,
// shown as "-01:-01". With -1 the minutes are 0 and lose the sign, giving "00:-01". The minus
// comes on top of the two digits.
TEST(HudText, CountdownTruncatesTowardZero) {
    const struct { int s; const char* text; } cases[] = {
        {600, "10:00"}, {10, "00:10"}, {0, "00:00"}, {-1, "00:-01"}, {-61, "-01:-01"}, {-600, "-10:00"}};
    for (const auto& c : cases) EXPECT_EQ(GameViewUI::CountDownText(c.s), c.text) << c.s;
}

TEST_F(HudTest, CountdownTicksOncePerSecondAndTurnsRed) {
    StartPlay();
    hud->CountDownTime = 12;
    // Makes the first tick due at once, so a single frame takes 12 to 11.
    hud->nextTime = 0;
    Step();
    EXPECT_EQ(hud::Text(hud->TimeText)->text, "00:11");
    // Just over a second, enough for one more tick but not two. Ten seconds left already shows
    // red.
    Step(62);
    EXPECT_EQ(hud::Text(hud->TimeText)->text, "00:10");
    EXPECT_EQ(hud::Text(hud->TimeText)->color.g, 0.0f);
    // 678 frames hold eleven ticks, from 10 down to -1: the clock runs on past zero.
    StepSeconds(11.3f);
    EXPECT_EQ(hud::Text(hud->TimeText)->text, "00:-01");
}

TEST_F(HudTest, FireOrderAimsAtTheCrosshairAndSpendsAShell) {
    StartPlay();
    // Four, so that this one shot brings the count to three, where the label changes colour.
    hud->BulletNumber = 4;
    pf::EventCapture events;
    hud->ClickShootBtn();
    EXPECT_EQ(hud->BulletNumber, 3);
    EXPECT_EQ(hud::Text(hud->BulletNumText)->text, "X3");
    EXPECT_LT(hud::Text(hud->BulletNumText)->color.g, 0.5f);  // three or fewer: light red
    EXPECT_EQ(cam->pose(), "aim");
    EXPECT_TRUE(hud->IsShooting);
    EXPECT_FALSE(hud->AimCtr->activeSelf());
    ASSERT_EQ(events.count("hud"), 1);
    const auto e = events.of("hud")[0];
    // The crosshair at the screen centre, at a depth of the camera's height, is the ground below it.
    EXPECT_NEAR(e["x"].get<float>(), 0, 1e-2f);
    EXPECT_NEAR(e["y"].get<float>(), 0, 1e-2f);
    EXPECT_NEAR(e["z"].get<float>(), 0, 1e-2f);
}

// Each half breaks one condition only: shells but play over, then play running but no shells.
TEST_F(HudTest, FireOrdersAreIgnoredOutsidePlayAndWithoutShells) {
    StartPlay();
    hud->BulletNumber = 2;
    Constant::Instance().GameState = _GameState::Over;
    hud->ClickShootBtn();
    EXPECT_EQ(hud->BulletNumber, 2);
    EXPECT_FALSE(hud->IsShooting);
    Constant::Instance().GameState = _GameState::Game;
    hud->BulletNumber = 0;
    hud->ClickShootBtn();
    EXPECT_FALSE(hud->IsShooting);
}

// An empty check works in two stages: poppuNum rises about 1 s after the call, and the offer
// follows about 1.3 s later. The steps bracket both: frame 57 is too early and 63 late enough for
// the count, 135 too early and 141 late enough for the offer.
TEST_F(HudTest, EmptyChecksOfferFiveTimesThenTheSixthLoses) {
    StartPlay();
    hud->BulletNumber = 0;
    pf::EventCapture events;
    for (int i = 1; i <= 5; ++i) {
        hud->CheckBulletNum();
        StepSeconds(0.95f);
        EXPECT_EQ(hud->poppuNum, i - 1);
        StepSeconds(0.1f);
        EXPECT_EQ(hud->poppuNum, i);
        StepSeconds(1.2f);
        EXPECT_EQ(events.count("offer"), i - 1);
        StepSeconds(0.1f);
        EXPECT_EQ(events.count("offer"), i);
    }
    hud->CheckBulletNum();
    // With five offers used, the sixth check skips the second wait, so its event is there after
    // 1.05 s. Index 5 is that sixth event.
    StepSeconds(1.05f);
    ASSERT_EQ(events.count("offer"), 6);
    EXPECT_EQ(events.of("offer")[5]["state"], "exhausted");

    // With shells, or once play is over, a check does nothing.
    events.clear();
    // poppuNum is still 5 here, so a check that overlooked the shell would report the loss again
    // within the three seconds.
    hud->BulletNumber = 1;
    hud->CheckBulletNum();
    StepSeconds(3);
    EXPECT_EQ(events.count("offer"), 0);
    hud->BulletNumber = 0;
    hud->poppuNum = 0;  // offers left, so only the end of play can stop this one
    Constant::Instance().GameState = _GameState::Over;
    hud->CheckBulletNum();
    StepSeconds(3);
    EXPECT_EQ(events.count("offer"), 0);
    EXPECT_EQ(hud->poppuNum, 0);
}

TEST_F(HudTest, GrantAddsTenShells) {
    StartPlay();
    hud->BulletNumber = 0;
    hud->AddBullet();
    EXPECT_EQ(hud::Text(hud->BulletNumText)->text, "X10");
    // Ten is above the three-shell limit, so the label leaves its warning colour.
    EXPECT_EQ(hud::Text(hud->BulletNumText)->color.g, 1.0f);
}

// One press does three things: it pans while held, closes the markers and fires on release. The
// drag of 150 is half of a radius of 300, so 10 units in a second means a full speed of 20.
TEST_F(HudTest, HeldReleaseFiresAndPansWhileHeld) {
    hud->isDelayShoot = true;
    StartPlay();
    hud->BulletNumber = 3;
    const float z0 = cam->transform()->position().z;
    drag->OnPointerDown({540, 600});
    drag->OnDrag({540, 750});  // half the radius toward the top: half speed
    StepSeconds(1);
    EXPECT_NEAR(cam->transform()->position().z - z0, 10, 0.5f);
    // The markers have closed in by 2 units a second.
    EXPECT_NEAR(hud->AimRight->localPosition().x, 114.5f - 2, 0.05f);
    drag->OnPointerUp({540, 750});
    EXPECT_FALSE(cam->isDragCamera);
    EXPECT_EQ(hud->BulletNumber, 2);
    // Read without a step in between, so the markers must jump back inside OnPointerUp, as the
    // shot is also taken there.
    EXPECT_EQ(hud->AimRight->localPosition().x, 114.5f);
}

// The first press is too brief at 0.2 s. The second lasts longer, but isShowShootBtn hands firing
// to the button, so release spends nothing.
TEST_F(HudTest, ShortTapsAndFireButtonScenesNeverFireOnRelease) {
    hud->isDelayShoot = true;
    StartPlay();
    hud->BulletNumber = 3;
    drag->OnPointerDown({540, 600});
    StepSeconds(0.2f);
    drag->OnPointerUp({540, 600});
    EXPECT_EQ(hud->BulletNumber, 3);
    hud->isShowShootBtn = true;
    drag->OnPointerDown({540, 600});
    StepSeconds(0.3f);
    drag->OnPointerUp({540, 600});
    EXPECT_EQ(hud->BulletNumber, 3);
}

TEST_F(HudTest, MarkersStopClosingAtTheirLimit) {
    hud->isDelayShoot = true;
    StartPlay();
    drag->OnPointerDown({540, 600});
    // At 2 units a second the 6.5 from 114.5 to 108 take 3.25 s. Without the limit, five seconds
    // would bring a marker in to 104.5.
    StepSeconds(5);
    EXPECT_FLOAT_EQ(hud->AimLeft->localPosition().x, -108);
    EXPECT_FLOAT_EQ(hud->AimUp->localPosition().y, 108);
}

TEST_F(HudTest, DisablingTheAreaMidPressStopsThePan) {
    StartPlay();
    drag->OnPointerDown({540, 600});
    drag->OnDrag({840, 600});
    Step();
    EXPECT_TRUE(cam->isDragCamera);
    // No OnPointerUp follows, so hiding the area has to end the pan by itself.
    hud->ShowOrHideBtn(false);  // a shot hides the area under the finger
    EXPECT_FALSE(cam->isDragCamera);
    int arrived = 0;
    // A scripted move afterwards must still reach its goal and call back exactly once.
    cam->SetLerpMoveTo(Vector3{0, 40, 0}, nullptr, [&] { ++arrived; });
    StepSeconds(2);
    EXPECT_EQ(arrived, 1);
}

// While IsCompleteMove is false a drag is ignored, though the press itself stays open: once the
// camera has landed, the next OnDrag pans without a new OnPointerDown. The lower height also
// brings DragSpeed down to 10.
TEST_F(HudTest, DragDuringAScriptedMoveDoesNotPan) {
    StartPlay();
    hud->BtnMoveCamera_Down();
    EXPECT_FALSE(hud->IsCompleteMove);
    drag->OnPointerDown({540, 600});
    drag->OnDrag({540, 900});
    EXPECT_FALSE(cam->isDragCamera);
    StepSeconds(2);
    EXPECT_TRUE(hud->IsCompleteMove);
    EXPECT_NEAR(cam->transform()->position().y, 30, 0.05f);
    EXPECT_EQ(cam->DragSpeed, 10);
    drag->OnDrag({540, 900});
    EXPECT_TRUE(cam->isDragCamera);
}

// The scale runs from -150 to 150, fifty steps of six units, and a part step is dropped: -141 is 9
// units up, or 1.5 steps, so x1.1. Likewise 147 is 49.5 steps and gives x5.9.
TEST(RulerLabel, StepsOfOneTenthPerSixUnits) {
    const struct { float y; const char* text; } cases[] = {
        {-150, "x1.0"}, {-147, "x1.0"}, {-141, "x1.1"}, {-3, "x3.4"}, {147, "x5.9"}, {150, "x6.0"}};
    for (const auto& c : cases) EXPECT_EQ(RulerCtr::Label(c.y), c.text) << c.y;
}

// Margins of 40 at the sides and 200 at top and bottom limit x to 40..1040 and y to 200..1720. A
// negative z means behind the camera: x changes sign and y goes to the bottom, so -500 becomes
// 500, and -5000 becomes 5000, clamped to 1040.
TEST(ArrowPlacement, OffScreenPointsAreClampedToTheMargins) {
    const struct { Vector3 s; Vector3 at; } cases[] = {
        {{-300, 900, 10}, {40, 900, 0}},      // left of the screen
        {{2000, 5000, 10}, {1040, 1720, 0}},  // above and right
        {{500, -50, 10}, {500, 200, 0}},      // below
        {{-10, 900, -5}, {40, 200, 0}},       // behind, near the middle: bottom-left corner
        {{-500, 900, -5}, {500, 200, 0}},     // behind, mirrored
        {{-5000, 900, -5}, {1040, 200, 0}},
    };
    for (const auto& c : cases) {
        const Vector3 at = Arrow::OffScreenPosition(c.s, 1080, 1920);
        EXPECT_FLOAT_EQ(at.x, c.at.x);
        EXPECT_FLOAT_EQ(at.y, c.at.y);
    }
}

// The frame is given by half sizes around a centre of zero, and the angle is measured from
// straight up. The edge changes at the corner, where tan(angle) is 510/760, about 34 degrees: 30
// meets the top edge, 80 the side. The sign of the second argument picks the side, positive being
// left.
TEST(ArrowPlacement, BorderPointsRunAlongTheInnerFrame) {
    const float w = 510, h = 760;
    Vector3 p = Arrow::BorderPosition(0, 0, w, h);
    EXPECT_FLOAT_EQ(p.y, h);
    p = Arrow::BorderPosition(180, 0, w, h);
    EXPECT_FLOAT_EQ(p.y, -h);
    p = Arrow::BorderPosition(30, -1, w, h);  // steep: on the top edge
    EXPECT_NEAR(p.y, h, 1e-3f);
    EXPECT_NEAR(p.x, h * std::tan(30 * pf::Mathf::Deg2Rad), 1e-2f);
    p = Arrow::BorderPosition(80, 1, w, h);  // shallow: on the side edge, mirrored for the other side
    EXPECT_FLOAT_EQ(p.x, -w);
    EXPECT_NEAR(p.y, w * std::tan(10 * pf::Mathf::Deg2Rad), 1e-2f);
}

TEST_F(HudTest, ArrowPointsAtAnOffScreenTargetAndDiesWithIt) {
    StartPlay();
    pf::GameObject* unit = pf::GameObject::Create("Unit");
    unit->transform()->SetPosition({-500, 0, 0});  // far left of the overlook view
    pf::GameObject* marker = pf::GameObject::Create("Arrow", hudObj->transform());
    pf::GameObject* pic = pf::GameObject::Create("arrow", marker->transform());
    pic->AddComponent<pf::Image>();
    Arrow* a = marker->AddComponent<Arrow>();
    a->arrow = pic;
    a->SetTarget_(cam->transform(), unit->transform());
    Step(2);
    EXPECT_TRUE(pic->activeSelf());
    EXPECT_FLOAT_EQ(pic->transform()->position().x, 40);
    // The picture must let touches through to the controls beneath it.
    EXPECT_FALSE(pic->GetComponent<pf::Image>()->raycastTarget);
    // It points outward, to the left.
    EXPECT_LT(pic->transform()->up().x, -0.5f);
    // In view: hidden.
    unit->transform()->SetPosition({5, 0, 5});
    Step();
    EXPECT_FALSE(pic->activeSelf());
    // A handle can still be asked after the marker is destroyed; the raw pointer could not.
    pf::Handle<pf::GameObject> m(marker);
    pf::Destroy(unit);
    Step(3);
    EXPECT_FALSE(m.alive());
}

// The front fill drops at once and the back one follows at an even rate. From 1 to 0.4 in 1.2 s is
// 0.5 a second, so 0.6 s leaves 0.7. At 1.25 s it rests exactly on 0.4 and isReduceHp is cleared.
TEST_F(HudTest, TrailingFillDrainsOverOnePointTwoSeconds) {
    pf::GameObject* bar = pf::GameObject::Create("HpUI");
    pf::GameObject* front = pf::GameObject::Create("progress", bar->transform());
    pf::GameObject* back = pf::GameObject::Create("greenPro", bar->transform());
    front->AddComponent<pf::Image>();
    back->AddComponent<pf::Image>();
    HpUI* ui = bar->AddComponent<HpUI>();
    ui->progress = front;
    ui->greenPro = back;
    Step();
    ui->ReviseProgress(0.4f, 100, 40, 100);
    EXPECT_FLOAT_EQ(front->GetComponent<pf::Image>()->fillAmount(), 0.4f);
    StepSeconds(0.6f);
    EXPECT_NEAR(back->GetComponent<pf::Image>()->fillAmount(), 0.7f, 0.02f);
    StepSeconds(0.65f);
    EXPECT_FLOAT_EQ(back->GetComponent<pf::Image>()->fillAmount(), 0.4f);
    EXPECT_FALSE(ui->isReduceHp);
    // A rise snaps on the next frame.
    ui->ReviseProgress(0.9f, 40, 90, 100);
    Step();
    EXPECT_FLOAT_EQ(back->GetComponent<pf::Image>()->fillAmount(), 0.9f);
}
