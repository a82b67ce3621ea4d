// Lights. The renderer uses the last active directional light of the scene (its forward axis, colour and
// intensity, casting shadows) plus ambient light from the sky and the ground; other kinds are kept for files
// and game code.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace pf {

enum class LightType { Spot, Directional, Point, Area };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;

    // Every light of the active scene with its object active, enabled or not, in scene order.
    static std::vector<Light*> FindAll();
    // The last active, enabled directional light of the active scene; none without one.
    static Light* Sun();
};

}  // namespace pf

PF_ENUM_NAMES(pf::LightType, "Spot", "Directional", "Point", "Area");
