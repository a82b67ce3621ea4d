#include "battle/anim_play.h"

#include "core/animator_manager.h"

void PlayAnimState(pf::Animator* animator, const std::string& state, std::function<void()> done, float factor) {
    // Nothing to play: what waits for the clip (a crew's shot, a death) goes on at once, never lost.
    if (!animator || !animator->alive()) {
        if (done) done();
        return;
    }
    if (AnimatorManager* m = AnimatorManager::Instance()) {
        m->PlayAnimation(animator, state, std::move(done), factor, 1, 1);
        return;
    }
    animator->Play(state);
    if (done) done();
}
