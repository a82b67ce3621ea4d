/*
 * Passes advert requests on to the publisher's SDK and turns a video's result into one "video"
 * event followed by the caller's callback. ShowVideo first shows the A-B version as a toast, then
 * asks for availability, then starts the video. The remaining calls forward directly and keep no
 * state here.
 */
#include "core/krelmo_ad_manager.h"

#include <memory>

#include "core/constant.h"
#include "platform/android/android.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/sdk/publisher_sdk.h"

namespace {
std::unique_ptr<KrelmoAdManager>& Slot() {
    static std::unique_ptr<KrelmoAdManager> instance;
    return instance;
}
}  // namespace

KrelmoAdManager& KrelmoAdManager::instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new KrelmoAdManager());
    return *slot;
}

// Destroys the object, so a reference taken earlier dangles; the next instance() builds a new one.
void KrelmoAdManager::ResetForTests() { Slot().reset(); }

void KrelmoAdManager::ShowVideo(std::function<void(bool)> RewardedCallback, std::function<void()> FailCallback) {
    ShowTip(Constant::Instance().ABVersion);
    // Shared by both failure paths below, so each emits "unavailable" before the caller hears of
    // it. An empty callback is skipped, but the event still goes out.
    auto fail = [FailCallback = std::move(FailCallback)] {
        pf::Events::Emit("video", {{"outcome", "unavailable"}});
        if (FailCallback) FailCallback();
    };
    if (!pf::PublisherSdk::IsRewardedVideoAvailable()) {
        fail();
        return;
    }
    const bool shown = pf::PublisherSdk::ShowRewardedVideo([RewardedCallback](bool watched) {
        pf::Events::Emit("video", {{"outcome", watched ? "watched" : "closed"}});
        if (RewardedCallback) RewardedCallback(watched);
    });
    // A show that fails after "available" still reports its one outcome.
    if (!shown) fail();
}

void KrelmoAdManager::ShowCrossPromo() {
    // Prepared as the SDK would want them, and handed to nobody.
    auto shown = [](const std::string& assetId) { pf::Log("assetModel ===========" + assetId); };
    auto failed = [](const std::string& kind) { pf::Log("type ===========" + kind); };
    (void)shown;
    (void)failed;
}

void KrelmoAdManager::ShowGDPRSettings() {
    pf::PublisherSdk::HideCrossPromo();
    pf::PublisherSdk::ShowPrivacySettings([] {});
}

void KrelmoAdManager::ShowTip(const std::string& abTest) {
    // Without the Java class the toast is silently left out, and ShowVideo carries on.
    if (auto tool = pf::AndroidJavaClass::Find("com.tools.common.VibratorTool")) tool->CallStatic("AndroidTip", abTest);
}

void KrelmoAdManager::ShowBanner() { pf::PublisherSdk::ShowBanner(); }
void KrelmoAdManager::HideBanner() { pf::PublisherSdk::HideBanner(); }
