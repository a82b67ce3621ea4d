/*
 * Sends a unit's navigation agent from way point to way point. Start collects the route, Update
 * watches the progress to the current target, and Advance moves on when the point is reached or
 * given up. The agent does the walking, so this code just sets destinations and speed. Both
 * isMove, switched from outside, and isPathMove, kept here, must be true for the route to go on.
 */
#include "battle/units/npc_path.h"

#include "battle/units/unit_nav.h"
#include "core/constant.h"
#include "platform/registry.h"
#include "platform/time.h"

using pf::Vector3;

PF_COMPONENT(NpcPath) {
    r.Field("Paths", &NpcPath::Paths);
    r.Field("PathParent", &NpcPath::PathParent);
    r.Field("isMove", &NpcPath::isMove);
    r.Field("isLoop", &NpcPath::isLoop);
    r.Field("MoveSpeed", &NpcPath::MoveSpeed);
    r.Field("RunSpeed", &NpcPath::RunSpeed);
    r.Field("RotateSpeed", &NpcPath::RotateSpeed);
    r.Field("isPathfind", &NpcPath::isPathfind);
}

void NpcPath::Awake() {
    UnitNav::SetSpeed(gameObject(), MoveSpeed);
    // Otherwise the agent would slow down before each way point.
    UnitNav::SetAutoBraking(gameObject(), false);
}

void NpcPath::Start() {
    PathIndex = 0;
    if (pf::GameObject* parent = PathParent.get()) {
        for (int i = 0; i < parent->transform()->childCount(); ++i)
            Paths.push_back(parent->transform()->GetChild(i)->gameObject());
        isPathMove = true;
    } else {
        // Without a parent the unit does not follow a route, even if Paths was filled directly.
        isPathMove = false;
    }
}

void NpcPath::SetMoveSpeed() {
    // Repeated calls compound: with a reduction of 0.1, speed 5 becomes 4.5, then 4.05.
    MoveSpeed -= Constant::Instance().FailReduceSpeed * MoveSpeed;
    UnitNav::SetSpeed(gameObject(), MoveSpeed);
}

void NpcPath::SetPathParent(pf::GameObject* path) {
    PathParent = path;
    if (!path) return;
    for (int i = 0; i < path->transform()->childCount(); ++i)
        Paths.push_back(path->transform()->GetChild(i)->gameObject());
}

void NpcPath::SetDestination(Vector3 p) { UnitNav::SetDestination(gameObject(), p); }

void NpcPath::Update() {
    if (Constant::Instance().GameState != _GameState::Game || !isMove || !isPathMove) return;
    // An empty route gives no movement.
    if (Paths.empty()) return;
    pf::GameObject* wp = target.get();
    if (!wp) {
        if (PathIndex >= static_cast<int>(Paths.size())) PathIndex = 0;
        target = Paths[PathIndex];
        if (pf::GameObject* t = target.get()) SetDestination(t->transform()->position());
        return;
    }
    const Vector3 me = transform()->position();
    const Vector3 to = wp->transform()->position();
    Vector3 onMesh;
    const bool reachable = UnitNav::SamplePosition(to, 1.0f, onMesh);
    const float dt = pf::Time::deltaTime();
    // Adds up the seconds in which the agent stands still; movement does not clear them, only a
    // skip does.
    if (UnitNav::Velocity(gameObject()).sqrMagnitude() == 0 || !reachable) zhangai += dt;
    // An unreachable point is skipped at once, a blocked one after more than 3 s in total, so a
    // unit does not wait for ever.
    if (!reachable || zhangai > 3) {
        zhangai = 0;
        Advance();
        // Advance may just have ended the route.
        if (!isPathMove) return;
    }
    // Height is left out, so a point above or below the unit's pivot can still be reached.
    const float dx = me.x - to.x, dz = me.z - to.z;
    if (dx * dx + dz * dz < UnitNav::Radius(gameObject()) * transform()->localScale().x) Advance();
}

void NpcPath::Advance() {
    PathIndex += 1;
    if (PathIndex >= static_cast<int>(Paths.size())) {
        PathIndex = 0;
        // A one-way route ends for good: the list is emptied and the agent stopped, or it would
        // keep heading for its last destination.
        if (!isLoop) {
            Paths.clear();
            isPathMove = false;
            target = nullptr;
            UnitNav::SetStopped(gameObject(), true);
            return;
        }
    }
    target = Paths[PathIndex];
    if (pf::GameObject* t = target.get()) SetDestination(t->transform()->position());
}
