// Chest contents, and the spare per-item counters kept in the saved record.
#pragma once

struct ChestReward {
    int rewardType = 0;  // 0: the weapon buildReward; 1: buildReward gold
    float buildReward = 0;

    template <class F> void VisitFields(F&& f) {
        f("rewardType", rewardType);
        f("buildReward", buildReward);
    }
};

// Saved; play does not use it.
struct PropData {
    int Index = 0;
    int propNum = 0;

    template <class F> void VisitFields(F&& f) {
        f("Index", Index);
        f("propNum", propNum);
    }
};
