// The weapon list screen "Ship": the weapon tab's page in "Base", "BaseC" and "BaseD", one card per
// weapon of Constant.weaponData (the row is the weapon's id).
#pragma once

#include "menus/shop/card_section.h"
#include "menus/base/base_pages.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"

class CommonUIPopOutAnime;

class ShipViewUI : public pf::Component, public WeaponPage {
public:
    pf::Handle<pf::ScrollRect> scrollRect;
    pf::Handle<pf::Transform> m_Content;
    pf::Handle<CommonUIPopOutAnime> commonUIPopOutAnime;
    pf::Handle<pf::Text> goldTxt;

    const std::vector<pf::Handle<pf::GameObject>>& CannonList() const { return cards_.cards; }

    void SetAnime() override;
    void changeInfo();
    void ChangeLevel(int Index) { cards_.ChangeLevel(Index); }
    void SelectWeapon(int index) { cards_.Select(index); }
    void RefreshAllLevel() { cards_.RefreshAllLevel(); }
    void ItemClick(int index) { cards_.ItemClick(index); }
    void BtnEquipClick(int index) { cards_.UpgradeClick(index); }
    void BtnBuyClick(int index) { cards_.BuyClick(index); }
    bool videoPending() const { return cards_.videoPending(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    shop::CardSection cards_{shop::Section::WeaponList};
};
