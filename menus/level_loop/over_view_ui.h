// The game-over screen of a level scene: settles the level's account the moment it is filled (gold,
// currency, experience, the level), sends the level-end analytics, reveals what was earned, offers the
// video that doubles a won level's gold and currency once, and loads the next scene on continue.
#pragma once

#include <string>

#include "battle/view_manager.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class OverViewUI : public pf::Component, public LevelOverScreen {
public:
    pf::Handle<pf::Text> videoMoneyText;
    pf::Handle<pf::Text> moneyText;     // carries a CountActionCtr
    pf::Handle<pf::Text> currencyText;  // carries a CountActionCtr
    pf::Handle<pf::Text> LoseMoneyText;
    pf::Handle<pf::Text> failText;
    pf::Handle<pf::Text> ExpLvlText;
    pf::Handle<pf::GameObject> Imgbadge;
    pf::Handle<pf::Image> proExp;
    pf::Handle<pf::Image> spbadge;
    pf::Handle<pf::GameObject> Win;
    pf::Handle<pf::GameObject> Lose;
    pf::Handle<pf::GameObject> ContinueBtn;
    pf::Handle<pf::GameObject> VideoBtn;
    pf::Handle<pf::GameObject> OkBtn;
    pf::Handle<pf::GameObject> victory;
    pf::Handle<pf::GameObject> MoneyObj;
    pf::Handle<pf::GameObject> CurrencyObj;
    pf::Handle<pf::GameObject> tip1;
    pf::Handle<pf::GameObject> tip2;
    pf::Handle<pf::GameObject> UnitList;
    pf::Handle<pf::GameObject> imgUnit;  // the kill-summary cell: an image with a child text "numTxt"
    std::string overWinClip = "GameoverWin";
    std::string overLoseClip = "GameoverWin";
    float rewardMoneyValue = 100;
    bool IsAction = false;
    float addExpValue = 0;
    float pastExp = 0;
    int useExplvl = 1;
    bool isUpgrade = false;
    float actionTime = 0.8f;
    float CountValueTime = 1.5f;
    int OldLevel = 1;

    void ShowOverView(bool Type, int indexFail) override;

    // Buttons.
    void ContinueGameVideoWin();
    void ClickOk();
    void ContinueGameWin() { ContinueGame(); }
    void ContinueGame();
    void ContinueGameLose();
    void LookVideoSuccess();

    // The doubling video was asked for and its outcome has not come yet.
    bool videoPending() const { return videoPending_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void InitExpUI(int expLvl);
    void Show();
    void BuildKillSummary();
    void SetVideoButtonEnabled(bool on);
    void OnVideoWatched();

    bool videoPending_ = false;
    bool videoPaid_ = false;
};
