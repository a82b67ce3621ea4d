// The "Headshot" pop-up where a head shot killed an NPC.
#pragma once

#include "platform/math.h"
#include "platform/object.h"

namespace pf {
class Template;
}

class JumpView : public pf::Component {
public:
    static constexpr float kGrowTime = 1.0f;
    static constexpr float kLife = 1.5f;

    const pf::Template* Headshot = nullptr;

    // point: screen pixels.
    pf::GameObject* CreatorHeadshot(pf::Vector3 point);

protected:
    void Start() override;
};
