// Plays an animator state and calls back after the state's length (times a factor), from a waiting task
// owned by this component: the callback dies with the scene, so it should hold handles to what it touches.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/handle.h"
#include "platform/object.h"

class AnimatorManager : public pf::Component {
public:
    // The scene's AnimatorManager (the last one created); none once it is destroyed.
    static AnimatorManager* Instance() { return instance_.get(); }

    pf::Handle<pf::Animator> animator_;

    // Plays the state from its start; aniCallBack runs after its length x DelayTime of game time.
    // aniSpeed and DelayTime2 are accepted and unused. No animator: no callback.
    void PlayAnimation(pf::Animator* animator, const std::string& aniName, std::function<void()> aniCallBack = nullptr,
                       float DelayTime = 1, float aniSpeed = 1, float DelayTime2 = 1);
    // The same with a cross-fade of transitionTime seconds.
    void PlayAnimation(pf::Animator* animator, const std::string& aniName, float transitionTime,
                       std::function<void()> aniCallBack, float DelayTime = 1, float aniSpeed = 1,
                       float DelayTime2 = 1);
    // Only the wait and the callback, for the state already playing.
    void AniPlayCallBack(pf::Animator* animator, std::function<void()> aniCallBack, float DelayTime,
                         float DelayTime2);
    // The clip names of the animator's states, in order; empty without an animator.
    static std::vector<std::string> GetAnimatonClipArray(const pf::Animator* animator);

protected:
    void Awake() override { instance_ = this; }

private:
    static inline pf::Handle<AnimatorManager> instance_;
};
