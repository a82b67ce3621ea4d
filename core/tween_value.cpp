/*
 * Drives a callback from a component that counts its own time down and destroys itself at the end.
 * The static forms add the component and pass on to the member Tween, which stores the callback
 * and restarts the countdown. Update works off the delay first, then the duration.
 */
#include "core/tween_value.h"

#include <algorithm>

#include "platform/registry.h"
#include "platform/time.h"

PF_COMPONENT(TweenValue) {
    r.Field("delay", &TweenValue::delay);
    r.Field("time", &TweenValue::time);
}

TweenValue* TweenValue::Tween(pf::GameObject* game, float time, std::function<void(float)> updateValue,
                              float delay) {
    if (!game || !game->alive()) return nullptr;
    auto* t = game->AddComponent<TweenValue>();
    t->Tween(time, std::move(updateValue), delay);
    return t;
}

TweenValue* TweenValue::StopTween(pf::GameObject* game, float time, std::function<void(float)> updateValue,
                                  float delay) {
    TweenValue* t = Tween(game, time, std::move(updateValue), delay);
    // Set after the call because the set-up clears this flag.
    if (t) t->isstop = true;
    return t;
}

void TweenValue::Tween(float time_, std::function<void(float)> updateValue, float delay_) {
    UpdateValue = std::move(updateValue);
    time = time_;
    _time = time_;
    delay = delay_;
    isstop = false;
}

void TweenValue::Update() {
    const float dt = isstop ? pf::Time::unscaledDeltaTime() : pf::Time::deltaTime();
    if (delay > 0) {
        // The frame that ends the delay does not carry its surplus into the tween.
        delay -= dt;
        return;
    }
    time -= dt;
    if (UpdateValue) {
        // A tween without duration has nothing to divide by: it has simply finished.
        float progress = 1;
        if (_time > 0) {
            // The share still left: with 0.5 of 2 seconds to go it is 0.25, so progress is 0.75.
            const float r = time / _time;
            progress = r < 0 ? 1 : 1 - std::min(r, 1.0f);
        }
        // A copy: the callback may set up this tween anew.
        auto update = UpdateValue;
        update(progress);
    }
    // Checked after the callback, so a tween set up anew there with a positive time lives on.
    if (time <= 0) {
        UpdateValue = nullptr;
        pf::Destroy(this);
    }
}
