// The army units that join a battle by themselves, and their upgrade steps (row L - 1 holds level L).
#pragma once

#include <string>

struct ArmyData {
    int index = 0;
    std::string name;
    std::string PrefabPath;
    std::string UIResPath;
    float UnlockLevel = 0;
    float costGold = 0;
    float damageValue = 0;

    template <class F> void VisitFields(F&& f) {
        f("index", index);
        f("name", name);
        f("PrefabPath", PrefabPath);
        f("UIResPath", UIResPath);
        f("UnlockLevel", UnlockLevel);
        f("costGold", costGold);
        f("damageValue", damageValue);
    }
};

// One upgrade step of an army unit; the three kinds' tables share the form.
struct ArmyLevelData {
    float level = 0;
    float damage = 0;  // added to the damage factor: damage x (1 + damage)
    float costGold = 0;  // price of the upgrade to the next level

    template <class F> void VisitFields(F&& f) {
        f("level", level);
        f("damage", damage);
        f("costGold", costGold);
    }
};

using ArmedLevelData = ArmyLevelData;
using TankLevelData = ArmyLevelData;
using AircraftLevelData = ArmyLevelData;
