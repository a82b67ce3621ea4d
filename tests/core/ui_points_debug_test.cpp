// Point conversions through the main camera and the canvas camera, and the debug components.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/debug/debug_components.h"
#include "core/position_convert.h"
#include "core/ui_manager.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event.h"
#include "tests/support/temp_dir.h"

namespace {
// The scene holds two cameras, and only Main Camera carries the MainCamera tag; the canvas names
// UI Camera as its worldCamera. %MODE% is not a render mode: Launch puts the wanted one in its
// place before the file is written.
constexpr const char* kScene = R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [3, 40, -20], "rotation": [35, 20, 0],
     "components": [{"type": "Camera"}]},
    {"name": "UI Camera", "position": [0, 0, -500], "components": [{"type": "Camera", "depth": 1}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "renderMode": "%MODE%", "worldCamera": "UI Camera"}]},
    {"name": "UI", "components": [{"type": "UIManager"}]},
    {"name": "Fps", "components": [{"type": "Text"}, {"type": "DeltaFPS", "TextFps": "Fps"}, {"type": "SlowmoToggler"}]}
]})";
}  // namespace

class UiPoints : public testing::Test {
protected:
    // Writes a build list and the scene into the temporary directory, starts an engine on them and
    // runs one frame. A test may call it again; objects found before that belong to the old engine
    // and must be looked up anew.
    void Launch(const std::string& mode, const std::string& sceneText = kScene) {
        engine.reset();  // one engine at a time
        std::string scene = sceneText;
        // The 6 is the length of %MODE%. A text without the placeholder is written as it stands.
        if (auto at = scene.find("%MODE%"); at != std::string::npos) scene.replace(at, 6, mode);
        dir.Write("build.json", R"({"scenes": ["S"]})");
        dir.Write("Scenes/S.json", scene);
        pf::EngineOptions o;
        o.assetsDir = dir.path();
        engine = std::make_unique<pf::Engine>(o);
        // A failed ASSERT returns from Launch only, so the calling test would still go on.
        ASSERT_TRUE(engine->LoadSceneNow("S"));
        engine->Step(1.0f / 60);
    }
    pf::GameObject* Find(const std::string& n) { return engine->scene()->FindObject(n); }
    // Declared before engine, so it is destroyed after it and the asset directory outlives the
    // engine.
    testing_support::TempDir dir;
    std::unique_ptr<pf::Engine> engine;
};

TEST_F(UiPoints, AnOverlayCanvasHasNoCameraAndItsPositionsAreScreenPoints) {
    Launch("ScreenSpaceOverlay");
    ASSERT_NE(UIManager::Instance(), nullptr);
    EXPECT_FALSE(UIManager::Instance()->UICamera.alive());
    const pf::Vector2 s = PositionConvert::UIPointToScreenPoint({120, 300, 0});
    EXPECT_EQ(s.x, 120);
    EXPECT_EQ(s.y, 300);
}

TEST_F(UiPoints, ACameraCanvasConvertsThroughItsCamera) {
    for (const char* mode : {"ScreenSpaceCamera", "WorldSpace"}) {
        Launch(mode);
        pf::Camera* ui = Find("UI Camera")->GetComponent<pf::Camera>();
        ASSERT_EQ(UIManager::Instance()->UICamera.get(), ui) << mode;
        const pf::Vector3 p{10, 20, 0};
        const pf::Vector3 expect = ui->WorldToScreenPoint(p);
        const pf::Vector2 s = PositionConvert::UIPointToScreenPoint(p);
        EXPECT_FLOAT_EQ(s.x, expect.x);
        EXPECT_FLOAT_EQ(s.y, expect.y);
    }
}

TEST_F(UiPoints, ASceneWithoutAnObjectNamedCanvasHasNoUICamera) {
    std::string scene = kScene;
    // The 16 is the length of "name": "Canvas" with its quotes. The pattern includes the key, so
    // the component entry "type": "Canvas" stays and only the object's name changes.
    scene.replace(scene.find("\"name\": \"Canvas\""), 16, "\"name\": \"Canvas2\"");
    Launch("ScreenSpaceCamera", scene);
    EXPECT_FALSE(UIManager::Instance()->UICamera.alive());
}

