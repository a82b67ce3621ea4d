// A base of the base-building scene, and the saved progress through the bases.
#pragma once

#include <string>
#include <vector>

struct BuildConfigData {
    int buildIndex = 0;
    std::string buildScene;
    std::string buildName;
    float rewardType = 0;  // 0: the weapon buildReward; 4: the ability or army unit buildReward
    float buildReward = 0;
    std::vector<int> rewardIndex;
    std::vector<float> buildPrice;  // currency price of each house, in build order
    float reduceValue = 0;          // currency spent per build tick
    float addInterval = 0;          // seconds between build ticks

    template <class F> void VisitFields(F&& f) {
        f("buildIndex", buildIndex);
        f("buildScene", buildScene);
        f("buildName", buildName);
        f("rewardType", rewardType);
        f("buildReward", buildReward);
        f("rewardIndex", rewardIndex);
        f("buildPrice", buildPrice);
        f("reduceValue", reduceValue);
        f("addInterval", addInterval);
    }
};

// Saved.
struct BuildData {
    int buildIndex = 0;
    std::string houseName = "house1";
    float buildNeedCurrency = 200;
    float buildProgress = 0;
    std::vector<int> buildComplete;
    int houseIndex = 0;

    template <class F> void VisitFields(F&& f) {
        f("buildIndex", buildIndex);
        f("houseName", houseName);
        f("buildNeedCurrency", buildNeedCurrency);
        f("buildProgress", buildProgress);
        f("buildComplete", buildComplete);
        f("houseIndex", houseIndex);
    }
};
