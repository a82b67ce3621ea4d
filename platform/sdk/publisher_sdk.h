// The publisher's SDK, simulated: the initialisation event, the remote record, rewarded video, analytics,
// the privacy screen, cross-promotion and banner.
//
// One launch is one engine: the SDK's state lives in an engine module made with the engine, from the launch
// settings (SdkLaunchSettings, set by --sdk-init, --remote, --video and --video-delay). Initialisation and
// video outcomes are timed in real time, so they arrive also while the time scale is 0, and every callback
// reaches the game on the main thread, early in a frame (before first-frame callbacks).
#pragma once

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/record.h"

namespace pf {

enum class VideoOutcome { Watched, Closed, Unavailable };

struct SdkSettings {
    float initDelay = 1.0f;   // real seconds from launch until initialisation finishes
    bool initNever = false;   // it never does
    bool initSucceeds = true;
    std::map<std::string, std::string> remote;  // the remote record's fields by name, as text
    VideoOutcome video = VideoOutcome::Watched;
    float videoDelay = 1.0f;  // real seconds a video plays before its outcome
};

// The settings of the next launch. Each engine copies them when it starts.
SdkSettings& SdkLaunchSettings();

struct SdkInitResult {
    bool success = true;
};

struct AnalyticsEntry {
    std::string kind;   // "start", "finish" or "event"
    std::string name;   // custom events
    std::string level;  // start and finish
    bool completed = false;
    float score = 0.0f;
};

class SdkModule;

class PublisherSdk {
public:
    // Calls handler once initialisation has finished: inside this call when it already has.
    static void SubscribeInitFinished(std::function<void(const SdkInitResult&)> handler);
    static bool initialised();

    // A record filled by field name from the remote values; fields without a value keep their defaults.
    template <Record T>
    static T GetRemoteRecord();

    static bool IsRewardedVideoAvailable();
    // False when no video can be shown (none available, or one still playing): done is then never called.
    // Otherwise done(watchedToTheEnd) runs exactly once, on a later frame.
    static bool ShowRewardedVideo(std::function<void(bool)> done);

    static void GameStarted(const std::string& level);
    static void GameFinished(bool completed, float score, const std::string& level);
    static void CustomEvent(const std::string& name);

    static void HideCrossPromo();
    static void ShowPrivacySettings(std::function<void()> onClose);
    static void ShowBanner();
    static void HideBanner();

    // The running launch's state (tests, a window's advert screen); none outside a run.
    static SdkModule* live();

private:
    static const std::map<std::string, std::string>* RemoteValues();
};

namespace detail {
inline std::string Unquoted(const std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}
}  // namespace detail

template <Record T>
T PublisherSdk::GetRemoteRecord() {
    T record;
    const auto* values = RemoteValues();
    if (!values) return record;
    record.VisitFields([values](const char* name, auto& field) {
        using F = std::remove_reference_t<decltype(field)>;
        auto it = values->find(name);
        if (it == values->end()) return;
        const std::string text = detail::Unquoted(it->second);
        if constexpr (std::is_same_v<F, std::string>) {
            field = text;
        } else if constexpr (std::is_same_v<F, bool>) {
            if (text == "true" || text == "1") field = true;
            else if (text == "false" || text == "0") field = false;
        } else if constexpr (std::is_integral_v<F>) {
            char* end = nullptr;
            long v = std::strtol(text.c_str(), &end, 10);
            if (!text.empty() && *end == '\0') field = static_cast<F>(v);
        } else if constexpr (std::is_floating_point_v<F>) {
            char* end = nullptr;
            float v = std::strtof(text.c_str(), &end);
            if (!text.empty() && *end == '\0') field = static_cast<F>(v);
        }
    });
    return record;
}

}  // namespace pf