TEST_F(UiPoints, ScreenPointAtDepthLiesThatFarAlongTheView) {
    Launch("ScreenSpaceOverlay");
    const pf::Transform* cam = Find("Main Camera")->transform();
    // The ray through the middle of the screen is the camera's forward axis, so the point must lie
    // 68 units straight ahead.
    const pf::Vector2 centre{pf::Camera::main()->pixelWidth() * 0.5f, pf::Camera::main()->pixelHeight() * 0.5f};
    const pf::Vector3 w = PositionConvert::ScreenPointToWorldPoint(centre, 68);
    const pf::Vector3 along = cam->position() + cam->forward() * 68.0f;
    EXPECT_NEAR(w.x, along.x, 1e-3f);
    EXPECT_NEAR(w.y, along.y, 1e-3f);
    EXPECT_NEAR(w.z, along.z, 1e-3f);
    // Off the centre the depth is still measured along the view axis.
    const pf::Vector3 off = PositionConvert::ScreenPointToWorldPoint({100, 1500}, 68);
    // The dot product with forward keeps only the part of the offset that runs along the view
    // axis; the straight distance to an off-centre point is longer than 68.
    EXPECT_NEAR(pf::Vector3::Dot(off - cam->position(), cam->forward()), 68.0f, 1e-3f);
    const pf::Vector2 back = PositionConvert::WorldPointToScreenPoint(off);
    EXPECT_NEAR(back.x, 100, 1e-2f);
    EXPECT_NEAR(back.y, 1500, 1e-2f);
}

TEST_F(UiPoints, ScreenPointsMeetTheRectanglesPlaneOrGiveZero) {
    Launch("ScreenSpaceOverlay");
    pf::GameObject* panel = pf::GameObject::Create("Panel");
    pf::RectTransform* rt = pf::RectTransform::Of(panel);
    panel->transform()->SetPosition({100, 200, 0});
    // The panel lies in the plane z = 0, so the hit keeps the screen coordinates; less the panel's
    // position that is (130 - 100, 250 - 200) = (30, 50) locally.
    const pf::Vector3 hit = PositionConvert::ScreenPointToUIPoint(rt, {130, 250});
    EXPECT_NEAR(hit.x, 130, 1e-3f);
    EXPECT_NEAR(hit.y, 250, 1e-3f);
    EXPECT_NEAR(hit.z, 0, 1e-3f);
    const pf::Vector2 local = PositionConvert::ScreenPointToUILocalPoint(rt, {130, 250});
    EXPECT_NEAR(local.x, 30, 1e-3f);
    EXPECT_NEAR(local.y, 50, 1e-3f);

    panel->transform()->SetEulerAngles({0, 90, 0});  // edge-on to the screen: the ray runs along it
    const pf::Vector3 none = PositionConvert::ScreenPointToUIPoint(rt, {130, 250});
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
    EXPECT_EQ(none.z, 0);
    const pf::Vector2 noLocal = PositionConvert::ScreenPointToUILocalPoint(rt, {130, 250});
    EXPECT_EQ(noLocal.x, 0);
    EXPECT_EQ(noLocal.y, 0);
}

TEST_F(UiPoints, DeltaFpsShowsTheScaledMeanRateAndRefreshesInGameTime) {
    Launch("ScreenSpaceOverlay");
    pf::Application::SetTargetFrameRate(60);
    auto* text = Find("Fps")->GetComponent<pf::Text>();
    for (int i = 0; i < 12; ++i) engine->Step(1.0f / 60);
    EXPECT_EQ(text->text, "60.00   60");

    Find("Fps")->GetComponent<SlowmoToggler>()->Slowmo(true);
    EXPECT_EQ(pf::Time::timeScale(), 0.25f);
    // Frames until the text is written again.
    const auto untilRefresh = [&] {
        // An empty text marks the wait, and the component's next write ends it. The cap of 100
        // frames keeps the loop finite if no write comes.
        text->text.clear();
        int frames = 0;
        while (text->text.empty() && frames < 100) {
            engine->Step(1.0f / 60);
            ++frames;
        }
        return frames;
    };
    untilRefresh();  // the interval that straddles the switch
    const int frames = untilRefresh();
    // 60 frames a second times the scale 0.25 gives 15.00; the second number remains the target
    // rate of 60.
    EXPECT_EQ(text->text, "15.00   60");
    // 0.1 s of game time at a quarter speed: 24 real frames (one more where the sum falls short).
    EXPECT_GE(frames, 24);
    EXPECT_LE(frames, 25);

    // Starting from 3 shows that switching off sets the scale to 1 outright; undoing the quarter
    // by multiplying by four would give 12.
    pf::Time::SetTimeScale(3);
    Find("Fps")->GetComponent<SlowmoToggler>()->Slowmo(false);
    EXPECT_EQ(pf::Time::timeScale(), 1.0f);
}

TEST_F(UiPoints, TheSlowMotionSwitchCanBeBoundToAToggleInAFile) {
    pf::CallArg on = true;
    Launch("ScreenSpaceOverlay");
    pf::PersistentCall call;
    call.target = Find("Fps");
    call.component = "SlowmoToggler";
    call.method = "Slowmo";
    // The component and the method are found by name and the bool travels in the CallArg, which is
    // how a call described in a file reaches Slowmo(true).
    pf::InvokableRegistry::Run(call, on);
    EXPECT_EQ(pf::Time::timeScale(), 0.25f);
}
