// The engine core's costs: a frame of many objects, a template copy, a scene load and unload.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/resources.h"

using namespace pf;

namespace {
// A component whose Update does nothing, so a frame full of them costs only what the engine spends
// reaching each one. Its one field gives the loader a value to fill from the JSON.
class Idle : public Component {
public:
    float value = 0.0f;

protected:
    void Update() override {}
};

// The folder name is fixed, so each benchmark that calls this rewrites the same files with the
// same content. Nothing here deletes the folder afterwards.
std::string MakeAssets() {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "artillery-bench-engine").string();
    fs::create_directories(dir + "/Scenes");
    fs::create_directories(dir + "/Prefabs");
    std::ofstream(dir + "/build.json") << R"({"scenes": ["Empty", "Big"]})";
    std::ofstream(dir + "/Scenes/Empty.json") << R"({"objects": []})";
    // A 20-object template: a root with 19 children, each with one component.
    std::string kids;
    // The comma goes before each item except the first (i = 0 adds an empty string), which keeps
    // the array valid JSON.
    for (int i = 0; i < 19; ++i)
        kids += std::string(i ? "," : "") + R"({"name": "K)" + std::to_string(i) +
                R"(", "position": [1, 2, 3], "components": [{"type": "Idle", "value": 2}]})";
    std::ofstream(dir + "/Prefabs/Twenty.json") << R"({"name": "T", "components": [{"type": "Idle"}], "children": [)"
                                                 << kids << "]}";
    std::string objs;
    for (int i = 0; i < 500; ++i)
        objs += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) +
                R"(", "position": [1, 0, 2], "rotation": [0, 90, 0], "components": [{"type": "Idle", "value": 1}]})";
    std::ofstream(dir + "/Scenes/Big.json") << R"({"objects": [)" << objs << "]}";
    return dir;
}
}  // namespace

// The JSON above refers to this type as "Idle" and to its field as "value"; both names must stay
// the same in the two places.
PF_COMPONENT(Idle) { r.Field("value", &Idle::value); }

static void BM_FrameWith10kObjects(benchmark::State& state) {
    SetLogEcho(false);
    EngineOptions o;
    o.assetsDir = MakeAssets();
    Engine e(o);
    e.LoadSceneNow("Empty");
    for (int i = 0; i < 10000; ++i) GameObject::Create("o")->AddComponent<Idle>();
    // One frame runs before the timed loop, so work done once for new objects stays out of the
    // figure.
    e.Step(1.0f / 60.0f);
    for (auto _ : state) e.Step(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWith10kObjects)->Unit(benchmark::kMillisecond);

static void BM_InstantiateAndDestroy20ObjectTemplate(benchmark::State& state) {
    SetLogEcho(false);
    EngineOptions o;
    o.assetsDir = MakeAssets();
    Engine e(o);
    e.LoadSceneNow("Empty");
    // Loaded once, ahead of the loop, so the loop times copies and not the reading of the file.
    const Template* t = Resources::LoadTemplate("Prefabs/Twenty");
    for (auto _ : state) {
        GameObject* go = Instantiate(t, Vector3{1, 2, 3}, Quaternion::identity());
        // Each copy goes before the next is made, so the scene does not grow however many
        // iterations run.
        DestroyImmediate(go);
    }
    e.Step(1.0f / 60.0f);
}
BENCHMARK(BM_InstantiateAndDestroy20ObjectTemplate)->Unit(benchmark::kMicrosecond);

static void BM_Load500ObjectScene(benchmark::State& state) {
    SetLogEcho(false);
    EngineOptions o;
    o.assetsDir = MakeAssets();
    Engine e(o);
    // From the second iteration on, each load also has to clear away the 500 objects of the load
    // before it.
    for (auto _ : state) e.LoadSceneNow("Big");
}
BENCHMARK(BM_Load500ObjectScene)->Unit(benchmark::kMillisecond);

// Leaving a scene of N root objects (then loading an empty one): linear in N, not its square.
static void BM_UnloadSceneOfRoots(benchmark::State& state) {
    SetLogEcho(false);
    EngineOptions o;
    o.assetsDir = MakeAssets();
    Engine e(o);
    e.LoadSceneNow("Empty");
    for (auto _ : state) {
        state.PauseTiming();
        for (int64_t i = 0; i < state.range(0); ++i) GameObject::Create("o")->AddComponent<Idle>();
        state.ResumeTiming();
        e.LoadSceneNow("Empty");
    }
}
// Three times the roots should take about three times as long if unloading is linear; a quadratic
// cost would show as about nine times.
BENCHMARK(BM_UnloadSceneOfRoots)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
