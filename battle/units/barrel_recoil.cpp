/*
 * Watches the parent's animator for a fresh start of the chosen state, arms one kick, and releases
 * it when the state's normalized time reaches kickAt. A timer then eases the barrel home. The
 * offset is taken from the rest position stored in Start, so kicks do not add up.
 */
#include "battle/units/barrel_recoil.h"

#include <algorithm>

#include "battle/units/base_unit.h"
#include "platform/registry.h"
#include "platform/time.h"

using namespace pf;

PF_COMPONENT(BarrelRecoil) {
    r.Field("distance", &BarrelRecoil::distance);
    r.Field("returnTime", &BarrelRecoil::returnTime);
    r.Field("state", &BarrelRecoil::state);
    r.Field("atShot", &BarrelRecoil::atShot);
}

void BarrelRecoil::Start() {
    home_ = transform()->localPosition();
    animator_ = Handle<Animator>(GetComponentInParent<Animator>());
    unit_ = Handle<BaseUnit>(GetComponentInParent<BaseUnit>());
}

void BarrelRecoil::Update() {
    Animator* a = animator_.get();
    if (!a) return;
    const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo();
    // a fresh attack: the state was entered, or replayed from its start
    const bool started = info.IsName(state) && (lastState_ != state || info.normalizedTime < lastTime_);
    lastState_ = info.name;
    lastTime_ = info.normalizedTime;
    if (started) armed_ = true;
    // Leaving the state before the kick cancels it.
    if (!info.IsName(state)) armed_ = false;
    const BaseUnit* u = unit_.get();
    const float kickAt = atShot && u ? u->DelayTimeAttack : 0.0f;
    if (armed_ && info.normalizedTime >= kickAt) {
        armed_ = false;
        left_ = returnTime;
    }
    if (left_ <= 0.0f) return;
    left_ = std::max(0.0f, left_ - Time::deltaTime());
    // Squaring k makes the return fast at first and slow at the end: at half time, a distance of
    // 0.04 leaves 0.01.
    const float k = returnTime > 0.0f ? left_ / returnTime : 0.0f;
    const Vector3 axis = transform()->localRotation() * Vector3{0, 1, 0};  // the barrel points along its y
    transform()->SetLocalPosition(home_ - axis * (distance * k * k));
}
