/*
 * Leaves one particle beside the walker whenever it has moved more than delta from the last print,
 * then switches sides, so distance and not time spaces the prints.
 */
#include "battle/units/footsteps_s.h"

#include "battle/camera/camera_control.h"
#include "platform/registry.h"

PF_COMPONENT(FootstepsS) {
    r.Field("system", &FootstepsS::system);
    r.Field("delta", &FootstepsS::delta);
    r.Field("gap", &FootstepsS::gap);
    r.Field("ShowFootsteps", &FootstepsS::ShowFootsteps);
}

void FootstepsS::Start() {
    lastEmit = transform()->position();
    CameraControl* cam = CameraControl::intance.get();
    // Without a camera to tell the ground, no prints are made either.
    if (!cam || !cam->IsSnowfield) ShowFootsteps = false;
}

void FootstepsS::Update() {
    if (!ShowFootsteps) return;
    pf::Transform* me = transform();
    if (pf::Vector3::Distance(me->position(), lastEmit) <= delta) return;
    if (pf::ParticleSystem* ps = system.get()) {
        pf::EmitParams p;
        // With gap 0.5, prints fall 0.5 to the right, then 0.5 to the left.
        p.position = me->position() + me->right() * (gap * static_cast<float>(dir));
        p.rotation = me->eulerAngles().y;
        ps->Emit(p, 1);
    }
    dir = -dir;
    lastEmit = me->position();
}
