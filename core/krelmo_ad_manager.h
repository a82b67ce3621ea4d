// Adverts through the publisher's SDK: rewarded videos with their three outcomes, the privacy screen,
// cross-promotion, a platform toast and the banner. Created on first use, kept for the run.
#pragma once

#include <functional>
#include <string>

class KrelmoAdManager {
public:
    static KrelmoAdManager& instance();
    static void ResetForTests();

    // Exactly one outcome per call: RewardedCallback(true) when watched to the end, RewardedCallback(false)
    // when closed early, or FailCallback when no video can be shown (also while one is still playing).
    void ShowVideo(std::function<void(bool)> RewardedCallback, std::function<void()> FailCallback);
    void ShowCrossPromo();
    void HideCrossPromo() {}
    void ShowGDPRSettings();
    void ShowTip(const std::string& abTest);
    void ShowBanner();
    void HideBanner();

private:
    KrelmoAdManager() = default;
};
