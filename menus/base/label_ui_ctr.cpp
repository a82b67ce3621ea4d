/*
 * Keeps three mutually exclusive tab flags and pushes them to the tab pictures, the pages and the
 * badges. InitUIShow picks the first tab; after that each click goes through Select, which asks
 * Accepts, sets the flags, lets IsShowOrHide switch the pages and only then starts the chosen
 * page's animation. The pages are reached through BuildManager::Intance, so without a manager only
 * the bar's own pictures change.
 */
#include "menus/base/label_ui_ctr.h"

#include "core/constant.h"
#include "menus/base/build_manager.h"
#include "menus/base/build_view_ui.h"
#include "menus/base/reward_unlock_ctr.h"
#include "menus/level_loop/start_view_ui.h"
#include "menus/menu_events.h"
#include "menus/shop/new_ship_view_ui.h"
#include "menus/shop/ship_view_ui.h"
#include "menus/shop/upgrade_view_ui.h"
#include "platform/registry.h"
#include "platform/ui/ui_event.h"

using pf::GameObject;

PF_COMPONENT(LabelUICtr) {
    r.Field("ImgWeaponL", &LabelUICtr::ImgWeaponL);
    r.Field("ImgCombatL", &LabelUICtr::ImgCombatL);
    r.Field("ImaBaseL", &LabelUICtr::ImaBaseL);
    r.Field("ImgWeaponW", &LabelUICtr::ImgWeaponW);
    r.Field("ImgCombatW", &LabelUICtr::ImgCombatW);
    r.Field("ImaBaseW", &LabelUICtr::ImaBaseW);
    r.Field("ImgNew", &LabelUICtr::ImgNew);
    r.Field("ImgLvlTip", &LabelUICtr::ImgLvlTip);
}
PF_INVOKABLE(LabelUICtr, ClickWeapon);
PF_INVOKABLE(LabelUICtr, ClickCombat);
PF_INVOKABLE(LabelUICtr, ClickBase);

namespace {
void Show(const pf::Handle<GameObject>& g, bool on) {
    if (GameObject* p = g.get()) p->SetActive(on);
}
void ShowWidget(BuildManager* m, bool on) {
    if (RewardUnlockCtr* w = m ? m->rewardUnlockCtr.get() : nullptr) w->SetShowOrHide(on);
}
}  // namespace

void LabelUICtr::OnEnable() { menus::ScreenEvent("LabelUI", true); }
void LabelUICtr::OnDisable() { menus::ScreenEvent("LabelUI", false); }

// The chosen flag is toggled, not set, so it must be false beforehand: a second call with the same
// argument would leave no tab selected and the three pages hidden.
void LabelUICtr::InitUIShow(bool isShowBase) {
    if (isShowBase) {
        CombatShowL = false;
        BaseShowL = !BaseShowL;
    } else {
        BaseShowL = false;
        CombatShowL = !CombatShowL;
    }
    WeaponShowL = false;
    IsShowOrHide();
    BuildManager* m = BuildManager::Intance.get();
    // On the combat tab IsShowOrHide has just deactivated the build view, so InitBuild runs here
    // on an inactive object.
    if (CombatShowL && m)
        if (BuildViewUI* b = m->buildViewUI.get()) b->InitBuild();
    ShowWidget(m, true);
    SetRedTip();
}

void LabelUICtr::setActive(bool isShow) { gameObject()->SetActive(isShow); }

void LabelUICtr::IsShowOrHide() {
    Show(ImgWeaponL, WeaponShowL);
    Show(ImgWeaponW, !WeaponShowL);
    Show(ImgCombatL, CombatShowL);
    Show(ImgCombatW, !CombatShowL);
    Show(ImaBaseL, BaseShowL);
    Show(ImaBaseW, !BaseShowL);
    BuildManager* m = BuildManager::Intance.get();
    if (!m) return;
    if (StartViewUI* s = m->startViewUI.get()) s->gameObject()->SetActive(CombatShowL);
    if (BuildViewUI* b = m->buildViewUI.get()) b->gameObject()->SetActive(BaseShowL);
    if (GameObject* w = m->WeaponPageObject()) w->SetActive(WeaponShowL);
    if (UpgradeViewUI* u = m->upgradeViewUI.get()) u->SetShowOrHide(false);
}

