// One built-in weapon row: its model, picture and platform follow from the file name and platform number.
#pragma once

#include <string>

#include "core/records/weapon_data.h"

inline WeaponData WeaponRow(int index, const char* name, const std::string& file, int platform, float unlock,
                            float cost, float damage, float range) {
    WeaponData row;
    row.Index = index;
    row.Name = name;
    row.ResPath = "Weapon/" + file;
    row.UIResPath = "weapon/" + file;
    row.PlatformResPath = "Platform/WeaponPosition" + std::to_string(platform);
    row.UnlockLevel = unlock;
    row.CostGold = cost;
    row.DamageValue = damage;
    row.DamageRange = range;
    return row;
}
