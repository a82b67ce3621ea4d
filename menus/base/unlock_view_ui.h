// The unlock panel (child "Unlock" of the base scene's manager): the reward of the base just finished, granted
// when it costs no gold; its buttons reload the new current base with the camera opening on the base.
#pragma once

#include <functional>
#include <vector>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

struct BuildConfigData;
struct WeaponData;

class UnlockViewUI : public pf::Component {
public:
    // Set in the scene file.
    pf::Handle<pf::Image> ImgWeapon;     // the reward's picture
    pf::Handle<pf::Image> imglight;      // placed with the picture; hidden for gold
    pf::Handle<pf::Image> imgTip;        // hidden for gold
    pf::Handle<pf::Image> ImgMoney;      // the gold picture
    pf::Handle<pf::Text> nameText;
    pf::Handle<pf::Text> txtMoney;
    pf::Handle<pf::GameObject> BtnContinue;  // shown for a reward that costs gold
    pf::Handle<pf::GameObject> BtnReward;    // shown for a granted reward
    pf::Handle<pf::GameObject> powerObj, speedObj, ammoObj;
    pf::Handle<pf::RectTransform> bgRect;
    pf::Handle<pf::Image> damagePro, speedPro, ammoPro;
    pf::Handle<pf::Image> Img1, Img2, Img3;
    pf::Handle<pf::Text> txtUp_Damage, txtUpEd_Damage, txtUp_Speed, txtUpEd_Speed, txtUp_Ammo, txtUpEd_Ammo;
    float damageMaxValue = 5000;  // full scale of the power bar
    float speedMaxValue = 80;     // of the speed bar
    float ammoMaxValue = 20;      // of the ammunition bar

    // Run-time state.
    std::function<void()> callBack;  // kept, not run by the panel
    int buildReward = 1;             // the weapon id of a chest reward
    int buildIndex = 0;              // the base whose reward is shown

    // The base tab's hand-off. With alreadyGranted the reward was paid when the base was finished, and the
    // panel only shows it; opened again for a base it has paid, it pays nothing more.
    void ShowUnlockUI(int buildIndex, std::function<void()> callBack, int buildReward, bool alreadyGranted = false);
    // The chest's form: shows (and, while chests are open, grants) the weapon buildReward.
    void ShowUnlockUI(std::function<void()> callBack, int buildReward);
    void ClickBack();
    void ClickContinue();

    // The variant's reward row of a base ("BaseA"/"BaseB" read the B table), the index clamped.
    static const BuildConfigData* RewardRow(int buildIndex);
    // Grants a finished base's reward when it costs nothing (an owned item changes nothing); true when the
    // record changed and needs saving.
    static bool GrantBaseReward(int buildIndex);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class Layout { Weapon, OneRowAbility, OneRowArmy, Paid, Gold };
    void InitStart(bool grant);
    void ApplyLayout(Layout layout);
    void ChangeInfo(int indexWeapon, const std::vector<WeaponData>& weaponData);
    void Show();
    void Reload(bool newItem);
    std::vector<int> paidBases_;  // bases whose reward this panel has granted
};
