/*
 * Polls the animator each frame and fires two callbacks by normalized time. SetAniCallBack arms
 * the watch, and Update disarms it once delayTime2 is reached.
 */
#include "core/animation_call_back.h"

#include "platform/log.h"
#include "platform/registry.h"

PF_COMPONENT(AnimationCallBack) {
    r.Field("delayTime1", &AnimationCallBack::delayTime1);
    r.Field("delayTime2", &AnimationCallBack::delayTime2);
}

void AnimationCallBack::SetAniCallBack(std::function<void()> callback1, std::function<void()> callback2) {
    action1 = std::move(callback1);
    action2 = std::move(callback2);
    IsPlaying = true;
}

void AnimationCallBack::Start() { _animator = GetComponent<pf::Animator>(); }

void AnimationCallBack::Update() {
    pf::Animator* animator = _animator.get();
    if (!animator || !IsPlaying) return;
    const float t = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    // Both tests run in one frame: with 0.5 and 1, a jump from 0.4 to 1.1 calls action1, then
    // action2.
    if (t >= delayTime1) {
        pf::Log("_animator ====== Progess==========");
        if (action1) action1();
    }
    if (t >= delayTime2) {
        pf::Log("_animator ====== Complete==========");
        IsPlaying = false;
        if (action2) action2();
    }
}
