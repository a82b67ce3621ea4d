/*
 * Switches a unit from animated to physics-driven motion and back. Death frees the child bodies,
 * stops the animator and agent that would otherwise keep driving the object, and pushes Pelvis; a
 * delayed HideShow(false) then locks the pose.
 */
#include "battle/units/ragdoll_ctr.h"

#include "core/static_utils.h"
#include "platform/animator.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/registry.h"

PF_COMPONENT(RagdollCtr) { r.Field("Pelvis", &RagdollCtr::Pelvis); }

void RagdollCtr::HideShow(bool isshow) {
    for (pf::Rigidbody* rb : gameObject()->GetComponentsInChildren<pf::Rigidbody>()) rb->isKinematic = !isshow;
    for (pf::Collider* c : gameObject()->GetComponentsInChildren<pf::Collider>()) c->SetEnabled(isshow);
}

void RagdollCtr::Death(pf::Vector3 force) {
    HideShow(true);
    if (auto* a = GetComponent<pf::Animator>()) a->SetEnabled(false);
    if (auto* agent = GetComponent<pf::NavMeshAgent>()) agent->SetEnabled(false);
    // The bodies must be dynamic by now: a kinematic body ignores forces, so an impulse given
    // before HideShow(true) would be lost.
    if (pf::Rigidbody* p = Pelvis.get()) p->AddForce(force, pf::ForceMode::Impulse);
    // A second death schedules a second freeze; the first still runs.
    StaticUtils::DelayToDo(this, kFreezeDelay, [self = pf::Handle<RagdollCtr>(this)] {
        if (RagdollCtr* r = self.get()) r->HideShow(false);
    });
}

void RagdollCtr::TestDeath() { Death(pf::Vector3::forward() * 100.0f + pf::Vector3::up() * 200.0f); }
