#include "battle/anim_play.h"

#include "core/animator_manager.h"

void PlayAnimState(pf::Animator* animator, const std::string& state, std::function<void()> done, float factor) {
    if (!animator || !animator->alive()) return;
    if (AnimatorManager* m = AnimatorManager::Instance()) {
        m->PlayAnimation(animator, state, std::move(done), factor, 1, 1);
        return;
    }
    animator->Play(state);
    if (done) done();
}
