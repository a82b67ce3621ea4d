// The one way numbers become text: whole values without a point, others with at most 7 significant digits.
#pragma once

#include <string>

namespace pf {

std::string NumText(float v);
std::string NumText(double v);
inline std::string NumText(int v) { return std::to_string(v); }
// Fixed decimals, as the format "0.0" prints with one: NumTextFixed(1, 1) is "1.0".
std::string NumTextFixed(double v, int decimals);
// At least `digits` digits after the sign, as the format "d2" prints with two: NumTextPadded(-1, 2) is "-01".
std::string NumTextPadded(int v, int digits);

}  // namespace pf
