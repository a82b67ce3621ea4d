/*
 * Flies both kinds of shot and delivers their damage by two different routes. The player's bullet
 * waits for a trigger contact and calls ReDamage on the NPC it touched. The NPCs' shot measures
 * its distance to Trget every frame and reports a strike over the bus, where the camera, the HUD
 * and the player's gun pick it up. Both schedule their own destruction in Start, so a miss
 * disappears after kLifetime.
 */
#include "reward_stage/reward_bullets.h"

#include "core/audio_manager.h"
#include "platform/camera.h"
#include "platform/events.h"
#include "platform/physics/collider.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "reward_stage/npc_base.h"
#include "reward_stage/view_event_manage.h"

using pf::Vector3;

PF_COMPONENT(RewardBulletMove) {
    r.Field("Speed", &RewardBulletMove::Speed);
    r.Field("damage", &RewardBulletMove::damage);
    r.Field("headdamage", &RewardBulletMove::headdamage);
    r.Field("DiTx", &RewardBulletMove::DiTx);
    r.Field("TankTx", &RewardBulletMove::TankTx);
    r.Field("NpcTx", &RewardBulletMove::NpcTx);
}

PF_COMPONENT(RewardNpcBulletMove) {
    r.Field("Speed", &RewardNpcBulletMove::Speed);
    r.Field("damage", &RewardNpcBulletMove::damage);
    r.Field("Trget", &RewardNpcBulletMove::Trget);
    r.Field("bulletType", &RewardNpcBulletMove::bulletType);
}

// ---- the player's bullet ----

void RewardBulletMove::Start() { pf::Destroy(gameObject(), kLifetime); }

void RewardBulletMove::Update() {
    // Scaling by the frame time keeps the speed steady: Speed 10 and a 0.02 s frame give a step of
    // 0.2.
    transform()->Translate(Vector3::forward() * (Speed * pf::Time::deltaTime()));
}

void RewardBulletMove::OnTriggerEnter(pf::Collider* other) {
    // Every contact counts, also a second one in the step that destroys the bullet.
    if (!other) return;
    pf::GameObject* hitObj = other->gameObject();
    const Vector3 at = transform()->position();
    // The head shares its tag with the body, so it must be tested first or a head hit would be
    // handled as a body hit. Its NpcBase is looked up among the parents, while a body carries it
    // on the object that was touched.
    if (hitObj->CompareTag("GameController") && hitObj->name == "head") {
        if (NpcBase* npc = hitObj->GetComponentInParent<NpcBase>()) {
            npc->ReDamage(headdamage, at);
            // Hp is read after ReDamage, so a headshot is announced when this hit leaves the NPC
            // at zero or below. Switching the collider off keeps later bullets from scoring on the
            // same head.
            if (npc->Hp <= 0) {
                other->SetEnabled(false);
                const pf::Camera* cam = pf::Camera::main();
                const pf::GameObject* head = npc->BloodHead ? npc->BloodHead.get() : npc->gameObject();
                const Vector3 screen = cam ? cam->WorldToScreenPoint(head->transform()->position()) : Vector3::zero();
                pf::Events::Emit("rewardHeadshot", {{"name", npc->gameObject()->name}});
                if (ViewEventManage* bus = ViewEventManage::Instance()) bus->Distribution("Headshot", screen);
            }
        }
        pf::Destroy(gameObject());
        return;
    }
    if (hitObj->CompareTag("GameController")) {
        NpcBase* npc = hitObj->GetComponent<NpcBase>();
        if (!npc) {
            pf::Destroy(gameObject());
            return;
        }
        npc->ReDamage(damage, at);
        // Impact destroys the bullet itself, hence the returns; a type without a case falls
        // through to the plain destroy below.
        switch (npc->npcType) {
            case NpcBase::NpcType::MiniArms:
            case NpcBase::NpcType::Boss: Impact(NpcTx, "npc"); return;
            case NpcBase::NpcType::Tank: Impact(TankTx, "tank"); return;
        }
        pf::Destroy(gameObject());
        return;
    }
    // Whatever lacks the NPC tag is treated as ground.
    Impact(DiTx, "di");
}

// Ends the bullet in every case. A null effect skips just the visual: the sound and the destroy
// still follow.
void RewardBulletMove::Impact(const pf::Template* effect, const char* sound) {
    if (effect) {
        // Every effect takes the ground effect's rotation.
        const pf::Quaternion rot = DiTx && DiTx->prototype() ? DiTx->prototype()->transform()->rotation()
                                                             : pf::Quaternion::identity();
        if (pf::GameObject* fx = pf::Instantiate(effect, transform()->position(), rot)) pf::Destroy(fx, 2.0f);
    }
    if (AudioManager* audio = AudioManager::instance()) audio->AudioPlayByRes(sound);
    pf::Destroy(gameObject());
}

// ---- the NPCs' shot ----

void RewardNpcBulletMove::Start() { pf::Destroy(gameObject(), kLifetime); }

void RewardNpcBulletMove::Update() {
    transform()->Translate(Vector3::forward() * (Speed * pf::Time::deltaTime()));
    const pf::GameObject* target = Trget.get();
    // Without a target the shot flies on until its lifetime ends. The distance is checked after
    // the move, and exactly kReach is not yet a strike.
    if (!target || Vector3::Distance(transform()->position(), target->transform()->position()) >= kReach) return;
    ViewEventManage* bus = ViewEventManage::Instance();
    const bool cannon = bulletType == BulletType::Cannon;
    if (bus) {
        if (cannon) bus->Distribution("BeginShake");
        // The number is the child index that RewarView::ShowHit plays; a bullet sends 0 and leaves
        // the camera unshaken.
        bus->Distribution("ShowHit", cannon ? 1 : 0);
        bus->Distribution("PlayerReDamage", damage);
    }
    Trget = nullptr;  // struck: it waits for its end-of-frame destroy without striking again
    pf::Destroy(gameObject());
}
