/*
 * Agent calls are passed to NavWorld, which keeps the walking state in a slot that the component
 * only points to. Enabling asks the world for that slot and disabling gives it back, so the
 * pointer doubles as the sign that calls have something to act on. Without it, WithSlot returns
 * the caller's default.
 */
#include "platform/navigation/nav_mesh_agent.h"

#include "platform/navigation/nav_world.h"
#include "platform/registry.h"

namespace pf {

PF_COMPONENT(NavMeshAgent) {
    r.Field("speed", &NavMeshAgent::speed);
    r.Field("acceleration", &NavMeshAgent::acceleration);
    r.Field("angularSpeed", &NavMeshAgent::angularSpeed);
    r.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    r.Field("radius", &NavMeshAgent::radius);
    r.Field("height", &NavMeshAgent::height);
    r.Field("baseOffset", &NavMeshAgent::baseOffset);
    r.Field("autoBraking", &NavMeshAgent::autoBraking);
}

namespace {
// The world and the slot of an agent that takes calls; none for a disabled agent.
template <class F, class R>
R WithSlot(AgentSlot* slot, R fallback, F&& f) {
    // The world is looked up on each call rather than kept, so an agent that outlives it falls
    // back to the default.
    NavWorld* w = NavWorld::Get();
    if (!slot || !w) return fallback;
    return f(*w, *slot);
}
}  // namespace

NavMeshAgent::~NavMeshAgent() {
    // NavWorld's destructor nulls slot_, so an agent destroyed after the world has nothing to
    // remove.
    if (slot_)
        if (NavWorld* w = NavWorld::Get()) w->RemoveAgent(this);
}

void NavMeshAgent::OnEnable() {
    if (NavWorld* w = NavWorld::Get()) w->AddAgent(this);
}

void NavMeshAgent::OnDisable() {
    if (NavWorld* w = NavWorld::Get()) w->RemoveAgent(this);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    return WithSlot(slot_, false, [&](NavWorld& w, AgentSlot& s) { return w.SetDestination(s, target); });
}

Vector3 NavMeshAgent::destination() const {
    // The fallback is evaluated before WithSlot runs, even for an enabled agent, hence its own
    // check for a missing transform.
    return WithSlot(slot_, transform() ? transform()->position() : Vector3(), [&](NavWorld&, AgentSlot& s) {
        return s.hasDestination ? s.target : transform()->position();
    });
}

bool NavMeshAgent::isStopped() const {
    return WithSlot(slot_, false, [](NavWorld&, AgentSlot& s) { return s.stopped; });
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    // WithSlot must return a value, so calls without a result hand back a dummy 0.
    WithSlot(slot_, 0, [&](NavWorld& w, AgentSlot& s) {
        w.SetStopped(s, stopped);
        return 0;
    });
}

void NavMeshAgent::ResetPath() {
    WithSlot(slot_, 0, [](NavWorld& w, AgentSlot& s) {
        w.ResetPath(s);
        return 0;
    });
}

bool NavMeshAgent::Warp(Vector3 position) {
    return WithSlot(slot_, false, [&](NavWorld& w, AgentSlot& s) { return w.Warp(s, position, true); });
}

Vector3 NavMeshAgent::velocity() const {
    return WithSlot(slot_, Vector3(), [](NavWorld& w, AgentSlot& s) { return w.Velocity(s); });
}

float NavMeshAgent::remainingDistance() const {
    return WithSlot(slot_, 0.0f, [](NavWorld& w, AgentSlot& s) { return w.Remaining(s); });
}

bool NavMeshAgent::hasPath() const {
    return WithSlot(slot_, false, [](NavWorld& w, AgentSlot& s) { return w.HasPath(s); });
}

bool NavMeshAgent::pathPending() const {
    return WithSlot(slot_, false, [](NavWorld& w, AgentSlot& s) { return w.PathPending(s); });
}

bool NavMeshAgent::isOnNavMesh() const {
    // Asking can bind: EnsureBound tries to place an agent that has no crowd index yet.
    return WithSlot(slot_, false, [](NavWorld& w, AgentSlot& s) { return w.EnsureBound(s); });
}

}  // namespace pf
