/*
 * Hooks the game's start-up into the platform: a static object registers three callbacks while the
 * program initialises, and the platform calls them later. The full start runs the progress step
 * and then loads the first scene, whereas a run begun in another scene gets the progress step
 * alone.
 */
#include "core/start_scene.h"

#include "core/ab_test.h"
#include "core/constant.h"
#include "core/constant_config.h"
#include "core/data_manager.h"
#include "core/krelmo_ad_manager.h"
#include "core/load_ctr.h"
#include "core/report_manager.h"
#include "platform/driver/options.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/time.h"

PF_COMPONENT(StartScene) {}

namespace {
struct StartupRegistrar {
    StartupRegistrar() {
        pf::SetGameStartup(&StartScene::Initialize);
        pf::SetSceneStartup(&StartScene::ReadProgress);
        pf::DriverOptions::AddResetter(&StartScene::ResetRun);
    }
};
const StartupRegistrar kStartup;
}  // namespace

void StartScene::Initialize() {
    ReadProgress();
    pf::SceneManager::LoadScene("Load");
}

void StartScene::ReadProgress() {
    pf::Application::SetTargetFrameRate(60);
    DataManager::Instance().InitLocalData();
    Constant& c = Constant::Instance();
    // Goes up on each call, so a second call in one launch would count as another launch.
    c.FirstGame += 1;
    c.GatherWeaponAttributes();
}

void StartScene::ResetRun() {
    Constant::ResetForTests();
    ConstantConfig::ResetForTests();
    DataManager::ResetForTests();
    KrelmoAdManager::ResetForTests();
    ReportManager::ResetForTests();
    MyDemo::ABTest::ResetForTests();
    // A plain static flag without a reset function of its own, so it is put back by hand.
    LoadCtr::isEnterGame = false;
}
