/*
 * Starts an animator state and schedules a callback from the length of that state. Both
 * PlayAnimation overloads start the state first and then hand over to AniPlayCallBack, which reads
 * the length of whatever layer 0 is playing; the reverse order would measure the previous state.
 */
#include "core/animator_manager.h"

#include "core/static_utils.h"
#include "platform/registry.h"

PF_COMPONENT(AnimatorManager) { r.Field("animator_", &AnimatorManager::animator_); }

void AnimatorManager::PlayAnimation(pf::Animator* animator, const std::string& aniName,
                                    std::function<void()> aniCallBack, float DelayTime, float, float DelayTime2) {
    if (!animator || !animator->alive()) return;
    animator->Play(aniName, 0, 0.0f);
    AniPlayCallBack(animator, std::move(aniCallBack), DelayTime, DelayTime2);
}

void AnimatorManager::PlayAnimation(pf::Animator* animator, const std::string& aniName, float transitionTime,
                                    std::function<void()> aniCallBack, float DelayTime, float, float DelayTime2) {
    // A null or destroyed animator ends the request here, and the callback is dropped rather than
    // run at once.
    if (!animator || !animator->alive()) return;
    animator->CrossFade(aniName, transitionTime, 0, 0.0f);
    AniPlayCallBack(animator, std::move(aniCallBack), DelayTime, DelayTime2);
}

void AnimatorManager::AniPlayCallBack(pf::Animator* animator, std::function<void()> aniCallBack, float DelayTime,
                                      float) {
    if (!animator || !animator->alive()) return;
    // Read now, in the frame of the play request: the state switched at once.
    const float length = animator->GetCurrentAnimatorStateInfo(0).length;
    // A 2 second state with DelayTime 0.5 waits 1 second. A cross-fade's transitionTime is not
    // added to the wait.
    StaticUtils::DelayToDo(this, length * DelayTime, [cb = std::move(aniCallBack)] {
        if (cb) cb();
    });
}

std::vector<std::string> AnimatorManager::GetAnimatonClipArray(const pf::Animator* animator) {
    if (!animator || !animator->alive()) return {};
    return animator->clipNames();
}
