// The state of the simulated publisher SDK for one launch (one engine). Game code goes through
// PublisherSdk; tests and a window's advert screen look here.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/sdk/publisher_sdk.h"

namespace pf {

class SdkModule : public EngineModule {
public:
    SdkModule();
    ~SdkModule() override;
    SdkModule(const SdkModule&) = delete;
    SdkModule& operator=(const SdkModule&) = delete;

    // This launch's settings, copied from SdkLaunchSettings at start; tests may change them on the way.
    SdkSettings settings;

    bool initialised() const { return initialised_; }
    // Finishes initialisation now (tests); nothing when it has already finished.
    void FinishInitNow();
    bool videoPending() const { return static_cast<bool>(pendingVideo_); }
    // A window's advert screen: real seconds until the pending video ends (0 without one), and its close
    // button, which ends the video now as closed early.
    double videoRemaining() const;
    void CloseVideoEarly();

    // The most recent analytics and calls (at least pf::kRecentKept of each): a long run does not keep them all.
    const std::vector<AnalyticsEntry>& analytics() const { return analytics_; }
    // Calls with no outcome to watch: "HideCrossPromo", "ShowPrivacySettings", "ShowBanner", "HideBanner".
    const std::vector<std::string>& calls() const { return calls_; }
    // The JSON-lines analytics log in the data folder; empty for an in-memory store.
    const std::string& analyticsPath() const { return analyticsPath_; }

    // The SDK's phase of the frame: initialisation, video outcomes, closed screens.
    void Input() override;
    // A rewarded video is modal: while it plays the finger reaches only the advert.
    const char* InputCover() const override { return pendingVideo_ ? "the advert" : nullptr; }

private:
    friend class PublisherSdk;
    void Subscribe(std::function<void(const SdkInitResult&)> handler);
    bool VideoAvailable() const;
    bool ShowVideo(std::function<void(bool)> done);
    void Record(AnalyticsEntry e);
    void Call(const std::string& name);
    double Now() const;

    double launch_ = 0.0;
    bool initialised_ = false;
    std::vector<std::function<void(const SdkInitResult&)>> subscribers_;
    std::function<void(bool)> pendingVideo_;
    VideoOutcome pendingOutcome_ = VideoOutcome::Watched;
    double videoDue_ = 0.0;
    std::vector<std::function<void()>> closing_;
    std::vector<AnalyticsEntry> analytics_;
    std::vector<std::string> calls_;
    std::string analyticsPath_;
    FILE* analyticsFile_ = nullptr;
};

}  // namespace pf
