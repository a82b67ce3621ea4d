// The screen a level is started from: in a level scene the child "Start" of the screen switcher (levels
// 2 and 3), in the base scene the combat tab. Shows the level, the gold, the experience rank with a bar that
// catches up, and the equipped weapon with its power level and the price of the next one.
#pragma once

#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/tasks.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class CommonUIPopOutAnime;
struct BulletAdditionData;

class StartViewUI : public pf::Component {
public:
    pf::Handle<pf::Text> LevelTxt;
    pf::Handle<pf::Text> GoldTxt;
    pf::Handle<pf::Text> powerLvl;
    pf::Handle<pf::Text> powerMoneyTxt;
    pf::Handle<pf::Text> ExpLvlText;
    pf::Handle<pf::Image> proExp;
    pf::Handle<pf::Image> Imgbadge;
    pf::Handle<pf::Image> ImgWeapon;
    pf::Handle<pf::GameObject> BtnBuild;
    pf::Handle<pf::GameObject> NextBtn;
    pf::Handle<pf::GameObject> HandGuide;
    pf::Handle<pf::GameObject> AbTestV, AbTestA, AbTestB, AbTestC, AbTestD;
    pf::Handle<pf::GameObject> UnlockAll;
    pf::Handle<pf::GameObject> tx_update;
    pf::Handle<pf::Image> ImgVideo;
    pf::Handle<pf::Image> imgMoney;
    float addExpValue = 0;
    bool addaction = false;
    int useExplvl = 1;
    bool isUpgrade = false;
    float actionTime = 1.5f;
    pf::Handle<CommonUIPopOutAnime> commonUIPopOutAnime;
    pf::TaskHandle effectHideHandle;
    bool isJumpLevel = false;

    // Buttons.
    void StartGame();
    void StartGame1();
    void ClickPowerLvl();
    void ClickSpeedLvl();
    void ClickBuildBtn();
    void ShowSetView();
    void ShowPrivacy();
    void NextLevel();
    void ClickABTest() { SwitchVariant("Base"); }
    void ClickABTestA() { SwitchVariant("BaseA"); }
    void ClickABTestB() { SwitchVariant("BaseB"); }
    void ClickABTestC() { SwitchVariant("BaseC"); }
    void ClickABTestD() { SwitchVariant("BaseD"); }
    void AllUnlock();

    // Gold, weapon picture, power level and its price.
    void InitTextUI();
    // The tab bar, when the combat tab is chosen.
    void SetInitCamera();
    void SetAnime();

    bool videoPending() const { return videoPending_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void InitExpUI(int expLvl);
    void LevelWeapon(const std::vector<BulletAdditionData>& bulletAdditionDatas);
    void ShowPowerHint();
    void SwitchVariant(const std::string& variant);
    // Stops the pending hide of the upgrade effect and hides the effect with it.
    void StopEffectHide();

    bool videoPending_ = false;
    bool effectHidePending_ = false;
};
