// Scripted camera paths (steps, delays, events, time carried across steps) and the W/S zoom aid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/camera/camera_animation_management.h"
#include "battle/camera/camera_zoom.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/input.h"
#include "tests/battle/hud/hud_fixture.h"
#include "tests/support/temp_dir.h"

using pf::Vector3;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct PathCase {
    const char* name;
    Vector3 start;
    const char* steps;          // the authored cameraActions
    std::vector<float> frames;  // frame times
    std::vector<Vector3> after; // position after each frame
    std::vector<std::string> reported;  // cameraPath events: "begin 0", "end 0", ...
};

class CameraPath : public ::testing::TestWithParam<PathCase> {};

// A path authored in a scene file, started as the start screen starts it, stepped by the case's frames.
TEST_P(CameraPath, StepsCarryTheirLeftoverTime) {
    const PathCase& c = GetParam();
    testing_support::TempDir dir;
    const std::string at = "[" + std::to_string(c.start.x) + ", " + std::to_string(c.start.y) + ", " +
                           std::to_string(c.start.z) + "]";
    dir.Write("Scenes/P.json", std::string(R"({"objects": [{"name": "Flag"}, {"name": "Cam", "position": )") + at +
                                   R"(, "components": [{"type": "CameraAnimationManagement", "cameraActions": )" +
                                   c.steps + "}]}]}");
    pf::EngineOptions o;
    o.assetsDir = dir.path();
    pf::Engine engine(o);
    ASSERT_TRUE(engine.LoadSceneNow("P"));
    engine.Step(0.0f);
    pf::EventCapture events;
    CameraAnimationManagement::SetIsPlay(true);
    CameraAnimationManagement::SetIsPlay(true);  // a second start begins nothing
    const pf::Transform* cam = engine.scene()->FindObject("Cam")->transform();
    for (size_t i = 0; i < c.frames.size(); ++i) {
        engine.Step(c.frames[i]);
        ExpectNear(cam->position(), c.after[i]);
    }
    std::vector<std::string> reported;
    for (const auto& e : events.of("cameraPath"))
        reported.push_back(e["state"].get<std::string>() + " " + std::to_string(e["step"].get<int>()));
    EXPECT_EQ(reported, c.reported);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CameraPath,
    ::testing::Values(
        // A frame of 0.1 s with a Move 0.04 s from its end ends it and gives the next step 0.06 s.
        PathCase{"Carry", {0, 0, 0},
                 R"([{"motion": "Move", "TrgetPoint": [0, 0, 0.4], "Speed": 10, "IsLookAt": false},
                     {"motion": "Move", "TrgetPoint": [10, 0, 0.4], "Speed": 10, "IsLookAt": false}])",
                 {0.1f}, {{0.6f, 0, 0.4f}}, {"begin 0", "end 0", "begin 1"}},
        // Two delayed steps each lose the rest of the frame their delay ends in.
        PathCase{"Delays", {0, 0, 0},
                 R"([{"motion": "Move", "TrgetPoint": [0, 0, 0.5], "Speed": 10, "DelayTime": 0.05, "IsLookAt": false},
                     {"motion": "Move", "TrgetPoint": [0, 0, 10.5], "Speed": 10, "DelayTime": 0.03, "IsLookAt": false}])",
                 {0.1f, 0.1f, 0.1f}, {{0, 0, 0}, {0, 0, 0.5f}, {0, 0, 1.5f}}, {"begin 0", "end 0", "begin 1"}},
        // A None step ends at once and lets the next begin in the same frame without moving it.
        PathCase{"None", {0, 0, 0},
                 R"([{"motion": "None", "AfterEvent": [{"target": "Flag", "component": "GameObject",
                      "method": "SetActive", "arg": false}]},
                     {"motion": "Move", "TrgetPoint": [0, 0, 10], "Speed": 10, "IsLookAt": false}])",
                 {0.1f, 0.1f}, {{0, 0, 0}, {0, 0, 1}}, {"begin 0", "end 0", "begin 1"}},
        // An orbit turns only the position, 90 degrees a second about world up through the pivot.
        PathCase{"Rotate", {10, 0, 0},
                 R"([{"motion": "Rotate", "TrgetPoint": [0, 0, 0], "Speed": 90, "ExecuteTime": 1, "IsLookAt": false},
                     {"motion": "Move", "TrgetPoint": [0, 0, -20], "Speed": 10, "IsLookAt": false}])",
                 {0.5f, 0.6f}, {{7.0711f, 0, -7.0711f}, {0, 0, -11}}, {"begin 0", "end 0", "begin 1"}},
        // The path's end: its last step leaves and the player stops.
        PathCase{"End", {0, 0, 0},
                 R"([{"motion": "SelfRotate", "RotateSpeed": [0, 90, 0], "ExecuteTime": 0.5}])",
                 {0.4f, 0.4f, 0.4f}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {"begin 0", "end 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Events fire when a step begins (after its delay) and when it ends; a self turn is in the object's own axes.
TEST(CameraPathEvents, BeforeAfterAndSelfTurn) {
    testing_support::TempDir dir;
    dir.Write("Scenes/P.json", R"({"objects": [{"name": "Cam", "components": [{"type": "CameraAnimationManagement",
        "cameraActions": [{"motion": "SelfRotate", "RotateSpeed": [0, 90, 0], "ExecuteTime": 1, "DelayTime": 0.2}]}]}]})");
    pf::EngineOptions o;
    o.assetsDir = dir.path();
    pf::Engine engine(o);
    ASSERT_TRUE(engine.LoadSceneNow("P"));
    auto* path = CameraAnimationManagement::Ins.get();
    ASSERT_NE(path, nullptr);
    int before = 0, after = 0;
    path->cameraActions[0].BeforeEvent.AddListener([&before] { ++before; });
    path->cameraActions[0].AfterEvent.AddListener([&after] { ++after; });
    CameraAnimationManagement::SetIsPlay(true);
    EXPECT_EQ(before, 0) << "delayed: not yet";
    engine.Step(0.25f);
    EXPECT_EQ(before, 1);
    engine.Step(0.5f);
    EXPECT_NEAR(path->transform()->eulerAngles().y, 45.0f, 1e-2f);
    engine.Step(0.75f);
    EXPECT_NEAR(path->transform()->eulerAngles().y, 90.0f, 1e-2f);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(path->cameraActions.empty());
    engine.Step(0.1f);
    EXPECT_FALSE(path->IsRun) << "an empty path stops its player";
}

