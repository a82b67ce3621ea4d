// A BlowUp of a prop of 5,000 triangles: the frame that turns its finished cut into fragments (colliders,
// bodies, impulses), and the frames that follow while the fragments fly and tumble under physics.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "battle/destruction/blow_up.h"
#include "battle/destruction/fragments.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/render/mesh_filter.h"
#include "platform/scene.h"
#include "tests/battle/slicing/mesh_shapes.h"

namespace {

constexpr float kDt = 1.0f / 60;

// A scene folder of its own with one BlowUp prop on the ground.
const std::string& AssetsDir() {
    static const std::string dir = [] {
        const auto p = std::filesystem::temp_directory_path() / "bench_destruction_assets";
        std::filesystem::create_directories(p / "Scenes");
        std::ofstream(p / "Scenes" / "Prop.json") << R"({"objects": [
            {"name": "Ground", "position": [0, -0.5, 0], "scale": [200, 1, 200],
             "components": [{"type": "BoxCollider"}]},
            {"name": "Prop", "position": [0, 2, 0], "components": [
             {"type": "BlowUp", "cuts": 3, "CutsModel": ["Prop/Statue"], "BlastForce": 6, "DestroyTime": 3}],
             "children": [{"name": "Statue", "components": [{"type": "MeshFilter", "mesh": "Sphere"},
                                                            {"type": "MeshRenderer"}]}]}]})";
        return p.string();
    }();
    return dir;
}

// Loads the scene with a 5,000-triangle statue and steps to the frame before the blast, its cut finished.
std::unique_ptr<pf::Engine> BeforeBlast() {
    pf::Random::InitState(5);
    pf::EngineOptions o;
    o.assetsDir = AssetsDir();
    auto engine = std::make_unique<pf::Engine>(o);
    if (!engine->LoadSceneNow("Prop")) return nullptr;
    engine->scene()->FindObject("Statue")->GetComponent<pf::MeshFilter>()->SetMesh(shapes::UvSphere(50, 52, 1.5f));
    for (int i = 0; i < 300; ++i) {
        engine->Step(kDt);
        if (i < 5) std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the worker's cut
    }
    return engine;
}

int FragmentCount(pf::Engine& e) {
    int n = 0;
    for (pf::GameObject* root : e.scene()->GetRootGameObjects())
        n += static_cast<int>(root->GetComponentsInChildren<destruction::Fragment>().size());
    return n;
}

void BM_BlowUpFragmentFrame(benchmark::State& state) {
    int fragments = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<pf::Engine> engine = BeforeBlast();
        if (!engine) {
            state.SkipWithError("scene");
            return;
        }
        state.ResumeTiming();
        engine->Step(kDt);  // 5 s: the blast
        state.PauseTiming();
        fragments = FragmentCount(*engine);
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["fragments"] = fragments;
    state.counters["triangles"] = 5000;
}
BENCHMARK(BM_BlowUpFragmentFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BlowUpFlyingFrames(benchmark::State& state) {
    auto engine = BeforeBlast();
    if (!engine) {
        state.SkipWithError("scene");
        return;
    }
    engine->Step(kDt);
    const int fragments = FragmentCount(*engine);
    int frames = 0;
    for (auto _ : state) {
        // Fragments live 3 s: measure within their flight.
        if (frames == 170) {
            state.PauseTiming();
            engine.reset();  // one engine at a time
            engine = BeforeBlast();
            engine->Step(kDt);
            frames = 0;
            state.ResumeTiming();
        }
        engine->Step(kDt);
        ++frames;
    }
    state.counters["fragments"] = fragments;
}
BENCHMARK(BM_BlowUpFlyingFrames)->Unit(benchmark::kMillisecond)->Iterations(340);

}  // namespace

BENCHMARK_MAIN();
