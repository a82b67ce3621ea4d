// One battle frame with the HUD routing a held drag (pan, marker close-in, crosshair metres) and a fire
// order every second of play.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "battle/camera/camera_control.h"
#include "battle/hud/drag_ui_control.h"
#include "battle/hud/game_view_ui.h"
#include "battle/hud/hud_util.h"
#include "core/constant.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/collider.h"

namespace {

// A minimal battle built in code: a camera with its control, a drag area and a HUD. The raw
// pointers refer to components owned by the engine's scene, so they are good only as long as the
// engine is.
struct Scene {
    Scene() {
        dir = std::filesystem::temp_directory_path() / "bench_hud";
        std::filesystem::create_directories(dir / "Scenes");
        std::ofstream(dir / "build.json") << R"({"scenes": ["T"]})";
        std::ofstream(dir / "Scenes/T.json") << R"({"objects": []})";
        pf::EngineOptions o;
        o.assetsDir = dir.string();
        engine = std::make_unique<pf::Engine>(o);
        engine->LoadSceneNow("T");
        pf::GameObject* c = pf::GameObject::Create("Main Camera");
        c->tag = "MainCamera";
        c->AddComponent<pf::Camera>();
        cam = c->AddComponent<CameraControl>();
        cam->WeaponPosition = pf::GameObject::Create("Stand")->transform();
        pf::GameObject* scope = pf::GameObject::Create("Scope");
        scope->transform()->SetLocalScale({1000, 1, 1000});
        scope->AddComponent<pf::BoxCollider>()->SetEnabled(false);
        cam->CameraMoveScope = scope;
        pf::GameObject* hudObj = pf::GameObject::Create("Game");
        // The HUD object is switched off while its children are made and its fields filled, and on
        // again once they are set, so GameViewUI is not active with its references still null.
        hudObj->SetActive(false);
        pf::GameObject* area = pf::GameObject::Create("AimCtr", hudObj->transform());
        drag = area->AddComponent<DragUIControl>();
        pf::GameObject* cross = pf::GameObject::Create("aimImage", hudObj->transform());
        cross->transform()->SetPosition({540, 960, 0});
        pf::GameObject* meter = pf::GameObject::Create("MeterText", hudObj->transform());
        meter->AddComponent<pf::Text>();
        hud = hudObj->AddComponent<GameViewUI>();
        hud->AimCtr = area;
        hud->aimImage = cross;
        hud->MeterText = meter;
        hud->isDelayShoot = true;
        cam->SetInitPosition(pf::GameObject::Create("Weapon"));
        hudObj->SetActive(true);
        // The state is set to Game before the HUD is shown and the camera changed, and one frame
        // runs before any timing.
        Constant::Instance().GameState = _GameState::Game;
        hud->SetGameShowUI();
        cam->ChangeCamera();
        engine->Step(1.0f / 60);
    }
    std::filesystem::path dir;
    std::unique_ptr<pf::Engine> engine;
    CameraControl* cam = nullptr;
    DragUIControl* drag = nullptr;
    GameViewUI* hud = nullptr;
};

void BM_HudDragAndFireFrame(benchmark::State& state) {
    pf::LogCapture quiet;
    Scene s;
    long frame = 0;
    for (auto _ : state) {
        // A cycle of 60 frames: phase 0 presses, phases 1 to 58 drag from x = 541 to 598, and
        // phase 59 releases.
        const int phase = static_cast<int>(frame++ % 60);
        if (phase == 0) s.drag->OnPointerDown({540, 700});
        else if (phase < 59) s.drag->OnDrag({540.0f + static_cast<float>(phase), 760});
        else {
            // Refilled before each release, so that the shots of a long run do not use up the
            // ammunition.
            s.hud->BulletNumber = 10;
            s.drag->OnPointerUp({540, 760});
            s.hud->ShowOrHideBtn(true);  // the level's hand-back, at once
        }
        // The pointer calls above are timed along with this step, so the figure averages 58 drag
        // frames with one press and one release.
        s.engine->Step(1.0f / 60);
    }
}
BENCHMARK(BM_HudDragAndFireFrame);

}  // namespace

BENCHMARK_MAIN();
