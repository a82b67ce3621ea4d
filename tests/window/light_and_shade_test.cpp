// The sun's light and shade, drawn offscreen: a block casts its shadow on the lit ground, the sky is a gradient
// behind the world, and far ground fades into the sky's haze.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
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

constexpr int kW = 270, kH = 480;

struct Picture {
    std::vector<unsigned char> px;
    Color at(Vector3 screen) const {  // bottom-left origin, as GL reads
        const int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);
        const unsigned char* p = &px[(static_cast<size_t>(y) * kW + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    float luma(Vector3 screen) const {
        const Color c = at(screen);
        return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    }
};

// A wide grey-green field, a block standing on it, the sun high and from the side, a camera looking down at
// the block from a distance with the horizon in the top of the frame.
const char* kScene = R"({"objects": [
  {"name": "Ground", "position": [0, 0, 0], "scale": [100, 1, 100],
   "components": [{"type": "MeshFilter", "mesh": "Plane"}, {"type": "MeshRenderer", "material": {"color": [0.4, 0.6, 0.3, 1]}}]},
  {"name": "Block", "position": [0, 1.5, 0], "scale": [3, 3, 3],
   "components": [{"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "material": {"color": [0.6, 0.6, 0.6, 1]}}]},
  {"name": "Sun", "rotation": [60, 90, 0], "components": [{"type": "Light", "lightType": "Directional"}]},
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 12, -30], "rotation": [12, 0, 0],
   "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 800, "backgroundColor": [0.55, 0.72, 0.9, 1]}]}]})";

class LightAndShade : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl.ctx) SKIP_OR_FAIL_WITHOUT_GL(gl.why);
        dir.Write("build.json", R"({"scenes": ["Field"]})");
        dir.Write("Scenes/Field.json", kScene);
        EngineOptions o;
        o.assetsDir = dir.path();
        engine = std::make_unique<Engine>(o);
        savedW = Screen::width(), savedH = Screen::height();
        Screen::SetSize(kW, kH);
        ASSERT_TRUE(engine->LoadSceneNow("Field"));
        renderer = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer->ready());
    }
    void TearDown() override {
        renderer.reset();
        if (savedW > 0) Screen::SetSize(savedW, savedH);  // the screen is the process's, other tests read it
    }

    Picture Draw() {
        renderer->DrawFrame(kW, kH);
        Picture p;
        p.px.resize(static_cast<size_t>(kW) * kH * 4);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, p.px.data());
        return p;
    }

    testing_support::OffscreenGl gl{"light", kW, kH};
    testing_support::TempDir dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Renderer> renderer;
    int savedW = 0, savedH = 0;
};

}  // namespace

TEST_F(LightAndShade, TheBlockShadowsTheGroundAwayFromTheSunAndFarGroundFadesIntoTheSky) {
    const Picture pic = Draw();
    EXPECT_TRUE(renderer->shadowsDrawn());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);

    // The sun shines toward +x and down: the shadow lies on the ground at +x of the block, none at -x.
    const float shaded = pic.luma(cam->WorldToScreenPoint({3.2f, 0, 0}));
    const float lit = pic.luma(cam->WorldToScreenPoint({-3.2f, 0, 0}));
    EXPECT_LT(shaded, lit * 0.8f) << "shadow " << shaded << " against lit ground " << lit;
    EXPECT_GT(shaded, 0.05f) << "the sky's and ground's light still reaches the shadow";

    // The sky: lighter toward the horizon than overhead.
    const float horizonSky = pic.luma({kW / 2.0f, kH - 120.0f, 0}), highSky = pic.luma({kW / 2.0f, kH - 2.0f, 0});
    EXPECT_GT(horizonSky, highSky + 0.02f);

    // Ground near the camera keeps its green; far ground takes the sky's haze (bluer, lighter).
    const Color nearGround = pic.at(cam->WorldToScreenPoint({-8, 0, -10}));
    const Color farGround = pic.at(cam->WorldToScreenPoint({-20, 0, 300}));
    EXPECT_GT(nearGround.g, nearGround.b + 0.1f);
    EXPECT_GT(farGround.b - farGround.g, nearGround.b - nearGround.g + 0.1f);
}

TEST_F(LightAndShade, WithoutASunThereIsNoShadowPass) {
    GameObject::Find("Sun")->SetActive(false);
    const Picture pic = Draw();
    EXPECT_FALSE(renderer->shadowsDrawn());
    const Camera* cam = Camera::main();
    const float a = pic.luma(cam->WorldToScreenPoint({3.2f, 0, 0})), b = pic.luma(cam->WorldToScreenPoint({-3.2f, 0, 0}));
    EXPECT_NEAR(a, b, 0.03f) << "only the even sky and ground light";
}

TEST_F(LightAndShade, ABlockThatCastsNoShadowLeavesTheGroundLit) {
    GameObject::Find("Block")->GetComponent<MeshRenderer>()->castShadows = false;
    const Picture pic = Draw();
    EXPECT_TRUE(renderer->shadowsDrawn());
    const Camera* cam = Camera::main();
    const float a = pic.luma(cam->WorldToScreenPoint({3.2f, 0, 0})), b = pic.luma(cam->WorldToScreenPoint({-3.2f, 0, 0}));
    EXPECT_NEAR(a, b, 0.03f);
}

// Solids are drawn without their hidden faces, and cast from their far side: a mirrored block must still show
// its near faces and cast the same shadow.
TEST_F(LightAndShade, AMirroredBlockLooksAndShadesAsTheBlockDoes) {
    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const Vector3 points[] = {{3.2f, 0, 0}, {-3.2f, 0, 0}, {0, 1.5f, -1.5f}, {-1.0f, 2.5f, -1.5f}, {0, 3.0f, 0}};
    const Picture plain = Draw();
    GameObject::Find("Block")->transform()->SetLocalScale({-3, 3, 3});
    const Picture mirrored = Draw();
    for (const Vector3& p : points) {
        const Vector3 s = cam->WorldToScreenPoint(p);
        EXPECT_NEAR(plain.luma(s), mirrored.luma(s), 0.02f) << "at " << p.x << ", " << p.y << ", " << p.z;
    }
    EXPECT_GT(plain.luma(cam->WorldToScreenPoint({0, 1.5f, -1.5f})), 0.15f) << "the block's near face is drawn";
}
