// One weapon of an armoury table. CostGold -1 means never sold for gold.
#pragma once

#include <string>

// One row of weapon values, which VisitFields hands to a visitor in declaration order. The key
// strings are separate from the member names, so renaming a member leaves the key a visitor sees
// unchanged.
struct WeaponData {
    int Index = 0;
    std::string Name;
    std::string ResPath;
    std::string UIResPath;
    std::string PlatformResPath;
    float UnlockLevel = 0;
    float CostGold = 0;
    float DamageValue = 0;
    float DamageRange = 0;

    template <class F> void VisitFields(F&& f) {
        f("Index", Index);
        f("Name", Name);
        f("ResPath", ResPath);
        f("UIResPath", UIResPath);
        f("PlatformResPath", PlatformResPath);
        f("UnlockLevel", UnlockLevel);
        f("CostGold", CostGold);
        f("DamageValue", DamageValue);
        f("DamageRange", DamageRange);
    }
};
