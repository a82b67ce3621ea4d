/*
 * Draws toast messages and a modal advert panel over the game, and decides whether a pointer event
 * goes to the panel or to the game. Draw leaves behind advertShown_ and close_, which TakesPointer
 * reads, so events are judged by what was last on the screen. A press the game already holds stays
 * with it even if the panel opens meanwhile.
 */
#include "platform/window/overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/android/android.h"
#include "platform/numtext.h"
#include "platform/sdk/publisher_sdk.h"
#include "platform/sdk/sdk_module.h"
#include "platform/window/renderer.h"

namespace pf {
namespace {
constexpr double kToastSeconds = 2.5;
}

void WindowOverlay::Draw(Renderer& r, int width, int height, double realNow) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // 1 on a 540 x 960 screen, 2 on 1080 x 1920; the smaller ratio wins, so sizes fit other shapes
    // too.
    const float unit = std::min(w / 540.0f, h / 960.0f);

    const std::vector<std::string> toasts = AndroidStandIn::toasts();
    if (toasts.size() < toastsSeen_) toastsSeen_ = 0;  // a new run started afresh
    if (toasts.size() > toastsSeen_) {
        // Several new toasts since the last draw count as seen together; only the newest is shown.
        toastsSeen_ = toasts.size();
        toast_ = toasts.back();
        toastUntil_ = realNow + kToastSeconds;
    }
    if (!toast_.empty() && realNow < toastUntil_) {
        // Full strength until the last 0.4 s; with 0.2 s left fade is 0.5.
        const float fade = static_cast<float>(std::min(1.0, (toastUntil_ - realNow) / 0.4));
        const Rect box{w * 0.12f, h * 0.12f, w * 0.76f, 56.0f * unit};
        r.FillRoundRect(box, 20.0f * unit, {0.1f, 0.1f, 0.1f, 0.85f * fade});
        r.DrawText(toast_, static_cast<int>(20 * unit), {1, 1, 1, fade}, {box.x + 12 * unit, box.y, box.width - 24 * unit, box.height},
                   TextCache::Align::Center);
    }

    SdkModule* sdk = PublisherSdk::live();
    advertShown_ = sdk && sdk->videoPending();
    if (!advertShown_) {
        // Forgets a half-made press, so that it cannot carry over to a later advert.
        pressedClose_ = false;
        return;
    }
    r.FillRect({0, 0, w, h}, {0.02f, 0.02f, 0.05f, 0.92f});
    const Rect panel{w * 0.08f, h * 0.3f, w * 0.84f, h * 0.4f};
    r.FillRoundRect(panel, 18 * unit, {0.16f, 0.2f, 0.3f, 1});
    r.FillRoundRect({panel.x + 16 * unit, panel.y + panel.height * 0.35f, panel.width - 32 * unit, panel.height * 0.4f},
                    12 * unit, {0.3f, 0.45f, 0.65f, 1});
    r.DrawText("ADVERT", static_cast<int>(34 * unit), {1, 0.85f, 0.3f, 1},
               {panel.x, panel.y + panel.height * 0.78f, panel.width, panel.height * 0.18f}, TextCache::Align::Center, true);
    r.DrawText("A short video plays here", static_cast<int>(20 * unit), {1, 1, 1, 1},
               {panel.x, panel.y + panel.height * 0.45f, panel.width, panel.height * 0.2f}, TextCache::Align::Center);
    // Rounded up: 2.1 s left reads 3, and 0 shows only once the time has run out.
    const int left = static_cast<int>(std::ceil(sdk->videoRemaining()));
    r.DrawText("Reward in " + NumText(static_cast<float>(left)) + " s", static_cast<int>(22 * unit), {0.85f, 0.95f, 1, 1},
               {panel.x, panel.y + panel.height * 0.08f, panel.width, panel.height * 0.2f}, TextCache::Align::Center);
    // The close button at the panel's top-right corner.
    const float s = 56 * unit;
    close_ = {panel.x + panel.width - s * 0.75f, panel.y + panel.height - s * 0.25f, s, s};
    r.FillRoundRect(close_, s * 0.5f, pressedClose_ ? Color{0.7f, 0.2f, 0.2f, 1} : Color{0.9f, 0.3f, 0.3f, 1});
    r.DrawText("X", static_cast<int>(30 * unit), {1, 1, 1, 1}, close_, TextCache::Align::Center, true);
}

bool WindowOverlay::TakesPointer(Input::PointerEvent::Kind kind, Vector2 at) {
    using K = Input::PointerEvent::Kind;
    if (gameHasPress_) {
        if (kind == K::Up) gameHasPress_ = false;
        return false;
    }
    if (!advertShown_) {
        if (kind == K::Down) gameHasPress_ = true;
        return false;
    }
    if (kind == K::Down) pressedClose_ = close_.Contains(at);
    if (kind == K::Up) {
        // Closing takes both a press and a release inside the button; sliding off before lifting
        // cancels it.
        if (pressedClose_ && close_.Contains(at))
            if (SdkModule* sdk = PublisherSdk::live()) sdk->CloseVideoEarly();
        pressedClose_ = false;
    }
    // Any event that gets this far is swallowed, moves and presses beside the button included.
    return true;
}

}  // namespace pf
