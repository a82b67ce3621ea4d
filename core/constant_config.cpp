/*
 * Builds the ability, army and variant weapon tables once, when Instance() is first called. The
 * constructor lists the items directly and generates their upgrade steps with Steps, whose row
 * counts also serve as level caps when DataManager repairs a saved record. The two weapon tables
 * start out equal but are separate copies.
 */
#include "core/constant_config.h"

#include <memory>
#include <string>

#include "core/tables/upgrade_prices.h"
#include "core/tables/weapon_row.h"

namespace {

std::unique_ptr<ConstantConfig>& Slot() {
    static std::unique_ptr<ConstantConfig> instance;
    return instance;
}

// Level steps of the ability and army tables (abilities also widen their blast); priceStep is added to the
// weapon upgrade price.
template <class Row>
std::vector<Row> Steps(int rows, float priceStep) {
    std::vector<Row> out;
    // Level L sits at position L - 1, and the price table needs at least as many entries as the
    // largest rows value passed in, which is 50.
    for (int L = 1; L <= rows; ++L) {
        Row row;
        row.level = static_cast<float>(L);
        // Level 1 adds nothing; level 6 gives 0.02 x 5 = 0.10.
        row.damage = 0.02f * static_cast<float>(L - 1);
        row.costGold = kUpgradePayGold[L - 1] + priceStep;
        // Checked at compile time: row types without a damagerange field skip this line, which
        // lets one template serve both kinds. Level 6 gives 1 + 0.006 x 5 = 1.03.
        if constexpr (requires { row.damagerange; }) row.damagerange = 1.0f + 0.006f * static_cast<float>(L - 1);
        out.push_back(row);
    }
    return out;
}

// The fields an ability row and an army row share.
template <class Row>
Row Item(int index, const char* name, const char* prefab, const char* picture, float unlock, float cost, float damage) {
    Row row;
    row.index = index;
    row.name = name;
    row.PrefabPath = prefab;
    row.UIResPath = picture;
    row.UnlockLevel = unlock;
    row.costGold = cost;
    row.damageValue = damage;
    return row;
}

AbilityData Ability(int index, const char* name, const char* prefab, const char* picture, float unlock, float cost,
                    float damage, float range) {
    // Item fills only the shared fields, so the range is set afterwards.
    AbilityData row = Item<AbilityData>(index, name, prefab, picture, unlock, cost, damage);
    row.damagerange = range;
    return row;
}

ArmyData Army(int index, const char* name, const char* prefab, const char* picture, float unlock, float cost,
              float damage) {
    return Item<ArmyData>(index, name, prefab, picture, unlock, cost, damage);
}

// Look rows up by Index, not by position: weapon 3 is at row 4. Weapons 6, 7 and 8 have no row
// here, and GetWeaponIndex answers row 1 for them, which is weapon 0.
std::vector<WeaponData> VariantWeapons() {
    return {
        WeaponRow(9, "Howizter", "Weapon_Cannon_Gloden", 9, 0, -1, 3300, 2),
        WeaponRow(0, "Mortar", "Weapon_Mortar_001", 1, 0, 0, 1500, 2),
        WeaponRow(1, "Mortar", "Weapon_Mortar_002", 2, 1, 0, 1700, 2),
        WeaponRow(2, "Mortar", "Weapon_Mortar_003", 3, 3, 0, 1900, 2),
        WeaponRow(3, "Cannon", "Weapon_Cannon_001", 4, 4, 3500, 2100, 2),
        WeaponRow(4, "Cannon", "Weapon_Cannon_002", 5, 6, 5000, 2300, 2),
        WeaponRow(5, "Cannon", "Weapon_Cannon_003", 6, 8, 8000, 2500, 2),
    };
}

}  // namespace

ConstantConfig& ConstantConfig::Instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new ConstantConfig());
    return *slot;
}

void ConstantConfig::ResetForTests() { Slot().reset(); }

ConstantConfig::ConstantConfig() {
    abilityData = {
        Ability(0, "Bomber", "Prefabs/Weapon/22-A10_helper", "ability/special_002", 2, 0, 1800, 3),
        Ability(1, "RocketMissile", "Prefabs/Weapon/BM21_helper", "ability/special_003", 5, 15000, 2500, 3),
        Ability(2, "Fighter", "Prefabs/Weapon/30-F16_helper", "ability/special_001", 7, 30000, 4000, 2),
    };
    // The step tables follow the order of the items above: 20 levels for ability 0, 30 for ability
    // 1 and 50 for ability 2, with a higher price step each time. The army tables below use the
    // same counts and steps.
    bomberData = Steps<BomberLevelData>(20, 150);
    rocketData = Steps<RocketMissileLevelData>(30, 200);
    fighterData = Steps<FighterLevelData>(50, 300);
    armyData = {
        Army(0, "ArmedForces", "Prefabs/Weapon/ArmyArmed", "ability/arm_002", 2, 0, 10),
        Army(1, "TankForces", "Prefabs/Weapon/ArmyTank", "ability/arm_003", 5, 15000, 90),
        Army(2, "AircraftForces", "Prefabs/Weapon/ArmyAircraft", "ability/arm_001", 7, 30000, 17),
    };
    armedLevelData = Steps<ArmedLevelData>(20, 150);
    tankLevelData = Steps<TankLevelData>(30, 200);
    aircraftLevelData = Steps<AircraftLevelData>(50, 300);
    weaponDatasA = VariantWeapons();
    weaponDatasB = VariantWeapons();
}
