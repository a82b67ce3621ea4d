// Managers that the level-loop screens call only when they exist: the base scene's manager (tips and the
// start of the next level when the start screen is its combat tab). It registers itself through a weak
// handle when it is created; a dead or missing one is skipped. (A level's scripted camera path is reached
// through CameraAnimationManagement::Ins, which the battle layer owns.)
#pragma once

#include <string>

#include "platform/handle.h"
#include "platform/object.h"

// What the base scene's manager offers the start screen.
class BaseSceneManager {
public:
    virtual ~BaseSceneManager() = default;
    virtual void ShowTip(const std::string& str) = 0;
    virtual void StartGame() = 0;
    // Rebuilds the weapon display after the equipped weapon changed.
    virtual void CreateWeapon() {}
};

struct SceneLinks {
    // Set by the base scene's manager (a component implementing BaseSceneManager) at creation.
    static inline pf::Handle<pf::Component> baseScene;

    static BaseSceneManager* BaseScene() { return dynamic_cast<BaseSceneManager*>(baseScene.get()); }
};

namespace menus {
// The start screen's tips: the base scene's manager when it exists, else the level's screen switcher.
void StartScreenTip(const std::string& str);
// The game-over screen's tips: only the level's screen switcher.
void LevelTip(const std::string& str);
}  // namespace menus
