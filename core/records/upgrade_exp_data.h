// One experience rank.
#pragma once

#include <string>

// One row of rank values, which VisitFields hands to a visitor field by field under string keys.
struct UpgradeExpData {
    int level = 0;
    float upgradeExp = 0;
    std::string uiRespath;
    std::string Name;

    template <class F> void VisitFields(F&& f) {
        f("level", level);
        f("upgradeExp", upgradeExp);
        f("uiRespath", uiRespath);
        f("Name", Name);
    }
};
