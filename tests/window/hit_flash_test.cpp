// A unit's hit flash, drawn offscreen: a renderer whose property block carries "_Flash" is drawn brighter,
// on its own rather than as an instance, and the same as before once the flash is gone.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/window/renderer.h"
#include "tests/support/temp_dir.h"
#include "tests/window/offscreen_gl.h"

using namespace pf;

namespace {

// Draws one lit cube in a small hidden window and reads its colour back to see what a property
// block's "_Flash" value does to it. SetUp writes a one-scene asset folder, loads the scene and
// builds the renderer; Centre() then draws a frame and averages a patch of the cube. The test
// calls Centre() before, during and after the flash and compares the means.
constexpr int kW = 160, kH = 160;

const char* kScene = R"({"objects": [
  {"name": "Unit", "position": [0, 0, 0], "scale": [4, 4, 4],
   "components": [{"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "material": {"color": [0.3, 0.35, 0.2, 1]}}]},
  {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "lightType": "Directional"}]},
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 4, -10], "rotation": [20, 0, 0],
   "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": [0.55, 0.72, 0.9, 1]}]}]})";

class HitFlashDraw : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here still runs TearDown, with no renderer and savedW at 0, so the screen size is
        // then left alone.
        if (!gl.ctx) SKIP_OR_FAIL_WITHOUT_GL(gl.why);
        dir.Write("build.json", R"({"scenes": ["Flash"]})");
        dir.Write("Scenes/Flash.json", kScene);
        EngineOptions o;
        o.assetsDir = dir.path();
        engine = std::make_unique<Engine>(o);
        savedW = Screen::width(), savedH = Screen::height();
        Screen::SetSize(kW, kH);
        ASSERT_TRUE(engine->LoadSceneNow("Flash"));
        renderer = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer->ready());
    }
    void TearDown() override {
        // The renderer must go while the GL context still exists; gl is declared first in the
        // fixture, so it is destroyed last.
        renderer.reset();
        if (savedW > 0) Screen::SetSize(savedW, savedH);
    }
    // The mean colour of the unit's front face near the middle of the picture.
    Color Centre() {
        renderer->DrawFrame(kW, kH);
        // The cube is 4 wide about the origin, so the face toward the camera at z = -10 stands at
        // z = -2.
        const Vector3 s = Camera::main()->WorldToScreenPoint({0, 0, -2});
        std::vector<unsigned char> px(5 * 5 * 4);
        // Two pixels either side of the point: 5 by 5 pixels of 4 bytes, 100 bytes in all.
        glReadPixels(static_cast<int>(s.x) - 2, static_cast<int>(s.y) - 2, 5, 5, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        Color c{0, 0, 0, 1};
        for (size_t i = 0; i < px.size(); i += 4) {
            // Each pixel adds a 25th of its value, so 25 pixels at 255 sum to 1.0.
            c.r += px[i] / 255.0f / 25;
            c.g += px[i + 1] / 255.0f / 25;
            c.b += px[i + 2] / 255.0f / 25;
        }
        return c;
    }

    testing_support::OffscreenGl gl{"flash", kW, kH};
    testing_support::TempDir dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Renderer> renderer;
    int savedW = 0, savedH = 0;
};

TEST_F(HitFlashDraw, AFlashingRendererIsDrawnBrighterAndThenAsBefore) {
    MeshRenderer* r = GameObject::Find("Unit")->GetComponent<MeshRenderer>();
    const Color before = Centre();
    MaterialPropertyBlock b;
    b.SetFloat("_Flash", 0.7f);
    r->SetPropertyBlock(b);
    const Color lit = Centre();
    EXPECT_EQ(renderer->instancedDraws(), 0) << "a flashing unit is drawn on its own";
    // Each channel must rise by more than 0.2, about 51 of 255 levels, far beyond the 0.01
    // tolerated below.
    for (float d : {lit.r - before.r, lit.g - before.g, lit.b - before.b}) EXPECT_GT(d, 0.2f);
    b.Remove("_Flash");
    r->SetPropertyBlock(b);
    const Color after = Centre();
    EXPECT_NEAR(after.r, before.r, 0.01f);
    EXPECT_NEAR(after.g, before.g, 0.01f);
    EXPECT_NEAR(after.b, before.b, 0.01f);
}

}  // namespace
