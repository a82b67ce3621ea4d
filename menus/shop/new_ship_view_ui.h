// The armoury screen "NewShip": the weapon tab's page in "BaseA" and "BaseB". One scrolling list of
// sections, each a title row and a grid of three columns: the variant's weapons, then the abilities
// ("BaseA") or the army units ("BaseB").
#pragma once

#include <string>

#include "menus/shop/card_section.h"
#include "menus/base/base_pages.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"

class CommonUIPopOutAnime;

class NewShipViewUI : public pf::Component, public WeaponPage {
public:
    pf::Handle<pf::ScrollRect> scrollRect;
    pf::Handle<pf::Transform> m_Content;
    pf::Handle<pf::GameObject> LabelTitle;
    pf::Handle<pf::GameObject> ContentChild;
    pf::Handle<CommonUIPopOutAnime> commonUIPopOutAnime;
    pf::Handle<pf::Text> goldTxt;
    std::string WeaponStr = "UI/newship/weapon_word001";
    std::string AbilityStr = "UI/newship/weapon_word003";
    std::string ArmyStr = "UI/newship/weapon_word002";

    const std::vector<pf::Handle<pf::GameObject>>& CannonList() const { return weapons_.cards; }
    const std::vector<pf::Handle<pf::GameObject>>& AbilityList() const { return abilities_.cards; }
    const std::vector<pf::Handle<pf::GameObject>>& ArmyList() const { return army_.cards; }

    void SetAnime() override;
    void changeInfo();
    void CreateAllList();

    // Weapon cards: rows of the variant's weapon table.
    void ChangeWeapom() { weapons_.RefreshAll(); }
    void ItemClick(int i) { weapons_.ItemClick(i); }
    void BtnEquipClick(int i) { weapons_.UpgradeClick(i); }
    void BtnBuyClick(int i) { weapons_.BuyClick(i); }
    void SelectWeapon(int i) { weapons_.Select(i); }
    void ChangeLevel(int i) { weapons_.ChangeLevel(i); }
    void RefreshAllLevel() { weapons_.RefreshAllLevel(); }

    // Ability cards ("BaseA"): rows of ConstantConfig.abilityData.
    void ChangeAbility() { abilities_.RefreshAll(); }
    void AbilityItemClick(int i) { abilities_.ItemClick(i); }
    void AbilityBtnEquipClick(int i) { abilities_.UpgradeClick(i); }
    void AbilityBtnBuyClick(int i) { abilities_.BuyClick(i); }
    void AbilitySelectWeapon(int i) { abilities_.Select(i); }
    void AbilityChangeLevel(int i) { abilities_.ChangeLevel(i); }
    void AbilityRefreshAllLevel() { abilities_.RefreshAllLevel(); }

    // Army cards ("BaseB"): rows of ConstantConfig.armyData.
    void ChangeArmy() { army_.RefreshAll(); }
    void ArmyItemClick(int i) { army_.ItemClick(i); }
    void ArmyBtnEquipClick(int i) { army_.UpgradeClick(i); }
    void ArmyBtnBuyClick(int i) { army_.BuyClick(i); }
    void ArmySelectWeapon(int i) { army_.Select(i); }
    void ArmyChangeLevel(int i) { army_.ChangeLevel(i); }
    void ArmyRefreshAllLevel() { army_.RefreshAllLevel(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void AddTitle(const std::string& sprite);
    void AddGrid(shop::CardSection& section);

    shop::CardSection weapons_{shop::Section::Weapons};
    shop::CardSection abilities_{shop::Section::Abilities};
    shop::CardSection army_{shop::Section::Army};
};