// The new-item badge wins over the level badge and uses up IsGetNewWeapon, so the next call goes
// on to the price check.
void LabelUICtr::SetRedTip() {
    Constant& c = Constant::Instance();
    if (c.IsGetNewWeapon) {
        c.IsGetNewWeapon = false;
        Show(ImgNew, true);
        Show(ImgLvlTip, false);
        return;
    }
    Show(ImgNew, false);
    Show(ImgLvlTip, false);
    for (const int id : c.HasWeapon) {
        if (id < 0 || id >= static_cast<int>(c.ammoDatas.size()) || id >= static_cast<int>(c.AllWeaponAttribute.size()))
            continue;
        const int level = c.ammoDatas[static_cast<size_t>(id)].PowerLevel;
        const auto& steps = c.AllWeaponAttribute[static_cast<size_t>(id)];
        // Level 3 reads steps[2], the price of going to level 4. A level equal to steps.size() is
        // the last one and has nothing left to buy.
        if (level < 1 || level >= static_cast<int>(steps.size())) continue;
        if (steps[static_cast<size_t>(level - 1)].PayGold <= c.CurGoldNum) {
            Show(ImgLvlTip, true);
            return;
        }
    }
}

// True only while a different tab is selected, so with no flag set every click is refused and
// InitUIShow has to run first.
bool LabelUICtr::Accepts(Tab tab) const {
    const bool other = (tab != Tab::Weapon && WeaponShowL) || (tab != Tab::Combat && CombatShowL) ||
                       (tab != Tab::Base && BaseShowL);
    if (!other) return false;
    // A finished base's reward is shown and granted before the player may leave the base tab.
    const BuildManager* m = BuildManager::Intance.get();
    const BuildViewUI* b = m ? m->buildViewUI.get() : nullptr;
    return !(b && b->HandOffPending());
}

void LabelUICtr::ClickWeapon() { Select(Tab::Weapon); }
void LabelUICtr::ClickCombat() { Select(Tab::Combat); }
void LabelUICtr::ClickBase() { Select(Tab::Base); }

void LabelUICtr::Select(Tab tab) {
    if (!Accepts(tab)) return;
    WeaponShowL = tab == Tab::Weapon;
    CombatShowL = tab == Tab::Combat;
    BaseShowL = tab == Tab::Base;
    // The unselected combat picture moves to x 77 for the weapon tab and to -77 for the base tab.
    // On the combat tab it returns to 0 and is then hidden.
    if (GameObject* w = ImgCombatW.get())
        w->transform()->SetLocalPosition({tab == Tab::Weapon ? 77.0f : tab == Tab::Combat ? 0.0f : -77.0f, 0, 0});
    // Activates the page before the calls below start its camera and animation.
    IsShowOrHide();
    BuildManager* m = BuildManager::Intance.get();
    if (!m) return;
    switch (tab) {
        case Tab::Weapon:
            if (BuildManager::VariantAB()) {
                if (NewShipViewUI* p = m->newshipViewUI.get()) p->SetAnime();
            } else if (ShipViewUI* p = m->shipViewUI.get()) {
                p->SetAnime();
            }
            ShowWidget(m, false);
            // Opening the weapon tab clears the new-item badge, unless a grant is still waiting
            // for SetRedTip to show it.
            if (!Constant::Instance().IsGetNewWeapon) Show(ImgNew, false);
            break;
        case Tab::Combat:
            if (StartViewUI* s = m->startViewUI.get()) {
                s->SetInitCamera();
                s->SetAnime();
            }
            ShowWidget(m, true);
            break;
        case Tab::Base:
            if (BuildViewUI* b = m->buildViewUI.get()) {
                b->SetInitCamera();
                b->SetAnime();
            }
            ShowWidget(m, true);
            break;
    }
}
