// One drawn frame of "Lv3" in a 540 x 960 window: the scene, effects, UI and overlay, finished on the GPU
// (the software renderer here). Needs an offscreen GL context: SDL_VIDEODRIVER=offscreen.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "battle/instancing/gpu_instancing_test.h"
#include "platform/driver/driver.h"
#include "platform/scene.h"
#include "platform/window/renderer.h"

namespace {

void BM_DrawLevel3Frame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no SDL video");
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* win = SDL_CreateWindow("bench", 0, 0, 540, 960, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext ctx = win ? SDL_GL_CreateContext(win) : nullptr;
    if (!ctx) {
        state.SkipWithError("no GL context");
        if (win) SDL_DestroyWindow(win);
        return;
    }
    {
        auto renderer = std::make_unique<pf::Renderer>();
        pf::RunSettings s;
        s.headless = true;
        s.memoryPrefs = true;
        s.scene = "Lv3";
        s.assetsDir = std::string(ARTILLERY_SOURCE_DIR) + "/assets";
        pf::Driver d(s);
        std::string error;
        if (!d.Start(error)) {
            state.SkipWithError(error.c_str());
        } else {
            while (d.engine().time() < 1.0f && d.Frame()) {
            }
            renderer->DrawFrame(540, 960);  // uploads meshes and textures once
            glFinish();
            for (auto _ : state) {
                renderer->DrawFrame(540, 960);
                glFinish();
            }
            state.counters["drawCalls"] = renderer->drawCalls();
        }
        renderer.reset();
    }
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_DrawLevel3Frame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The instancing test with 1,000 copies (size 100): one instanced draw of them, under the sun.
void BM_DrawInstancingTest1000(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no SDL video");
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* win = SDL_CreateWindow("bench", 0, 0, 540, 960, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext ctx = win ? SDL_GL_CreateContext(win) : nullptr;
    if (!ctx) {
        state.SkipWithError("no GL context");
        if (win) SDL_DestroyWindow(win);
        return;
    }
    {
        auto renderer = std::make_unique<pf::Renderer>();
        pf::RunSettings s;
        s.headless = true;
        s.memoryPrefs = true;
        s.scene = "InstancingTest";
        s.assetsDir = std::string(ARTILLERY_SOURCE_DIR) + "/assets";
        pf::Driver d(s);
        std::string error;
        if (!d.Start(error)) {
            state.SkipWithError(error.c_str());
        } else {
            d.engine().scene()->FindObject("Grid")->GetComponent<GPUInstancingTest>()->size = 100;
            for (int i = 0; i < 3; ++i) d.Frame();
            renderer->DrawFrame(540, 960);
            glFinish();
            for (auto _ : state) {
                renderer->DrawFrame(540, 960);
                glFinish();
            }
            state.counters["copies"] = renderer->instancesDrawn();
            state.counters["instancedDraws"] = renderer->instancedDraws();
            state.counters["drawCalls"] = renderer->drawCalls();
        }
        renderer.reset();
    }
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_DrawInstancingTest1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
