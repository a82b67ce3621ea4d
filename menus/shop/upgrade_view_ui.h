// The upgrade panel "Upgrade" of the base scene: one weapon, ability or army unit in detail, with its
// level, the current and next damage, shell speed, shell count and blast range, and buttons to buy it,
// raise it one level (for gold, or a video when the gold is short) and equip it. The weapon list opens it
// without a kind; the armoury with "weapon", "ability" or "army" and a row of the matching table.
#pragma once

#include <string>

#include "menus/base/base_pages.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/tasks.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class CommonUIPopOutAnime;

class UpgradeViewUI : public pf::Component, public UpgradePanel {
public:
    pf::Handle<pf::Image> ditu;
    pf::Handle<pf::GameObject> btnChoose;
    pf::Handle<pf::GameObject> btnUpgrade;
    pf::Handle<pf::GameObject> btnNoChoose;
    pf::Handle<pf::GameObject> btnBuy;
    pf::Handle<pf::GameObject> lightLvl;
    pf::Handle<pf::GameObject> ImgDamage, ImgSpeed, ImgAmmo, ImgRange;
    pf::Handle<pf::Image> imgWeapon;
    pf::Handle<pf::Image> damagePro, speedPro, ammoPro, rangePro;
    pf::Handle<pf::Image> Img1, Img2, Img3, Img4;
    pf::Handle<pf::Image> imgVideo;
    pf::Handle<pf::Image> imgMoney;
    pf::Handle<pf::Text> txtLevel;
    pf::Handle<pf::Text> txtUp_Damage, txtUpEd_Damage;
    pf::Handle<pf::Text> txtUp_Speed, txtUpEd_Speed;
    pf::Handle<pf::Text> txtUp_Ammo, txtUpEd_Ammo;
    pf::Handle<pf::Text> txtUp_Range, txtUpEd_Range;
    pf::Handle<pf::Text> txtPay;
    pf::Handle<pf::Text> txtUnlock;
    pf::Handle<pf::Text> txtFree;
    pf::Handle<pf::Text> txtUp;
    int indexWeapon = 0;
    pf::Handle<CommonUIPopOutAnime> commonUIPopOutAnime;
    pf::TaskHandle lightHideHandle;
    float damageMaxValue = 5000;
    float speedMaxValue = 80;
    float ammoMaxValue = 20;
    float rangeMaxValue = 200;
    std::string equipType;
    pf::Vector3 ImgDamageV3;

    void ShowUpgradeView(int indexWeapon, const std::string& equipType);
    void SetAnime();
    void SetShowOrHide(bool isShow) override;

    // Buttons.
    void ClickBtnUpgrade();
    void ClickBuyWeapon();
    void ClickBtnChoose();
    void ClickBtnClose() { SetShowOrHide(false); }

    bool videoPending() const { return videoPending_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void initView(int indexWeapon, const std::string& equipType);
    void ShowRangeInfo();
    void ChangeInfo();
    void NewChangeInfo();
    void ChangeInfoLock();
    void NewChangeInfoLock(const std::string& type);
    void LevelWeapon();
    void OwnedLook();
    void UpgradeLook(bool belowTop, float price);
    void DamageRowHome();
    void DamageRowOnSpeed();
    // The id, ownership and price of the panel's item; false when the row fits no table.
    struct Item;
    bool Current(Item& out) const;
    void Refresh();
    void Select();

    bool videoPending_ = false;
};
