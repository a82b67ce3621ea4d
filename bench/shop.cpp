// The shop: opening the weapon tab with every card built (target 5 ms), and one frame of the armoury's list
// scrolled by a held finger (target 0.2 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/constant.h"
#include "core/data_manager.h"
#include "menus/shop/new_ship_view_ui.h"
#include "menus/shop/ship_view_ui.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/resources.h"

namespace {

struct Shop {
    explicit Shop(const std::string& variant) {
        // An empty scene beside the real templates and sprites, so a frame holds only the shop.
        namespace fs = std::filesystem;
        const fs::path real = fs::path(ARTILLERY_SOURCE_DIR) / "assets";
        // A folder of its own each run: a fixed one would keep links into a checkout that may be gone.
        std::string made = (fs::temp_directory_path() / "bench_shop_XXXXXX").string();
        if (!mkdtemp(made.data())) throw std::runtime_error("no temp folder");
        dir = made;
        fs::create_directories(dir / "Scenes");
        for (const char* sub : {"UI", "Prefabs", "Sound", "Material"}) fs::create_directory_symlink(real / sub, dir / sub);
        std::ofstream(dir / "build.json") << R"({"scenes": ["T"]})";
        std::ofstream(dir / "Scenes/T.json") << R"({"objects": []})";
        pf::EngineOptions o;
        o.assetsDir = dir.string();
        engine = std::make_unique<pf::Engine>(o);
        DataManager::Instance().InitLocalData();
        Constant& c = Constant::Instance();
        c.GatherWeaponAttributes();
        c.ABVersion = variant;
        c.buildData.buildIndex = 3;
        c.CurGoldNum = 5000;
        engine->LoadSceneNow("T");
        engine->Step(1.0f / 60);
    }
    ~Shop() {
        engine.reset();
        std::filesystem::remove_all(dir);  // the links only, never what they point at
    }
    std::filesystem::path dir;
    std::unique_ptr<pf::Engine> engine;
};

// A fresh page each time: its first enabling builds the ten cards; the frame lays them out.
void BM_OpenWeaponTab(benchmark::State& state) {
    Shop shop("Base");
    const pf::Template* page = pf::Resources::LoadTemplate("UI/Ship");
    for (auto _ : state) {
        pf::GameObject* g = pf::Instantiate(page);
        shop.engine->Step(1.0f / 60);
        benchmark::DoNotOptimize(g->GetComponent<ShipViewUI>()->CannonList().size());
        state.PauseTiming();
        pf::DestroyImmediate(g);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWeaponTab)->Unit(benchmark::kMillisecond);

// The armoury of "BaseA" (weapons and abilities) dragged up and down by one finger, a frame each.
void BM_ArmouryScrollFrame(benchmark::State& state) {
    Shop shop("BaseA");
    pf::GameObject* page = pf::Instantiate(pf::Resources::LoadTemplate("UI/NewShip"));
    shop.engine->Step(1.0f / 60);
    const pf::Transform* content = page->GetComponent<NewShipViewUI>()->m_Content.get();
    const float before = content->localPosition().y;
    pf::Vector2 at{540, 900};
    pf::Input::InjectPointerDown(at);
    shop.engine->Step(1.0f / 60);
    for (int i = 0; i < 10; ++i) {
        at.y += 6;
        pf::Input::InjectPointerMove(at);
        shop.engine->Step(1.0f / 60);
    }
    if (content->localPosition().y == before) state.SkipWithError("the list did not scroll");
    float dy = 6;
    int n = 0;
    for (auto _ : state) {
        if (++n % 60 == 0) dy = -dy;
        at.y += dy;
        pf::Input::InjectPointerMove(at);
        shop.engine->Step(1.0f / 60);
    }
    pf::Input::InjectPointerUp(at);
}
BENCHMARK(BM_ArmouryScrollFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
