// Shows a UI graphic while a clip of its legacy animation plays, fading out over the clip (the hit
// indicators' look: the clips themselves carry no curves).
#pragma once

#include <string>

#include "platform/object.h"

class ClipAlpha : public pf::Component {
public:
    std::string clip = "hit";
    float maxAlpha = 1;

protected:
    void LateUpdate() override;
};
