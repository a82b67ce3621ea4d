// Calls back at two points of its object's current animation (normalized times delayTime1 and delayTime2).
// The first callback repeats on every frame past its point until the second one has run.
#pragma once

#include <functional>

#include "platform/animator.h"
#include "platform/handle.h"
#include "platform/object.h"

class AnimationCallBack : public pf::Component {
public:
    float delayTime1 = 0.5f;
    float delayTime2 = 1;

    void SetAniCallBack(std::function<void()> callback1, std::function<void()> callback2);

protected:
    void Start() override;
    void Update() override;

private:
    pf::Handle<pf::Animator> _animator;
    bool IsPlaying = false;
    std::function<void()> action1;
    std::function<void()> action2;
};
