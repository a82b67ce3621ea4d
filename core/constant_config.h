// The built-in tables of the variant features: the abilities of "BaseA", the army units of "BaseB", their
// upgrade steps, and the weapon tables that replace Constant::weaponData in those two variants.
#pragma once

#include <vector>

#include "core/records/ability_data.h"
#include "core/records/army_data.h"
#include "core/records/weapon_data.h"

class ConstantConfig {
public:
    static ConstantConfig& Instance();
    static void ResetForTests();

    ~ConstantConfig() = default;
    ConstantConfig(const ConstantConfig&) = delete;
    ConstantConfig& operator=(const ConstantConfig&) = delete;

    std::vector<AbilityData> abilityData;
    std::vector<BomberLevelData> bomberData;
    std::vector<RocketMissileLevelData> rocketData;
    std::vector<FighterLevelData> fighterData;
    std::vector<ArmyData> armyData;
    std::vector<ArmedLevelData> armedLevelData;
    std::vector<TankLevelData> tankLevelData;
    std::vector<AircraftLevelData> aircraftLevelData;
    // Weapons 9, 0, 1, 2, 3, 4, 5 in this order: a row's position is not its Index.
    std::vector<WeaponData> weaponDatasA;
    std::vector<WeaponData> weaponDatasB;

private:
    ConstantConfig();
};
