// The UI's per-frame work on a canvas of 500 controls: routing one pointer event, and one layout pass.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/ui.h"

namespace {

// A 5 x 5 grid of panels, each a grid of 20 buttons (an image, every fourth with a label): 500 controls
// under one overlay canvas, none covering another.
std::string SceneJson() {
    std::string s = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920]},
        {"type": "GridLayoutGroup", "cellSize": [216, 384], "constraint": "FixedColumnCount", "constraintCount": 5}],
        "children": [)";
    for (int p = 0; p < 25; ++p) {
        if (p) s += ",";
        s += R"({"name": "Panel)" + std::to_string(p) + R"(", "components": [{"type": "RectTransform"},
            {"type": "GridLayoutGroup", "cellSize": [40, 70], "spacing": [3, 3], "constraint": "FixedColumnCount",
             "constraintCount": 5, "padding": [2, 2, 40, 2]}], "children": [)";
        for (int i = 0; i < 20; ++i) {
            if (i) s += ",";
            s += R"({"name": "B)" + std::to_string(p * 20 + i) + R"(", "components": [{"type": "RectTransform"},
                {"type": "Image", "color": [1, 1, 1, 0.5]}, {"type": "Button"}])";
            if (i % 4 == 0)
                s += R"(, "children": [{"name": "T", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                    "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Text", "text": "Go", "raycastTarget": false}]}])";
            s += "}";
        }
        s += "]}";
    }
    s += "]}]}";
    return s;
}

struct Canvas500 {
    std::string dir = "/tmp/bench_ui_XXXXXX";
    std::unique_ptr<pf::Engine> engine;
    pf::UIModule* ui = nullptr;
    bool ok = false;

    Canvas500() {
        pf::SetLogEcho(false);
        if (!mkdtemp(dir.data())) return;
        std::filesystem::create_directories(dir + "/Scenes");
        std::ofstream(dir + "/Scenes/Bench.json") << SceneJson();
        pf::EngineOptions o;
        o.assetsDir = dir;
        engine = std::make_unique<pf::Engine>(o);
        ok = engine->LoadSceneNow("Bench");
        engine->Step(1.0f / 60.0f);
        ui = pf::UIModule::get();
    }
    ~Canvas500() {
        engine.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_RoutePointerEvent(benchmark::State& state) {
    Canvas500 c;
    if (!c.ok || !c.ui) {
        state.SkipWithError("no scene");
        return;
    }
    // The first button of the first panel is drawn first, so a hit scans every graphic above it.
    pf::GameObject* first = c.engine->scene()->FindObject("B0");
    int clicks = 0;
    first->GetComponent<pf::Button>()->onClick.AddListener([&] { ++clicks; });
    pf::Vector2 at;
    std::string why;
    if (!pf::ui::ScreenPointOf("B0", at, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    using K = pf::Input::PointerEvent::Kind;
    // One tap first: the button must really take it.
    c.ui->RouteEvent({K::Down, at});
    c.ui->RouteEvent({K::Up, at});
    bool down = true;
    for (auto _ : state) {
        c.ui->RouteEvent({down ? K::Down : K::Up, at});
        down = !down;
    }
    if (clicks == 0) state.SkipWithError("the button was never clicked");
    state.counters["graphics"] = static_cast<double>(c.ui->drawOrder().front().graphics.size());
}
BENCHMARK(BM_RoutePointerEvent)->Unit(benchmark::kMicrosecond);

void BM_LayoutCanvas(benchmark::State& state) {
    Canvas500 c;
    if (!c.ok || !c.ui) {
        state.SkipWithError("no scene");
        return;
    }
    for (auto _ : state) c.ui->Layout();
    state.counters["graphics"] = static_cast<double>(c.ui->drawOrder().front().graphics.size());
}
BENCHMARK(BM_LayoutCanvas)->Unit(benchmark::kMicrosecond);

// A whole frame with a tap in it: the input phase lays out before routing, and again after the late update.
void BM_FrameWithTap(benchmark::State& state) {
    Canvas500 c;
    if (!c.ok) {
        state.SkipWithError("no scene");
        return;
    }
    pf::Vector2 at;
    std::string why;
    pf::ui::ScreenPointOf("B250", at, why);
    bool down = true;
    for (auto _ : state) {
        if (down) pf::Input::InjectPointerDown(at);
        else pf::Input::InjectPointerUp(at);
        down = !down;
        c.engine->Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_FrameWithTap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
