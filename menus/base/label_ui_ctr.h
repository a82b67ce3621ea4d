// The base scene's tab bar (child "LabelUI" of the base scene's manager): the weapon, combat and base tabs,
// one selected at a time, the two badges of the weapon tab, and the base reward widget shown with the tabs.
#pragma once

#include "platform/handle.h"
#include "platform/object.h"

class LabelUICtr : public pf::Component {
public:
    // Set in the scene file: each tab's selected (L) and unselected (W) picture, and the badges.
    pf::Handle<pf::GameObject> ImgWeaponL;
    pf::Handle<pf::GameObject> ImgCombatL;
    pf::Handle<pf::GameObject> ImaBaseL;
    pf::Handle<pf::GameObject> ImgWeaponW;
    pf::Handle<pf::GameObject> ImgCombatW;  // also slides under the selected tab
    pf::Handle<pf::GameObject> ImaBaseW;
    pf::Handle<pf::GameObject> ImgNew;      // a new item was granted
    pf::Handle<pf::GameObject> ImgLvlTip;   // an owned weapon's next level is affordable

    // Run-time state: at most one is set.
    bool WeaponShowL = false;
    bool CombatShowL = false;
    bool BaseShowL = false;

    // Once per base scene: selects the base tab (true) or the combat tab (false).
    void InitUIShow(bool isShowBase);
    // Shows or hides the whole bar; the selection stays.
    void setActive(bool isShow);
    // The tab buttons ("BtnWeapon", "BtnCombat", "BtnBase"). A click on the selected tab does nothing.
    void ClickWeapon();
    void ClickCombat();
    void ClickBase();
    // Shows the pages and pictures of the flags and hides the upgrade panel.
    void IsShowOrHide();
    void SetRedTip();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class Tab { Weapon, Combat, Base };
    // False while the base tab's hand-off to the unlock panel or the combat tab runs.
    bool Accepts(Tab tab) const;
    void Select(Tab tab);
};
