/*
 * Holds keys in time order and blends between neighbours, using authored tangents or slopes worked
 * out on demand. Evaluate finds the segment around t, then joins the left key's out tangent with
 * the right key's in tangent. The field trait turns a JSON list into a curve and back.
 */
#include "menus/widgets/ui_curve.h"

#include <algorithm>

UICurve::UICurve(std::vector<UICurveKey> keys) : keys_(std::move(keys)) {
    // Keys with equal times keep their given order, so a jump inside the curve leads from the
    // first of them to the last.
    std::stable_sort(keys_.begin(), keys_.end(), [](const UICurveKey& a, const UICurveKey& b) { return a.time < b.time; });
}

float UICurve::InTangent(size_t i) const {
    if (keys_[i].hasTangents) return keys_[i].inTangent;
    // The first key has no left neighbour and borrows its out tangent. A lone key does not recurse
    // for ever, because OutTangent answers 0 for it.
    return i == 0 ? OutTangent(i) : (keys_[i].value - keys_[i - 1].value) / std::max(keys_[i].time - keys_[i - 1].time, 1e-6f);
}

float UICurve::OutTangent(size_t i) const {
    if (keys_[i].hasTangents) return keys_[i].outTangent;
    if (i + 1 >= keys_.size()) return i == 0 ? 0.0f : InTangent(i);
    return (keys_[i + 1].value - keys_[i].value) / std::max(keys_[i + 1].time - keys_[i].time, 1e-6f);
}

float UICurve::Evaluate(float t) const {
    if (keys_.empty()) return pf::Mathf::Clamp01(t);
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // The checks above leave a number t strictly between the end keys, so the search stops with a
    // key still to its right.
    size_t i = 0;
    while (i + 1 < keys_.size() && keys_[i + 1].time <= t) ++i;
    const UICurveKey& a = keys_[i];
    const UICurveKey& b = keys_[i + 1];
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    const float s = (t - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Halfway, at s = 0.5, the weights are 0.5, 0.125, 0.5 and -0.125. Tangents are slopes per
    // unit of time, hence the factor dt below.
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * OutTangent(i) + h01 * b.value + h11 * dt * InTangent(i + 1);
}

bool pf::FieldTraits<UICurve>::Read(const pf::Json& j, UICurve& v, pf::LoadContext&, std::string& err) {
    if (!j.is_array()) {
        err = "expected a list of keys [time, value] or [time, value, inTangent, outTangent]";
        return false;
    }
    std::vector<UICurveKey> keys;
    for (const pf::Json& k : j) {
        float f[4] = {0, 0, 0, 0};
        const size_t n = k.is_array() ? k.size() : 0;
        if ((n != 2 && n != 4) || !pf::ReadFloats(k, f, static_cast<int>(n), err)) {
            err = "a curve key is [time, value] or [time, value, inTangent, outTangent]";
            return false;
        }
        keys.push_back({f[0], f[1], f[2], f[3], n == 4});
    }
    // Assigned only after all keys have been read, so a bad list leaves the old curve in place.
    v = UICurve(std::move(keys));
    return true;
}

pf::Json pf::FieldTraits<UICurve>::Write(const UICurve& v) {
    pf::Json a = pf::Json::array();
    for (const UICurveKey& k : v.keys()) {
        if (k.hasTangents) a.push_back({k.time, k.value, k.inTangent, k.outTangent});
        else a.push_back({k.time, k.value});
    }
    return a;
}
