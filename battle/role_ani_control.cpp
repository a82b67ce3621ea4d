#include "battle/role_ani_control.h"

#include <algorithm>

#include "platform/registry.h"

PF_COMPONENT(RoleAniControl) {
    r.Field("animNames", &RoleAniControl::animNames);
    r.Field("AniNameIdle", &RoleAniControl::AniNameIdle);
    r.Field("AniNameShoot", &RoleAniControl::AniNameShoot);
    r.Field("Bullet", &RoleAniControl::Bullet);
    r.Field("RoleDelayTime", &RoleAniControl::RoleDelayTime);
}

void RoleAniControl::PlayAnimation(const std::string& _name, const std::string&, std::function<void()> action) {
    // A crew without the clip does not delay the shot; the animator service adds the clip's timing.
    if (animNames.empty() || std::find(animNames.begin(), animNames.end(), _name) == animNames.end()) {
        if (action) action();
        return;
    }
    if (action) action();
}
