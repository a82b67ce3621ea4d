// The called-in abilities and their upgrade steps (row L - 1 holds level L).
#pragma once

#include <string>

struct AbilityData {
    int index = 0;
    std::string name;
    std::string PrefabPath;
    std::string UIResPath;
    float UnlockLevel = 0;
    float costGold = 0;
    float damageValue = 0;
    float damagerange = 0;

    template <class F> void VisitFields(F&& f) {
        f("index", index);
        f("name", name);
        f("PrefabPath", PrefabPath);
        f("UIResPath", UIResPath);
        f("UnlockLevel", UnlockLevel);
        f("costGold", costGold);
        f("damageValue", damageValue);
        f("damagerange", damagerange);
    }
};

// One upgrade step of a called-in ability; the three abilities' tables share the form.
struct AbilityLevelData {
    float level = 0;
    float damage = 0;  // added to the damage factor: damage x (1 + damage)
    float costGold = 0;  // price of the upgrade to the next level
    float damagerange = 0;  // blast-radius factor

    template <class F> void VisitFields(F&& f) {
        f("level", level);
        f("damage", damage);
        f("costGold", costGold);
        f("damagerange", damagerange);
    }
};

using BomberLevelData = AbilityLevelData;
using RocketMissileLevelData = AbilityLevelData;
using FighterLevelData = AbilityLevelData;
