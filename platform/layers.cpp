/*
 * Maps layer names to numbers and bit masks by searching one fixed table, where the position is
 * the layer number.
 */
#include "platform/layers.h"

namespace pf {
namespace {
const char* const kNames[32] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "posui", "Ground",
                                "Unit", "Weapon", "Effect"};
}

int LayerMask::NameToLayer(const std::string& name) {
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (kNames[i] && name == kNames[i]) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32 || !kNames[layer]) return "";
    return kNames[layer];
}

uint32_t LayerMask::GetMask(const std::string& name) {
    int l = NameToLayer(name);
    // Ground is layer 7, so its mask is 1 << 7 = 128.
    return l < 0 ? 0u : (1u << l);
}

}  // namespace pf
