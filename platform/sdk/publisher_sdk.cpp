/*
 * Simulates a publisher SDK in two layers: static calls for the game, and a per-engine module that
 * holds the state. The static calls look up the current engine's module and do nothing, or return
 * false or null, when there is none. Initialisation and video outcomes are due times in engine
 * real time, checked by Input, which then runs the waiting callbacks. Analytics entries go out as
 * events, to a JSON-lines file when the engine has a prefs path, and into a short in-memory
 * history.
 */
#include "platform/sdk/publisher_sdk.h"

#include <algorithm>
#include <filesystem>

#include "platform/events.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/recent.h"
#include "platform/sdk/sdk_module.h"
#include "platform/time.h"

namespace pf {
namespace {
// A little slack so that a delay of exactly N frames is not missed by rounding of the summed frame times.
constexpr double kSlack = 1e-6;

}  // namespace

SdkSettings& SdkLaunchSettings() {
    static SdkSettings s;
    return s;
}

PF_MODULE(SdkModule, 10);

SdkModule::SdkModule() : settings(SdkLaunchSettings()) {
    launch_ = Now();
    if (Engine* e = Engine::current()) {
        const std::string& prefs = e->prefs().path();
        if (!prefs.empty())
            analyticsPath_ = (std::filesystem::path(prefs).parent_path() / "analytics.jsonl").string();
    }
    // With no delay the module is initialised before anyone can subscribe, so handlers then run
    // inside Subscribe.
    if (!settings.initNever && settings.initDelay <= 0.0f) FinishInitNow();
}

SdkModule::~SdkModule() {
    if (analyticsFile_) std::fclose(analyticsFile_);
}

double SdkModule::Now() const {
    Engine* e = Engine::current();
    return e ? e->realtime() : 0.0;
}

void SdkModule::FinishInitNow() {
    if (initialised_) return;
    // Set before the event and the handlers run: a nested FinishInitNow returns at once, and a
    // nested Subscribe calls its handler directly instead of adding to a list that has already
    // been taken.
    initialised_ = true;
    Events::Emit("sdk", {{"call", "init"}, {"success", settings.initSucceeds}});
    const SdkInitResult result{settings.initSucceeds};
    // Handlers may subscribe more; those run at once inside Subscribe.
    auto handlers = std::move(subscribers_);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    subscribers_.clear();
    for (auto& h : handlers)
        if (h) h(result);
}

void SdkModule::Subscribe(std::function<void(const SdkInitResult&)> handler) {
    if (!handler) return;
    if (initialised_) handler(SdkInitResult{settings.initSucceeds});
    else subscribers_.push_back(std::move(handler));
}

bool SdkModule::VideoAvailable() const { return settings.video != VideoOutcome::Unavailable && !pendingVideo_; }

bool SdkModule::ShowVideo(std::function<void(bool)> done) {
    if (!VideoAvailable()) return false;
    // Outcome and due time are fixed here, so later changes to the settings affect only the next
    // video.
    pendingOutcome_ = settings.video;
    videoDue_ = Now() + settings.videoDelay;
    // An empty callback still holds the slot until the video ends.
    pendingVideo_ = done ? std::move(done) : [](bool) {};
    return true;
}

double SdkModule::videoRemaining() const { return pendingVideo_ ? std::max(0.0, videoDue_ - Now()) : 0.0; }

void SdkModule::CloseVideoEarly() {
    if (!pendingVideo_) return;
    pendingOutcome_ = VideoOutcome::Closed;
    // Only the due time moves; the callback still comes from Input, not from inside this call.
    videoDue_ = Now();
}

void SdkModule::Input() {
    const double now = Now();
    // With a launch at 5.0 and a delay of 1, this passes on the first frame at or after 5.999999.
    if (!initialised_ && !settings.initNever && now - launch_ >= settings.initDelay - kSlack) FinishInitNow();
    if (pendingVideo_ && now >= videoDue_ - kSlack) {
        auto done = std::move(pendingVideo_);
        // The slot is emptied before the callback runs, so the callback can start another video at
        // once; left full, VideoAvailable would refuse it.
        pendingVideo_ = nullptr;
        done(pendingOutcome_ == VideoOutcome::Watched);
    }
    if (!closing_.empty()) {
        auto closing = std::move(closing_);
        // Taken out first, so a callback that opens the privacy screen again queues for the next
        // Input and does not change the vector being looped over.
        closing_.clear();
        for (auto& c : closing)
            if (c) c();
    }
}

void SdkModule::Record(AnalyticsEntry e) {
    // The line holds only the fields its kind uses: an event has a name, a start has a level, and
    // a finish has a level, completed and score.
    Json line = Json::object();
    line["kind"] = e.kind;
    if (e.kind == "event") {
        line["name"] = e.name;
    } else {
        line["level"] = e.level;
        if (e.kind == "finish") {
            line["completed"] = e.completed;
            line["score"] = e.score;
        }
    }
    Events::Emit("analytics", line);
    if (!analyticsPath_.empty()) {
        if (!analyticsFile_) {
            analyticsFile_ = std::fopen(analyticsPath_.c_str(), "a");
            if (!analyticsFile_) {
                LogError("cannot append to the analytics log " + analyticsPath_);
                // An empty path turns file logging off for the rest of the launch, so the error is
                // logged once rather than for each entry.
                analyticsPath_.clear();
            }
        }
        if (analyticsFile_) {
            // The time goes only into the file; the emitted event carries the line without it.
            Json stamped = Json::object();
            stamped["utc"] = Time::UtcNowMs();
            for (auto it = line.begin(); it != line.end(); ++it) stamped[it.key()] = it.value();
            const std::string text = DumpJson(stamped) + "\n";
            std::fputs(text.c_str(), analyticsFile_);
            std::fflush(analyticsFile_);
        }
    }
    // Must stay last, as it moves from the entry that the code above reads.
    AppendRecent(analytics_, std::move(e));
}

void SdkModule::Call(const std::string& name) {
    AppendRecent(calls_, name);
    Events::Emit("sdk", {{"call", name}});
}

// ---- the game's face of it ----

SdkModule* PublisherSdk::live() {
    Engine* e = Engine::current();
    return e ? e->module<SdkModule>() : nullptr;
}

const std::map<std::string, std::string>* PublisherSdk::RemoteValues() {
    SdkModule* m = live();
    return m ? &m->settings.remote : nullptr;
}

void PublisherSdk::SubscribeInitFinished(std::function<void(const SdkInitResult&)> handler) {
    if (SdkModule* m = live()) m->Subscribe(std::move(handler));
}

bool PublisherSdk::initialised() {
    SdkModule* m = live();
    return m && m->initialised();
}

bool PublisherSdk::IsRewardedVideoAvailable() {
    SdkModule* m = live();
    return m && m->VideoAvailable();
}

bool PublisherSdk::ShowRewardedVideo(std::function<void(bool)> done) {
    SdkModule* m = live();
    return m && m->ShowVideo(std::move(done));
}

void PublisherSdk::GameStarted(const std::string& level) {
    // The values follow the field order of AnalyticsEntry: kind, name, level, completed, score.
    if (SdkModule* m = live()) m->Record({"start", "", level, false, 0.0f});
}

void PublisherSdk::GameFinished(bool completed, float score, const std::string& level) {
    if (SdkModule* m = live()) m->Record({"finish", "", level, completed, score});
}

void PublisherSdk::CustomEvent(const std::string& name) {
    if (SdkModule* m = live()) m->Record({"event", name, "", false, 0.0f});
}

void PublisherSdk::HideCrossPromo() {
    if (SdkModule* m = live()) m->Call("HideCrossPromo");
}

void PublisherSdk::ShowPrivacySettings(std::function<void()> onClose) {
    SdkModule* m = live();
    if (!m) return;
    m->Call("ShowPrivacySettings");
    // The stand-in's screen closes at once; the closing callback comes on the next frame.
    m->closing_.push_back(std::move(onClose));
}

void PublisherSdk::ShowBanner() {
    if (SdkModule* m = live()) m->Call("ShowBanner");
}

void PublisherSdk::HideBanner() {
    if (SdkModule* m = live()) m->Call("HideBanner");
}

}  // namespace pf
