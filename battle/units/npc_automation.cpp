/*
 * Walks an object along a list of way points and round again, moving its transform directly. Start
 * gathers the points and clips, then Update picks the animation for aiState and lets MoveStep do
 * the walking in Run and Move. The target handle and PathIndex go together: the index says which
 * entry of Paths the target was taken from.
 */
#include "battle/units/npc_automation.h"

#include <algorithm>

#include "battle/anim_play.h"
#include "core/animator_manager.h"
#include "platform/registry.h"
#include "platform/time.h"

using pf::Vector3;

PF_COMPONENT(NpcAutomation) {
    r.Field("Paths", &NpcAutomation::Paths);
    r.Field("animator", &NpcAutomation::animator);
    r.Field("animNames", &NpcAutomation::animNames);
    r.Field("AniState", &NpcAutomation::AniState);
    r.Field("aiState", &NpcAutomation::aiState);
    r.Field("PathParent", &NpcAutomation::PathParent);
    r.Field("isMove", &NpcAutomation::isMove);
    r.Field("MoveSpeed", &NpcAutomation::MoveSpeed);
    r.Field("AniNameIdle", &NpcAutomation::AniNameIdle);
    r.Field("AniNameMove", &NpcAutomation::AniNameMove);
    r.Field("AniNameRun", &NpcAutomation::AniNameRun);
}

void NpcAutomation::SetPathParent(pf::GameObject* path) {
    PathParent = path;
    if (!path) return;
    // Appends in child order, so points already in Paths stay ahead of the new ones.
    for (int i = 0; i < path->transform()->childCount(); ++i)
        Paths.push_back(path->transform()->GetChild(i)->gameObject());
}

void NpcAutomation::Start() {
    PathIndex = 0;
    if (pf::GameObject* p = PathParent.get()) {
        for (int i = 0; i < p->transform()->childCount(); ++i)
            Paths.push_back(p->transform()->GetChild(i)->gameObject());
    }
    // An animator assigned beforehand is kept; the object's own is just the fallback.
    if (!animator) animator = GetComponent<pf::Animator>();
    if (pf::Animator* a = animator.get()) animNames = AnimatorManager::GetAnimatonClipArray(a);
    PlayAnimation(AniNameIdle, "idle");
}

void NpcAutomation::PlayAnimation(const std::string& name, const std::string& state) {
    if (state == AniState) return;
    // Stored before the clip is looked up, so a missing clip is searched for once per state change
    // and the running animation goes on.
    AniState = state;
    if (std::find(animNames.begin(), animNames.end(), name) == animNames.end()) return;
    PlayAnimState(animator.get(), name);
}

void NpcAutomation::Update() {
    // Halts the animation changes as well as the walking.
    if (!isMove) return;
    const float dt = pf::Time::deltaTime();
    switch (aiState) {
        case AIState::Run:
            PlayAnimation(AniNameRun, "run");
            MoveStep(dt);
            break;
        case AIState::Move:
            PlayAnimation(AniNameMove, "move");
            MoveStep(dt);
            break;
        case AIState::Idle:
            PlayAnimation(AniNameIdle, "idle");
            break;
        // There is no attack here: the walker stands and keeps its last animation.
        case AIState::Attack:
            break;
    }
}

void NpcAutomation::MoveStep(float dt) {
    if (Paths.empty()) return;  // no way points: the walker stays
    if (PathIndex >= static_cast<int>(Paths.size())) PathIndex = 0;
    pf::GameObject* t = target.get();
    if (!t) {
        // The first call just takes a target; walking starts in the next frame.
        target = Paths[PathIndex];
        return;
    }
    pf::Transform* me = transform();
    const Vector3 goal = t->transform()->position();
    // Stops on the way point rather than stepping past it, so a fast walker cannot circle it for ever.
    me->SetPosition(Vector3::MoveTowards(me->position(), goal, MoveSpeed * dt));
    const Vector3 look = goal - me->position();
    // Tests the level part alone, because after arriving, or with the point straight above or
    // below, there is no heading to turn to.
    if (look.x * look.x + look.z * look.z > 1e-8f)
        me->SetRotation(pf::Quaternion::Slerp(me->rotation(), pf::Quaternion::LookRotation(look), dt * 8));
    if (Vector3::Distance(me->position(), goal) < 0.1f) {
        // Wraps round: with three points the index runs 0, 1, 2, 0.
        PathIndex = (PathIndex + 1) % static_cast<int>(Paths.size());
        target = Paths[PathIndex];
    }
}