// How moves turn the camera: facing the travel, it blends toward the direction of travel by 10 x dt; without,
// it blends from its rotation at the step's start to the step's Rotation by the share of the way done before
// the frame's move; an orbit that keeps facing its pivot blends toward it by 10 x dt too.
TEST(CameraPathEvents, MovesAndOrbitsTurnTheCameraAsTheyGo) {
    testing_support::TempDir dir;
    dir.Write("Scenes/P.json", R"({"objects": [
        {"name": "Facing", "components": [{"type": "CameraAnimationManagement", "cameraActions": [
            {"motion": "Move", "TrgetPoint": [10, 0, 0], "Speed": 10}]}]}]})");
    dir.Write("Scenes/Q.json", R"({"objects": [
        {"name": "Blend", "components": [{"type": "CameraAnimationManagement", "cameraActions": [
            {"motion": "Move", "TrgetPoint": [0, 0, 10], "Speed": 10, "IsLookAt": false,
             "Rotation": [0, 90, 0]}]}]}]})");
    dir.Write("Scenes/R.json", R"({"objects": [
        {"name": "Orbit", "position": [10, 0, 0], "components": [{"type": "CameraAnimationManagement",
         "cameraActions": [{"motion": "Rotate", "TrgetPoint": [0, 0, 0], "Speed": 90, "ExecuteTime": 1}]}]}]})");
    pf::EngineOptions o;
    o.assetsDir = dir.path();
    struct Case {
        const char* scene;
        const char* object;
        std::vector<float> frames;
        std::vector<float> yaw;  // after each frame
    } cases[] = {
        {"P", "Facing", {0.05f}, {45}},            // half-way from facing +z toward +x
        {"Q", "Blend", {0.5f, 0.25f}, {0, 45}},    // none of the way done before the first move, half before the second
        // Turned 4.5 degrees about the pivot first, so the pivot lies at yaw -85.5; half-way toward it.
        {"R", "Orbit", {0.05f}, {-85.5f * 0.5f}},
    };
    for (const Case& k : cases) {
        pf::Engine engine(o);
        ASSERT_TRUE(engine.LoadSceneNow(k.scene));
        engine.Step(0.0f);
        CameraAnimationManagement::SetIsPlay(true);
        const pf::Transform* t = engine.scene()->FindObject(k.object)->transform();
        for (size_t i = 0; i < k.frames.size(); ++i) {
            engine.Step(k.frames[i]);
            float yaw = t->eulerAngles().y;
            if (yaw > 180) yaw -= 360;
            EXPECT_NEAR(yaw, k.yaw[i], 0.05f) << k.object << " frame " << i;
        }
        CameraAnimationManagement::SetIsPlay(false);
    }
}

using CameraZoomTest = HudScene;

// The zoom aid raises the overlook's reference to MaxHeight, holds until a key, then W lowers at 10 a second
// down to 20 and S raises up to 60; nothing while the aim area is hidden, and W below 20 leaves the camera.
TEST_F(CameraZoomTest, WLowersAndSRaisesWithinTheRange) {
    overlook->SetPosition({0, 68, 0});
    auto* zoom = cam->gameObject()->AddComponent<CameraZoom>();
    zoom->gameui = hud;
    StartPlay();
    EXPECT_FLOAT_EQ(overlook->position().y, 60);
    const float y0 = cam->transform()->position().y;
    Step(30);
    EXPECT_FLOAT_EQ(cam->transform()->position().y, y0) << "holds until a key is pressed";

    pf::Input::InjectKey(pf::KeyCode::W, true);
    Step();
    pf::Input::InjectKey(pf::KeyCode::W, false);
    EXPECT_NEAR(cam->transform()->position().y, y0 - 10.0f / 60, 1e-4f);
    StepSeconds(10);
    EXPECT_FLOAT_EQ(cam->transform()->position().y, 20);

    pf::Input::InjectKey(pf::KeyCode::S, true);
    Step();
    pf::Input::InjectKey(pf::KeyCode::S, false);
    StepSeconds(2);
    EXPECT_NEAR(cam->transform()->position().y, 20 + 10 * (2 + 1.0f / 60), 1e-3f);
    hudObj->transform()->Find("AimCtr")->gameObject()->SetActive(false);
    const float hidden = cam->transform()->position().y;
    Step(30);
    EXPECT_FLOAT_EQ(cam->transform()->position().y, hidden);
    hudObj->transform()->Find("AimCtr")->gameObject()->SetActive(true);
    StepSeconds(10);
    EXPECT_FLOAT_EQ(cam->transform()->position().y, 60);

    cam->transform()->SetPosition({0, 12, 0});
    pf::Input::InjectKey(pf::KeyCode::W, true);
    Step();
    pf::Input::InjectKey(pf::KeyCode::W, false);
    Step(10);
    EXPECT_FLOAT_EQ(cam->transform()->position().y, 12);
}

}  // namespace
