/*
 * Runs a crew's firing state and a callback that lets the weapon go on, then brings the crew and
 * its bullet back to their idle states.
 */
#include "battle/weapon/role_ani_control.h"

#include <algorithm>

#include "battle/anim_play.h"
#include "core/animator_manager.h"
#include "platform/registry.h"

PF_COMPONENT(RoleAniControl) {
    r.Field("animNames", &RoleAniControl::animNames);
    r.Field("AniNameIdle", &RoleAniControl::AniNameIdle);
    r.Field("AniNameShoot", &RoleAniControl::AniNameShoot);
    r.Field("Bullet", &RoleAniControl::Bullet);
    r.Field("AniNameIdle_Bullet", &RoleAniControl::AniNameIdle_Bullet);
    r.Field("AniNameShoot_Bullet", &RoleAniControl::AniNameShoot_Bullet);
    r.Field("RoleDelayTime", &RoleAniControl::RoleDelayTime);
}

void RoleAniControl::Start() {
    animator = GetComponent<pf::Animator>();
    if (pf::Animator* a = animator.get()) animNames = AnimatorManager::GetAnimatonClipArray(a);
    if (pf::Transform* b = Bullet.get()) BulletAnimator = b->gameObject()->GetComponent<pf::Animator>();
}

// action runs inside this call when the clip is not in animNames, and otherwise from the callback
// given to PlayAnimState with RoleDelayTime, so a caller must be ready for both.
void RoleAniControl::PlayAnimation(const std::string& _name, const std::string& _bulletName, std::function<void()> action) {
    // A crew without the clip does not delay the shot.
    if (animNames.empty() || std::find(animNames.begin(), animNames.end(), _name) == animNames.end()) {
        if (action) action();
        return;
    }
    // The callbacks hold a handle because this component may be gone when they run; action is
    // copied in, so the shot can go on without it.
    pf::Handle<RoleAniControl> self(this);
    PlayAnimState(animator.get(), _name, [self, action] {
        if (action) action();
        if (RoleAniControl* r = self.get())
            r->StartDelay(1.0f, [self] {
                if (RoleAniControl* c = self.get()) PlayAnimState(c->animator.get(), c->AniNameIdle);
            });
    }, RoleDelayTime);
    // The bullet's state runs beside the crew's and has no part in calling action.
    if (pf::Animator* b = BulletAnimator.get()) {
        PlayAnimState(b, _bulletName, [self] {
            if (RoleAniControl* r = self.get()) PlayAnimState(r->BulletAnimator.get(), r->AniNameIdle_Bullet);
        }, 1.0f);
    }
}
