/*
 * Each frame turns the direction to the target into a yaw in the parent's space and moves yaw_
 * toward it by at most turnSpeed times the frame time. Start keeps the initial rotation in home_,
 * and each yaw is applied on top of it.
 */
#include "battle/units/turret_aim.h"

#include <cmath>

#include "battle/units/enemy_control.h"
#include "platform/registry.h"
#include "platform/time.h"

using namespace pf;

PF_COMPONENT(TurretAim) {
    r.Field("turnSpeed", &TurretAim::turnSpeed);
}

void TurretAim::Start() {
    unit_ = Handle<EnemyControl>(GetComponentInParent<EnemyControl>());
    home_ = transform()->localRotation();
}

void TurretAim::Update() {
    const EnemyControl* u = unit_.get();
    if (!u || u->isDeath) return;  // a wreck keeps its last bearing
    float want = 0.0f;
    if (const GameObject* t = u->attackTarget()) {
        const Transform* parent = transform()->parent();
        Vector3 d = t->transform()->position() - transform()->position();
        if (parent) d = parent->InverseTransformDirection(d);
        // A target almost straight above or below has no usable heading, so want stays 0, the
        // front.
        if (d.x * d.x + d.z * d.z > 1e-6f) want = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
    }
    // DeltaAngle takes the short way round: from 170 to -170 it gives 20, not -340.
    const float next = yaw_ + Mathf::Clamp(Mathf::DeltaAngle(yaw_, want), -turnSpeed * Time::deltaTime(),
                                           turnSpeed * Time::deltaTime());
    if (next == yaw_) return;
    yaw_ = Mathf::DeltaAngle(0.0f, next);
    transform()->SetLocalRotation(home_ * Quaternion::Euler(0, yaw_, 0));
}
