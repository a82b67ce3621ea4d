// The one way numbers become text: whole values without a point, others with at most 7 significant digits.
#pragma once

#include <string>

namespace pf {

std::string NumText(float v);
std::string NumText(double v);
inline std::string NumText(int v) { return std::to_string(v); }

}  // namespace pf
