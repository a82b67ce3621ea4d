/*
 * Runs a mine that can end in two ways. Contact lights a fuse that Update burns down to a blast,
 * while MakeDamage can kill the mine first, which stops the fuse because Update returns once
 * isDeath is set. A killed mine may still blow up by its own separate settings, after
 * DelayBoomTime.
 */
#include "battle/units/mine_ctr.h"

#include "battle/camera/camera_control.h"
#include "battle/hud/game_view_ui.h"
#include "battle/hud/hp_ui.h"
#include "battle/level_manager.h"
#include "battle/view_manager.h"
#include "core/constant.h"
#include "platform/events.h"
#include "platform/registry.h"
#include "platform/time.h"

using pf::GameObject;
using pf::Vector3;

PF_COMPONENT(MineCtr) {
    BaseUnitFields(r);
    r.Field("BoomEffect", &MineCtr::BoomEffect);
    r.Field("SelfBoomEffext", &MineCtr::SelfBoomEffext);
    r.Field("startTime", &MineCtr::startTime);
}

void MineCtr::Start() { isDeath = false; }

// Any contact lights the fuse, in every game state; it burns only during play.
void MineCtr::OnTriggerEnter(pf::Collider* other) {
    (void)other;
    // Reports the lighting once, though further contacts may follow while the fuse burns.
    if (!isStartBoom && curTime == 0) pf::Events::Emit("mine", {{"name", gameObject()->name}, {"state", "lit"}});
    isStartBoom = true;
}

void MineCtr::Update() {
    if (Constant::Instance().GameState != _GameState::Game || isDeath) return;
    if (campType == CampType::Enemy && enemyCampType == EnemyCampType::Enemy && !arrowMade_) {
        // Set before the HUD is looked up, so the arrow is tried a single time even if there is no
        // HUD yet.
        arrowMade_ = true;
        ViewManager* vm = ViewManager::instance.get();
        if (GameViewUI* hud = vm ? vm->gameViewUI.get() : nullptr) {
            ArrowImg = hud->CreateArrowUI(transform());
            if (Arrow* a = ArrowImg ? ArrowImg->GetComponent<Arrow>() : nullptr) {
                CameraControl* cam = CameraControl::intance.get();
                a->SetTarget(cam ? cam->transform() : nullptr, transform());
            }
        }
    }
    if (!isStartBoom) return;
    curTime += pf::Time::deltaTime();
    // The blast comes in the first frame past startTime: with 1 s and frames of 0.3 s, that is the
    // fourth, at 1.2 s.
    if (curTime <= startTime) return;
    isStartBoom = false;
    const Vector3 at = transform()->position();
    pf::Events::Emit("mine", {{"name", gameObject()->name}, {"state", "blast"}});
    // The effect is optional; the damage below is dealt without it too.
    if (BoomEffect) pf::Instantiate(BoomEffect, at, pf::Quaternion::identity());
    if (LevelManager* lm = LevelManager::Instance.get()) lm->BoomCheckUnit(at, AttackRange, Damage, SelfBoom_IsOnlyRoleUnit);
    // Ends the updates, so the fuse does not run again.
    SetEnabled(false);
}

void MineCtr::MakeDamage(float damage, Vector3 pos, Vector3 targetpos, bool isWeapon) {
    (void)pos, (void)targetpos, (void)isWeapon;
    if (isDeath) return;
    // Damage counts in full, with no weapon clamp and no regard to where it came from.
    Hp -= damage;
    if (Hp > 0) return;
    Hp = 0;
    isDeath = true;
    if (LevelManager* lm = LevelManager::Instance.get()) lm->ClearListControl(this, campType, enemyCampType);
    pf::Handle<MineCtr> self(this);
    // This blast uses SelfBoomRange and SelfBoomDamage, while the fuse's uses AttackRange and
    // Damage.
    if (isSelfBoom) {
        StartDelay(DelayBoomTime, [self] {
            MineCtr* m = self.get();
            if (!m) return;
            const Vector3 at = m->transform()->position();
            if (m->SelfBoomEffext) pf::Instantiate(m->SelfBoomEffext, at, pf::Quaternion::identity());
            if (LevelManager* lm = LevelManager::Instance.get())
                lm->BoomCheckUnit(at, m->SelfBoomRange, m->SelfBoomDamage, m->SelfBoom_IsOnlyRoleUnit);
        });
    }
    // Clean-up waits for the same delay whether or not the mine blows up, so the arrow stays until
    // then.
    StartDelay(DelayBoomTime, [self] {
        MineCtr* m = self.get();
        if (!m) return;
        m->SetEnabled(false);
        if (GameObject* a = m->ArrowImg.get()) pf::Destroy(a);
    });
}

void MineCtr::SetHpUIShow(bool type) {
    if (GameObject* a = ArrowImg.get()) a->SetActive(type);
}
