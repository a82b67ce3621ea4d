// One grid of shop cards and every operation on them: the weapon list's ten weapons, and the armoury's
// weapons, abilities or army units. The kinds differ only in their table, where a row's id, level and
// prices live, how an upgrade raises it, and whether equipping rebuilds the weapon display.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/object.h"

namespace shop {

class Card;

enum class Section {
    WeaponList,  // Constant.weaponData, row = id; the upgrade panel's kind none
    Weapons,     // the variant's armoury weapon table, id = the row's Index; kind "weapon"
    Abilities,   // ConstantConfig.abilityData; kind "ability"
    Army,        // ConstantConfig.armyData; kind "army"
};

// The upgrade panel's kind for a section ("" for the weapon list).
std::string KindName(Section s);
// The name prefix of a section's cards: "Cannon", "NewCannon", "Ability", "Army" and the row.
std::string CardName(Section s);

class CardSection {
public:
    explicit CardSection(Section s) : section_(s) {}

    Section section() const { return section_; }
    std::vector<pf::Handle<pf::GameObject>> cards;

    int rows() const;
    int Id(int row) const;
    bool Owned(int row) const;
    // The row of the equipped item's card (the first row with that id, 1 when none; the weapon list's
    // position is the id itself).
    int CurrentRow() const;

    // Copies the card template under parent once per row, then refreshes every card.
    void Build(pf::Transform* parent, const std::string& cardTemplate);
    void Refresh(int row);
    void RefreshAll();

    // The card's buttons.
    void ItemClick(int row);
    void UpgradeClick(int row);
    void BuyClick(int row);
    // Equips the row's item; nothing when it is not owned.
    void Select(int row);
    // After the upgrade panel raised the row's item.
    void ChangeLevel(int row);
    // The upgrade arrow of every card.
    void RefreshAllLevel();

    // Set by the screen: the owner of the flash's delayed hide and the gold label's writer.
    pf::Handle<pf::Component> owner;
    std::function<void()> changeInfo;
    bool videoPending() const { return videoPending_; }

private:
    struct Level {
        bool ok = false;
        int level = 1;
        bool top = true;
        float price = 0;
    };
    Level LevelOf(int row) const;
    Card CardAt(int row) const;
    void Raise(int row);
    void ShowFlash(int row);

    Section section_;
    bool videoPending_ = false;
};

}  // namespace shop
