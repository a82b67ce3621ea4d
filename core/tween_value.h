// Feeds a progress from 0 to 1 to a callback over a duration, after an optional delay, then removes itself.
// Scaled game time by default; the "stop" form runs on real time, so it moves while the game is paused.
#pragma once

#include <functional>

#include "platform/object.h"

class TweenValue : public pf::Component {
public:
    float delay = 0;
    float time = 1;
    std::function<void(float)> UpdateValue;

    // Each call adds another component: two tweens on one object run side by side.
    static TweenValue* Tween(pf::GameObject* game, float time, std::function<void(float)> updateValue,
                             float delay = 0);
    static TweenValue* StopTween(pf::GameObject* game, float time, std::function<void(float)> updateValue,
                                 float delay = 0);
    void Tween(float time, std::function<void(float)> updateValue, float delay = 0);

protected:
    void Update() override;

private:
    float _time = 1;
    bool isstop = false;
};
