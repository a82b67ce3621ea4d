// The instancing test's copies drawn by the GL renderer: one instanced draw for all of them, whatever their
// number, in an offscreen context.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "battle/instancing/gpu_instancing_test.h"
#include "platform/driver/driver.h"
#include "platform/scene.h"
#include "platform/window/renderer.h"

namespace {

// Checks that the instancing scene's copies cost one instanced draw at 100 copies and still one at
// 200. Offscreen opens a hidden window with a GL 3.3 core context and keeps the reason in `why` if
// that fails. The test needs that context before it builds the renderer; a headless driver then
// starts the scene and runs three frames, and the renderer's counters are read after each
// DrawFrame.
struct Offscreen {
    SDL_Window* win = nullptr;
    SDL_GLContext ctx = nullptr;
    std::string why;
    Offscreen() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why = SDL_GetError();
            return;
        }
        // SDL uses these attributes when it creates the window and context, so they are set first.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        win = SDL_CreateWindow("instancing", 0, 0, 540, 960, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ctx = win ? SDL_GL_CreateContext(win) : nullptr;
        if (!ctx) why = SDL_GetError();
    }
    // Each handle is tested because the constructor can stop with no window, or with a window and
    // no context.
    ~Offscreen() {
        if (ctx) SDL_GL_DeleteContext(ctx);
        if (win) SDL_DestroyWindow(win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

}  // namespace

TEST(InstancedDraw, TheCopiesAreOneDrawOfTheirMaterial) {
    Offscreen gl;
    if (!gl.ctx) {
        const char* ci = std::getenv("CI");
        if (ci && std::strcmp(ci, "true") == 0) FAIL() << "no offscreen GL context: " << gl.why;
        GTEST_SKIP() << "no offscreen GL context: " << gl.why;
    }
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
    // The total with 100 copies, kept to show that the frame with 200 adds no draw call of any
    // kind.
    const int calls = renderer->drawCalls();

    // Ten more batches: still one draw.
    d.engine().scene()->FindObject("Grid")->GetComponent<GPUInstancingTest>()->AddBath(100);
    renderer->DrawFrame(540, 960);
    EXPECT_EQ(renderer->instancedDraws(), 1);
    EXPECT_EQ(renderer->instancesDrawn(), 200);
    EXPECT_EQ(renderer->drawCalls(), calls);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Released while gl still holds the context; on an early return the reverse order of
    // declaration does the same.
    renderer.reset();
}
