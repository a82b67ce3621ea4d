/*
 * Runs an enemy from its spawn to its removal. Begin must be called first: it finds the agent and
 * animator and sends the NPC to a waypoint. From then on Update calls Move, which turns the walk
 * towards the player's body, and OnUpdate, where soldiers and tanks stop in range and fire on a
 * timer. ReDamage lowers Hp and, at zero, calls Death once. Hp at zero is the shared sign of death
 * that Move, OnUpdate and ReDamage check before doing anything.
 */
#include "reward_stage/npc_base.h"

#include <cmath>

#include "battle/camera/grey_filters.h"
#include "battle/units/ragdoll_ctr.h"
#include "core/static_utils.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/events.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "reward_stage/reward_bullets.h"
#include "reward_stage/reward_weapon.h"
#include "reward_stage/view_event_manage.h"

using pf::Vector3;

namespace {
// The common fields are listed once here and entered in the table of each kind that calls this.
template <class T>
void NpcFields(pf::FieldTable<T>& r) {
    r.Field("Hp", &T::Hp);
    r.Field("BloodHead", &T::BloodHead);
    r.Field("npcType", &T::npcType);
    r.Field("Damage", &T::Damage);
    r.Field("ProhibitAttack", &T::ProhibitAttack);
}
template <class T>
void EnemyFields(pf::FieldTable<T>& r) {
    NpcFields(r);
    r.Field("AttackDistance", &T::AttackDistance);
    r.Field("AttackTime", &T::AttackTime);
    r.Field("bullet", &T::bullet);
    r.Field("ShootNode", &T::ShootNode);
}
}  // namespace

PF_COMPONENT(NpcBase) { NpcFields(r); }
PF_COMPONENT(EnemyNpc) { EnemyFields(r); }
PF_COMPONENT(TankNpc) {
    EnemyFields(r);
    r.Field("defaultmodel", &TankNpc::defaultmodel);
    r.Field("deathmodel", &TankNpc::deathmodel);
}
PF_COMPONENT(BigMove) {}

namespace {
const float kGreyFlashTime = 0.2f;
}

const char* NpcBase::KindName(NpcType t) {
    switch (t) {
        case NpcType::MiniArms: return "MiniArms";
        case NpcType::Boss: return "Boss";
        case NpcType::Tank: return "Tank";
    }
    return "?";
}

pf::GameObject* NpcBase::Body() const { return RewardWeapon::Body_.get(); }

void NpcBase::Start() {
    // Gathered once, so filters added to the children later do not flash.
    for (ObjFilterGray* g : gameObject()->GetComponentsInChildren<ObjFilterGray>()) objFilterGrays.emplace_back(g);
}

void NpcBase::Update() {
    // Comes first, so an NPC reaching its waypoint has its new destination before OnUpdate checks
    // the range.
    Move();
    OnUpdate();
}

void NpcBase::Begin(pf::GameObject* target) {
    agent = GetComponent<pf::NavMeshAgent>();
    trget = target;
    if (pf::NavMeshAgent* a = agent.get(); a && target) a->SetDestination(target->transform()->position());
    animator = GetComponentInChildren<pf::Animator>();
}

void NpcBase::Move() {
    pf::GameObject* t = trget.get();
    if (Hp <= 0 || !t) return;
    // Near enough counts as arrival, since an agent seldom stops on the exact point.
    if (Vector3::Distance(transform()->position(), t->transform()->position()) >= 0.2f) return;
    // Clearing the waypoint makes the switch happen once. The body's position is read at that
    // moment, and the destination does not follow it afterwards.
    trget = nullptr;
    pf::GameObject* body = Body();
    if (pf::NavMeshAgent* a = agent.get(); a && body) a->SetDestination(body->transform()->position());
}

void NpcBase::ReDamage(float damage, Vector3 pos) {
    // Further hits on a dead NPC end here, so its death event, push and timers are not repeated.
    if (Hp <= 0) return;
    Hp -= damage;
    if (Hp > 0) {
        for (const auto& h : objFilterGrays)
            if (ObjFilterGray* g = h.get())
                g->Tween(kGreyFlashTime, 1, 3, [h] {
                    // The callback holds a handle and looks it up again, because the filter may be
                    // gone by the time it runs.
                    if (ObjFilterGray* g2 = h.get()) g2->SetColor();
                });
        if (ViewEventManage* bus = ViewEventManage::Instance()) bus->Distribution("RewardAddHit");
        return;
    }
    // A hit of 80 on 50 Hp would leave -30; zero keeps the health bar's fraction from going
    // negative.
    Hp = 0;
    if (RagdollCtr* ragdoll = GetComponentInChildren<RagdollCtr>()) {
        Vector3 dir = transform()->position() - pos;
        // A hit at the NPC's own position gives no direction to normalize, so the ragdoll gets no
        // push.
        dir = dir.magnitude() < 1e-5f ? Vector3::zero() : dir.normalized();
        // Thrown away from the hit and never into the ground; the push keeps its length.
        dir.y = std::fabs(dir.y);
        // A direction of (0.6, -0.8, 0) has become (0.6, 0.8, 0) and pushes with (60, 80, 0).
        ragdoll->Death(dir * 100.0f);
    }
    pf::Events::Emit("rewardNpcDeath", {{"name", gameObject()->name}, {"kind", KindName(npcType)}});
    Death();
    IsAttack = false;
    for (const auto& h : objFilterGrays) {
        ObjFilterGray* g = h.get();
        if (!g) continue;
        g->Clear();
        StaticUtils::DelayToDo(this, 0.1f, [h] {
            if (ObjFilterGray* g2 = h.get()) g2->Tween(kGreyFlashTime, 1, 0);
        });
    }
}

