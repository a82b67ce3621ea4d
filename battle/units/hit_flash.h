// A brief bright tint over a unit's renderers each time its hit points fall, so a hit reads at a glance.
// It watches the unit's hit points rather than hooking each kind's damage rule, so every unit gets it alike;
// the tint is the renderers' "_Flash" property, which only the window draws.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/render/mesh_renderer.h"

class BaseUnit;

class HitFlash : public pf::Component {
public:
    float duration = 0.15f;  // seconds of game time
    float strength = 0.7f;   // how far toward white at the hit, 0 to 1

    // The tint now: strength at the hit, down to 0 at the end.
    float level() const { return level_; }

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Apply(float k);
    pf::Handle<BaseUnit> unit_;
    std::vector<pf::Handle<pf::MeshRenderer>> renderers_;
    float lastHp_ = 0.0f;
    float left_ = 0.0f;
    float level_ = 0.0f;
};
