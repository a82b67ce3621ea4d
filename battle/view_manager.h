// The screen switcher of a level scene: starts play, ends the level once, and shows short tips.
#pragma once

#include <string>

#include "platform/object.h"

class GameViewUI;
class AmmoViewUI;

// The game-over screen as the switcher drives it; the screen itself lives with the menus.
class LevelOverScreen {
public:
    virtual ~LevelOverScreen() = default;
    virtual void ShowOverView(bool Type, int indexFail) = 0;
};

class ViewManager : public pf::Component {
public:
    static inline pf::Handle<ViewManager> instance;
    static inline float CanvasWidth = 1080;
    static inline float CanvasHeight = 1920;

    pf::Handle<GameViewUI> gameViewUI;
    pf::Handle<AmmoViewUI> ammoViewUI;
    // The component of the child "Over" that is a LevelOverScreen.
    pf::Handle<pf::Component> overViewUI;

    // Its first frame finds and hides the screens before the level's set-up may start play.
    int executionOrder() const override { return -100; }

    void StartGame();
    void ShowOverView(bool type, int indexFail);
    void ShowAmmoView();
    void ShowUnlockView();
    void ShowTip(const std::string& str);
    pf::GameObject* GetTipsObj() const { return tipObj.get(); }
    pf::GameObject* CreateStartTip();
    // The text the tip shows now (empty while hidden).
    std::string CurrentTip() const;

protected:
    void Awake() override;
    void Start() override;

private:
    void ShowTipNow(const std::string& str, bool replace);
    pf::Handle<pf::GameObject> StartViewUI, GameViewUI_, OverViewUI, UnlockViewUI, AmmoViewUI_;
    pf::Handle<pf::GameObject> tipObj;
    std::string tipText_;
    pf::TaskHandle tipHide_;
};
