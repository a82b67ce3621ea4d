/*
 * Turns numbers into text through snprintf, then tidies what printf leaves: odd spellings of
 * non-finite values, a negative zero, spare zeros. The float overload and the non-finite case of
 * NumTextFixed go through NumText(double), so they agree.
 */
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace pf {

std::string NumText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Whole values print in full: 1234567890 stays as it is, where %.7g would give 1.234568e+09.
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return std::strcmp(buf, "-0") == 0 ? "0" : buf;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", v);
    std::string s = buf;
    // Drop trailing zeros of the fraction (and a dangling point) but never digits of an exponent.
    size_t e = s.find_first_of("eE");
    std::string mant = e == std::string::npos ? s : s.substr(0, e);
    std::string exp = e == std::string::npos ? "" : s.substr(e);
    if (mant.find('.') != std::string::npos) {
        while (!mant.empty() && mant.back() == '0') mant.pop_back();
        if (!mant.empty() && mant.back() == '.') mant.pop_back();
    }
    return mant + exp;
}

// Widening 0.1f gives about 0.100000001, which seven significant digits bring back to "0.1".
std::string NumText(float v) { return NumText(static_cast<double>(v)); }

std::string NumTextFixed(double v, int decimals) {
    if (!std::isfinite(v)) return NumText(v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 15), v);
    std::string s = buf;
    // A value that rounds to zero prints without its sign.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

std::string NumTextPadded(int v, int digits) {
    // Widened before negating, because -v would overflow an int at its minimum. Zeros are counted
    // without the sign: (7, 3) gives "007".
    std::string s = std::to_string(v < 0 ? -static_cast<long long>(v) : static_cast<long long>(v));
    if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
    return v < 0 ? "-" + s : s;
}

}  // namespace pf
