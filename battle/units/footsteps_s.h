// Footprints left alternately right and left behind a walker, on snowfield maps only.
#pragma once

#include "platform/object.h"
#include "platform/particles.h"

class FootstepsS : public pf::Component {
public:
    pf::Handle<pf::ParticleSystem> system;
    float delta = 1;
    float gap = 0.5f;
    bool ShowFootsteps = true;

protected:
    void Start() override;
    void Update() override;

private:
    pf::Vector3 lastEmit;
    int dir = 1;
};
