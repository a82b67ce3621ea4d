// Drawn frames in a 540 x 960 and a 1080 x 1920 window, each finished with glFinish: "Lv3" as before, and the
// busiest level root, "Lv13"'s first (the most units and parts of all levels at the start: 151 meshes and 7.7k
// triangles before culling), with the sun's shadows and three blasts and a muzzle flash going off, the UI and
// the overlay. Needs an offscreen GL context (SDL_VIDEODRIVER=offscreen); here that is Mesa's llvmpipe (the
// software rasteriser, on all cores; LIBGL_ALWAYS_SOFTWARE and GALLIUM_DRIVER unset), not softpipe. The
// counters say what the frame held.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "battle/instancing/gpu_instancing_test.h"
#include "platform/driver/driver.h"
#include "platform/object.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/window/renderer.h"

namespace {
using namespace pf;

// Frames of SCENE drawn at W x H, each finished with glFinish: PREPARE runs the game to the moment drawn,
// REPORT writes the counters of the last frame.
template <typename Prepare, typename Report>
void DrawScene(benchmark::State& state, const char* scene, int w, int h, Prepare prepare, Report report) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no SDL video");
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* win = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext ctx = win ? SDL_GL_CreateContext(win) : nullptr;
    if (!ctx) {
        state.SkipWithError("no GL context");
        if (win) SDL_DestroyWindow(win);
        return;
    }
    {
        auto renderer = std::make_unique<Renderer>();
        RunSettings s;
        s.headless = true;
        s.memoryPrefs = true;
        s.scene = scene;
        s.assetsDir = std::string(ARTILLERY_SOURCE_DIR) + "/assets";
        Driver d(s);
        std::string error;
        if (!d.Start(error)) {
            state.SkipWithError(error.c_str());
        } else {
            prepare(d);
            renderer->DrawFrame(w, h);  // uploads meshes and textures once
            glFinish();
            for (auto _ : state) {
                renderer->DrawFrame(w, h);
                glFinish();
            }
            report(*renderer);
        }
        renderer.reset();
    }
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A level's frame at time 1 s (the overlook), optionally with blasts on three of its units and a gun's flash
// a quarter second old: fire, sparks, smoke, debris and scorch marks.
void DrawLevelFrame(benchmark::State& state, const char* scene, bool blasts) {
    const auto prepare = [blasts](Driver& d) {
        while (d.engine().time() < 1.0f && d.Frame()) {
        }
        if (!blasts) return;
        Scene* sc = d.engine().scene();
        const Template* boom = Resources::LoadTemplate("Prefabs/Tx/tx_boom");
        const Template* muzzle = Resources::LoadTemplate("Prefabs/Tx/tx_muzzle");
        for (const char* name : {"Tank_1", "Car_1", "Soldier_1"})
            if (GameObject* at = sc->FindObject(name); at && boom)
                Instantiate(boom, at->transform()->position(), Quaternion::identity());
        if (muzzle) Instantiate(muzzle, Vector3{0, 1, 0}, Quaternion::identity());
        for (const float until = d.engine().time() + 0.25f; d.engine().time() < until && d.Frame();) {
        }
    };
    const auto report = [&state](const Renderer& r) {
        state.counters["drawCalls"] = r.drawCalls();
        state.counters["triangles"] = static_cast<double>(r.trianglesDrawn());
        state.counters["shadows"] = r.shadowsDrawn() ? 1 : 0;
    };
    DrawScene(state, scene, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), prepare, report);
}

void BM_DrawLevel3Frame(benchmark::State& state) { DrawLevelFrame(state, "Lv3", false); }
void BM_DrawBusiestLevelFrame(benchmark::State& state) { DrawLevelFrame(state, "Lv13", true); }
BENCHMARK(BM_DrawLevel3Frame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawBusiestLevelFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
// The base scene with the most props ("BaseMap7": its world of ground, hills and merged props) as it opens.
void BM_DrawBaseSceneFrame(benchmark::State& state) { DrawLevelFrame(state, "BaseMap7", false); }
BENCHMARK(BM_DrawBaseSceneFrame)->Args({540, 960})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The instancing test with 1,000 copies (size 100): one instanced draw of them, under the sun. With size 0
// the same frame without copies, for what the copies themselves cost.
void DrawInstancingTest(benchmark::State& state, int size) {
    const auto prepare = [size](Driver& d) {
        d.engine().scene()->FindObject("Grid")->GetComponent<GPUInstancingTest>()->size = size;
        for (int i = 0; i < 3; ++i) d.Frame();
    };
    const auto report = [&state](const Renderer& r) {
        state.counters["copies"] = r.instancesDrawn();
        state.counters["instancedDraws"] = r.instancedDraws();
        state.counters["drawCalls"] = r.drawCalls();
    };
    DrawScene(state, "InstancingTest", 540, 960, prepare, report);
}
void BM_DrawInstancingTest1000(benchmark::State& state) { DrawInstancingTest(state, 100); }
void BM_DrawInstancingTestNoCopies(benchmark::State& state) { DrawInstancingTest(state, 0); }
BENCHMARK(BM_DrawInstancingTest1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawInstancingTestNoCopies)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
