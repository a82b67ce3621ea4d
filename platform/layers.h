// Object layers: numbers 0..31 with a name table ("posui" is 6).
#pragma once

#include <cstdint>
#include <string>

namespace pf {

class LayerMask {
public:
    // -1 for an unknown name.
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    static uint32_t GetMask(const std::string& name);  // 0 for an unknown name
    static constexpr uint32_t Everything = 0xFFFFFFFFu;
};

}  // namespace pf
