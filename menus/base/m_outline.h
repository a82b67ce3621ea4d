// An outline for UI texts and images: eight copies of the element's mesh in the effect colour, offset round
// it (the four along the axes bevelAngleCoefficient times the distance), drawn under the element.
#pragma once

#include "platform/ui/graphic.h"

class M_Outline : public pf::Shadow {
public:
    float bevelAngleCoefficient = 0.7071f;

    void ModifyMesh(std::vector<pf::UIVertex>& verts) override;
};
