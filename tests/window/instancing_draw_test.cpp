// The instancing test's copies drawn by the GL renderer: one instanced draw for all of them, whatever their
// number, in an offscreen context.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <memory>

#include "battle/instancing/gpu_instancing_test.h"
#include "platform/driver/driver.h"
#include "platform/scene.h"
#include "platform/window/renderer.h"
#include "tests/window/offscreen_gl.h"

namespace {

}  // namespace

TEST(InstancedDraw, TheCopiesAreOneDrawOfTheirMaterial) {
    testing_support::OffscreenGl gl("instancing", 540, 960);
    if (!gl.ctx) SKIP_OR_FAIL_WITHOUT_GL(gl.why);
    auto renderer = std::make_unique<pf::Renderer>();
    ASSERT_TRUE(renderer->ready());
    pf::RunSettings s;
    s.headless = true;
    s.memoryPrefs = true;
    s.scene = "InstancingTest";
    s.assetsDir = std::string(ARTILLERY_SOURCE_DIR) + "/assets";
    pf::Driver d(s);
    std::string error;
    ASSERT_TRUE(d.Start(error)) << error;
    for (int i = 0; i < 3; ++i) d.Frame();
    renderer->DrawFrame(540, 960);
    EXPECT_EQ(renderer->instancedDraws(), 1);
    EXPECT_EQ(renderer->instancesDrawn(), 100);
    const int calls = renderer->drawCalls();

    // Ten more batches: still one draw.
    d.engine().scene()->FindObject("Grid")->GetComponent<GPUInstancingTest>()->AddBath(100);
    renderer->DrawFrame(540, 960);
    EXPECT_EQ(renderer->instancedDraws(), 1);
    EXPECT_EQ(renderer->instancesDrawn(), 200);
    EXPECT_EQ(renderer->drawCalls(), calls);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    renderer.reset();
}
