// The battle HUD: texts and counters, the countdown, the crosshair and its markers, the fire order, the
// out-of-ammo check, the hit grades, the height and grey-filter buttons, the ability charge and the unit
// markers' factories.
#pragma once

#include <functional>
#include <string>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/resources.h"

class DragUIControl;

class GameViewUI : public pf::Component {
public:
    using Obj = pf::Handle<pf::GameObject>;
    using Tr = pf::Handle<pf::Transform>;

    Obj AimCtr, DirectionCtr, Fire, ShootBtn, AimBtn, RF, di1, StartTip, BulletList, HandAni;
    Obj aimImage, UpBtn, DownBtn;  // images
    Obj Level, BulletNumText, KillNumText, TimeText, MeterText, tipText;  // text labels
    Obj RulerParent, rulerText, imgRuler, ABTest;
    bool IsAimState = false;
    float BulletNumber = 4;
    float jishaNum = 0;
    int CountDownTime = 120;
    bool isOpenIF = false;
    pf::Handle<DragUIControl> dragUIControl;
    float CameraHeightScale = 1;
    bool IsCompleteMove = true;
    float KuangSizeSamll = 102;
    float KuangSizeBig = 192;
    bool isShowShootBtn = false;
    Obj GoodTxt, NiceTxt, SniperTxt, PerfectTxt, MissedTxt, jisha;
    bool isDelayShoot = false;
    Tr AinRectTransform;
    Tr AimLeft, AimRight, AimUp, AimDown;
    Obj JumpLevelBtn, AddGoldBtn;
    bool isJumpLevel = false;
    float poppuNum = 0;
    Obj btnAbility, imgAbility, abilityPro;
    float AbilityCurTime = 0;
    bool AbilityCooldownComplete = false;
    bool IsCanLaunch = false;
    Obj txtName, imgMap, coolDown, txtAbilityPro, imgMap2;
    float nextTime = 1;
    bool IsShooting = false;

    void SetGameShowUI();
    void ClickShootBtn();
    void ClickAimBtn();
    void ShowOrHideBtn(bool isShow);
    void ShowAllUI(bool isShow);
    void CheckBulletNum();
    void AddBullet();
    void ChangeBulletValue();
    void ChangeBulletNum(float value);
    void ChangeTaskNum(float curNum, float tatolNum);
    void ShowInRange();
    void ShowOutRange();
    void ShowMissRange();
    void ClickAbility();
    void StartAbilityCD() { AbilityCooldownComplete = false; }
    void PlayAbilityAni();
    void ShowSkill();
    void LaunchArmy();
    void BtnMoveCamera_UP();
    void BtnMoveCamera_Down();
    void ChangeSence();
    pf::GameObject* CreateHpUI(pf::Transform* target);
    pf::GameObject* CreateArrowUI(pf::Transform* target);
    pf::GameObject* CreateBoomObjUI(pf::Transform* target);
    pf::GameObject* CreateTimeUI(pf::Transform* target);
    pf::GameObject* CreateHostageUI(pf::Transform* target);
    pf::GameObject* CreateHostageTipUI(pf::Transform* target);
    void SetStartTip();
    void JumpLevel();
    void AddGold();

    // The tip text's typewriter belongs to the menus, which install how the HUD starts it: types words on the
    // text object and runs done at the end; false when the text has no typewriter.
    using TipTyper = std::function<bool(pf::GameObject* text, const std::string& words, std::function<void()> done)>;
    static inline TipTyper TypeTip;

    // The world point under the crosshair, at a depth equal to the camera's height.
    pf::Vector3 AimPoint() const;
    // "{0:d2}:{1:d2}" of the seconds, truncating toward zero ("00:-01", "-01:-01").
    static std::string CountDownText(int seconds);
    // The HUD of the active scene, shown or hidden; none outside a level scene.
    static GameViewUI* InScene();

protected:
    void Start() override;
    void Update() override;

private:
    void HideLater(const Obj& label);
    void HeightMove(float scale, float height, float upAlpha, float downAlpha, float frame, float dragSpeed);
    pf::GameObject* CreateMarker(const char* path, pf::Transform* target, int sibling);
    bool OwnsAbility() const;
    // The ability button's animator: off, or on and playing "AbilityBtnAni".
    void AbilityAnimator(bool on);
};
