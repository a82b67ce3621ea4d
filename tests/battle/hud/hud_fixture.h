// A bare battle scene for the camera and HUD tests: a main camera with its controller, a weapon stand, a
// pan scope, and a HUD with its drag area, crosshair and shell label, all made in code.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "battle/camera/camera_control.h"
#include "battle/hud/drag_ui_control.h"
#include "battle/hud/game_view_ui.h"
#include "battle/hud/hud_util.h"
#include "core/constant.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/physics/collider.h"
#include "platform/prefs.h"
#include "tests/support/temp_dir.h"

// Gives each test its own engine, temporary assets folder and freshly reset Constant. SetUp builds
// and wires the objects but leaves play stopped, so a test can still change HUD fields before it
// calls StartPlay. The raw pointers below refer to objects in the engine's scene and must not be
// used after TearDown.
class HudScene : public ::testing::Test {
protected:
    void SetUp() override {
        Constant::ResetForTests();
        // The scene list and the empty scene must be on disk before the engine is pointed at the
        // folder and asked for "T".
        dir.Write("build.json", R"({"scenes": ["T"]})");
        dir.Write("Scenes/T.json", R"({"objects": []})");
        pf::EngineOptions o;
        o.assetsDir = dir.path();
        engine = std::make_unique<pf::Engine>(o);
        ASSERT_TRUE(engine->LoadSceneNow("T"));

        pf::GameObject* camObj = pf::GameObject::Create("Main Camera");
        camObj->tag = "MainCamera";
        camObj->AddComponent<pf::Camera>();
        cam = camObj->AddComponent<CameraControl>();
        overlook = pf::GameObject::Create("InitCameraPos")->transform();
        // Sixty units up and pitched 90 degrees, so the camera looks straight down at the origin.
        // The fire test relies on this when it expects the screen centre to hit (0, 0, 0).
        overlook->SetPosition({0, 60, 0});
        overlook->SetEulerAngles({90, 0, 0});
        stand = pf::GameObject::Create("WeaponPosition")->transform();
        stand->SetPosition({0, 0, -40});
        scope = pf::GameObject::Create("Scope");
        scope->transform()->SetLocalScale({100, 10, 200});  // x in [-50, 50], z in [-100, 100]
        scope->AddComponent<pf::BoxCollider>()->SetEnabled(false);  // only its box is read
        cam->InitCameraPos = overlook;
        cam->WeaponPosition = stand;
        cam->CameraMoveScope = scope;

        weapon = pf::GameObject::Create("Weapon");
        // The two camera poses are children of the weapon, so their offsets, above and behind it,
        // follow wherever it is placed.
        auto* aim = pf::GameObject::Create("CameraPos", weapon->transform());
        aim->transform()->SetLocalPosition({0, 3, -6});
        auto* start = pf::GameObject::Create("StartCameraPos", weapon->transform());
        start->transform()->SetLocalPosition({0, 2, -3});

        // The HUD: inactive until play starts, like the "Game" screen.
        hudObj = pf::GameObject::Create("Game");
        // Switched off before the children and components are added, so the HUD is wired
        // completely before StartPlay activates it.
        hudObj->SetActive(false);
        auto* area = Child("AimCtr");
        drag = area->AddComponent<DragUIControl>();
        auto* cross = Child("aimImage");
        cross->AddComponent<pf::Image>();
        // The middle of a 1080 by 1920 screen.
        cross->transform()->SetPosition({540, 960, 0});
        auto* shells = Child("BulletNumText");
        shells->AddComponent<pf::Text>();
        auto* time = Child("TimeText");
        time->AddComponent<pf::Text>();
        hud = hudObj->AddComponent<GameViewUI>();
        hud->AimCtr = area;
        hud->aimImage = cross;
        hud->BulletNumText = shells;
        hud->TimeText = time;
        for (const char* n : {"AimLeft", "AimRight", "AimUp", "AimDown"}) {
            pf::Transform* t = Child(n)->transform();
            // The fourth letter tells the four names apart: "AimLeft"[3] is 'L'. A new marker name
            // needs its own letter there.
            if (n[3] == 'L') hud->AimLeft = t;
            if (n[3] == 'R') hud->AimRight = t;
            if (n[3] == 'U') hud->AimUp = t;
            if (n[3] == 'D') hud->AimDown = t;
        }
        pf::PlayerPrefs::SetInt("Level", 2);  // no level-1 hand
    }
    void TearDown() override {
        // The engine goes first, so anything its shutdown leaves in Constant is cleared by the
        // reset that follows.
        engine.reset();
        Constant::ResetForTests();
    }
    // Needs hudObj to exist already, as it becomes the parent.
    pf::GameObject* Child(const char* name) { return pf::GameObject::Create(name, hudObj->transform()); }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Step(1.0f / 60.0f);
    }
    // Adding a half rounds to the nearest frame, so 0.95 s gives 57 frames even if the float
    // product falls just under 57.
    void StepSeconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
    // Placement and the start of play, as the level's set-up does it.
    void StartPlay() {
        cam->SetInitPosition(weapon);
        Step();
        hudObj->SetActive(true);
        // Fire orders and shell checks are ignored in other states, so play must be marked as
        // running before a test issues them.
        Constant::Instance().GameState = _GameState::Game;
        hud->SetGameShowUI();
        cam->ChangeCamera();
        Step();
    }

    testing_support::TempDir dir;
    std::unique_ptr<pf::Engine> engine;
    CameraControl* cam = nullptr;
    pf::Transform* overlook = nullptr;
    pf::Transform* stand = nullptr;
    pf::GameObject* scope = nullptr;
    pf::GameObject* weapon = nullptr;
    pf::GameObject* hudObj = nullptr;
    GameViewUI* hud = nullptr;
    DragUIControl* drag = nullptr;
};
