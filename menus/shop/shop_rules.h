// The shop's shared rules: where an item's levels, steps and prices live, how gold is paid, and where the
// tips go. The weapon list, the armoury's cards and the upgrade panel all pay and raise through here.
#pragma once

#include <string>
#include <vector>

struct AmmoData;
struct BulletAdditionData;
struct WeaponData;

namespace shop {

// A weapon's saved levels and its upgrade steps, by id; ok() is false when the id fits no table.
struct WeaponLevels {
    AmmoData* a = nullptr;
    const std::vector<BulletAdditionData>* S = nullptr;
    bool ok() const { return a && S && !S->empty(); }
    int top() const;
    bool atTop() const;
    // The step row at a level (clamped into the table).
    const BulletAdditionData& Step(int level) const;
    // The price of the next power level.
    float price() const;
};
WeaponLevels Weapon(int id);

// An ability or army unit's level and its level table, chosen by the row's name.
struct ItemLevels {
    int* level = nullptr;
    int rows = 0;
    float (*costAt)(int row) = nullptr;
    float (*damageAt)(int row) = nullptr;
    float factor = 1;  // the shown-damage factor of an army unit
    bool ok() const { return level && rows > 0; }
    bool atTop() const { return *level >= rows; }
    float price() const;                        // costGold of the row at level - 1
    float Cost(int row) const;                  // clamped into the table
    float Damage(int row) const;
};
ItemLevels Ability(const std::string& name);
ItemLevels Army(const std::string& name);

// Gold read from the preference "Gold" (500 when absent); when it covers the price both copies drop by it.
bool PayFromPref(float price, const std::string& reason);
// Gold read from Constant.CurGoldNum; when it covers the cost both copies drop by it.
bool PayFromMemory(float cost, const std::string& reason);
// A free upgrade (a watched video), for the event log.
void FreeUpgrade();

// Tips go to the base scene's manager and are skipped without one.
void Tip(const std::string& text);
// The base scene's manager rebuilds its weapon display, when there is one.
void RebuildWeaponDisplay();

// True when id is in the list; Own appends it once and tells whether it was new.
bool Has(const std::vector<int>& list, int id);
bool Own(std::vector<int>& list, int id);

// The variant's armoury weapon table ("BaseA" and "BaseB").
const std::vector<WeaponData>& ArmouryWeapons();
bool IsArmouryVariant();

}  // namespace shop