void NpcBase::Death() {
    if (pf::Collider* c = GetComponent<pf::Collider>()) c->SetEnabled(false);
    if (pf::NavMeshAgent* a = agent.get(); a && a->enabled()) a->SetIsStopped(true);
    // The health bar stays, empty, for one second. Its release must come before the object is
    // destroyed, since BloodStripView finds the bar by comparing live NPCs.
    StaticUtils::DelayToDo(this, 1.0f, [self = pf::Handle<NpcBase>(this)] {
        if (ViewEventManage* bus = ViewEventManage::Instance(); bus && self) bus->Distribution("BloodStripReMove", self);
    });
    pf::Destroy(gameObject(), 5.0f);
}

// ---- soldiers ----

EnemyNpc::EnemyNpc() {
    Hp = 1000;
    Damage = 10;
}

void EnemyNpc::Begin(pf::GameObject* target) {
    // Has to run first: it finds the animator used below. TankNpc calls the NpcBase version
    // directly and so starts without the running clip.
    NpcBase::Begin(target);
    if (pf::Animator* a = animator.get()) a->CrossFade("RunForward", 0);
}

void EnemyNpc::OnUpdate() {
    if (Hp <= 0) return;
    pf::NavMeshAgent* a = agent.get();
    pf::GameObject* body = Body();
    // Stopping the agent makes this condition false from then on, so the NPC halts once and does
    // not walk again if the body moves away.
    if (a && a->enabled() && !a->isStopped() && body) {
        const Vector3 b = body->transform()->position();
        if (Vector3::Distance(transform()->position(), b) < AttackDistance) {
            a->SetIsStopped(true);
            // Looks at the body's position at its own height, so it turns without tilting.
            transform()->LookAt(Vector3(b.x, transform()->position().y, b.z));
            if (pf::Animator* an = animator.get()) an->CrossFade("NormaIdle", 0.5f);
            IsAttack = true;
        }
    }
    if (!IsAttack) return;
    // With attackTime at 0 the first shot falls in the frame the NPC stops; after that a new wait
    // is drawn each time, 2 to 3 seconds by default.
    if (attackTime <= 0) {
        attackTime = pf::Random::Range(AttackTime.x, AttackTime.y);
        Attack();
    } else {
        attackTime -= pf::Time::deltaTime();
    }
}

void EnemyNpc::OnStart() { attackTime = pf::Random::Range(AttackTime.x, AttackTime.y); }

void EnemyNpc::Attack() {
    // The NPC still walks in, stops and runs its timer; just the shot is left out.
    if (ProhibitAttack) return;
    const pf::Camera* cam = pf::Camera::main();
    // The player's weapon is looked up on the main camera. Without it there is neither a firing
    // clip nor a bullet.
    const RewardWeapon* gun = cam ? cam->GetComponent<RewardWeapon>() : nullptr;
    if (!gun) return;
    if (pf::Animator* an = animator.get()) an->Play("StandFire");
    if (!bullet) return;
    const pf::Transform* muzzle = ShootNode ? ShootNode->transform() : transform();
    pf::GameObject* shot = pf::Instantiate(bullet, muzzle->position(), muzzle->rotation());
    if (!shot) return;
    if (auto* move = shot->GetComponent<RewardNpcBulletMove>()) {
        move->Trget = gun->Body;
        move->damage = Damage;
    }
    // Replaces the muzzle's rotation, so the shot flies at the body even if the gun points
    // elsewhere.
    if (const pf::GameObject* body = gun->Body.get()) shot->transform()->LookAt(body->transform()->position());
}

// ---- tanks ----

void TankNpc::Begin(pf::GameObject* target) { NpcBase::Begin(target); }

void TankNpc::Death() {
    NpcBase::Death();
    if (pf::Animator* an = animator.get()) an->Play("Tank_M1A2_Brake");
    if (defaultmodel) defaultmodel->SetActive(false);
    if (deathmodel) deathmodel->SetActive(true);
    // Sooner than the five seconds set by the base, yet after the health bar's release at one
    // second.
    pf::Destroy(gameObject(), 3.0f);
}
