/*
 * Sends tips to the base scene's manager or the level's ViewManager; with neither present the tip
 * is dropped.
 */
#include "menus/level_loop/scene_links.h"

#include "battle/view_manager.h"

namespace menus {

void StartScreenTip(const std::string& str) {
    if (BaseSceneManager* b = SceneLinks::BaseScene()) {
        b->ShowTip(str);
        return;
    }
    LevelTip(str);
}

void LevelTip(const std::string& str) {
    if (ViewManager* v = ViewManager::instance.get()) v->ShowTip(str);
}

}  // namespace menus
