/*
 * Starts the A-B setup, counts game time while loading, and as a fallback picks the first scene
 * from the saved level and saves the progress.
 */
#include "core/load_ctr.h"

#include <algorithm>

#include "core/ab_test.h"
#include "core/constant.h"
#include "core/data_manager.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/prefs.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/time.h"

PF_COMPONENT(LoadCtr) {}

void LoadCtr::Start() {
    pf::Log("---------------------Load--------------------------");
    MyDemo::ABTest::Init();
    Constant::Instance().GameTime = pf::Time::UtcNowMs();
}

void LoadCtr::Update() {
    loadTime += pf::Time::deltaTime();
    // The flag is static, so an entry made elsewhere also stops this fallback.
    if (loadTime > 15 && !isEnterGame) {
        loadTime = 0;
        isEnterGame = true;
        EnterGame();
    }
}

void LoadCtr::EnterGame() {
    const Constant& c = Constant::Instance();
    // The key, not Constant::CurLevel, decides.
    const int level = pf::PlayerPrefs::GetInt("Level", 1);
    // The comparison is strict: with OpenBuildLvl at 3, level 3 still loads "Lv3" and level 4
    // loads the base scene.
    if (static_cast<float>(level) > c.OpenBuildLvl) {
        // The saved index was validated on load; guarded again since it names the scene.
        const int count = static_cast<int>(c.buildConfigData.size());
        if (count > 0) {
            const int index = std::clamp(c.buildData.buildIndex, 0, count - 1);
            pf::SceneManager::LoadScene(c.buildConfigData[static_cast<size_t>(index)].buildScene);
        }
    } else {
        // A stored level of 0 or less loads "Lv1".
        pf::SceneManager::LoadScene("Lv" + pf::NumText(std::max(level, 1)));
    }
    DataManager::Instance().SaveData();
}
