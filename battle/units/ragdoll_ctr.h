// A person's ragdoll: kinematic with its colliders off while the person lives, thrown by physics when it
// dies, and frozen again where it fell ten seconds later.
#pragma once

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

namespace pf {
class Rigidbody;
}

class RagdollCtr : public pf::Component {
public:
    static constexpr float kFreezeDelay = 10.0f;

    pf::Handle<pf::Rigidbody> Pelvis;  // takes the push

    // Physics on, the animator and agent of this object off, an impulse on Pelvis, a freeze 10 s later.
    void Death(pf::Vector3 force);
    // Bodies on this object and its active children dynamic (true) or kinematic, colliders on or off.
    void HideShow(bool isshow);
    void HideCollide() { HideShow(false); }
    void TestDeath();
};
