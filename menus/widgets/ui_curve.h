// A curve from a time fraction to a progress, for UI motions authored in files.
//
//   "anime_curve": [[0, 0], [0.7, 1.1], [1, 1]]              keys as [time, value]
//   "anime_curve": [[0, 0, 0, 2], [1, 1, 0, 0]]              or [time, value, inTangent, outTangent]
//
// Between keys the curve is a cubic Hermite; keys without tangents take the slope between their
// neighbours. Before the first key and after the last the end values hold. An empty curve is the straight
// line from (0, 0) to (1, 1), so a panel without an authored curve still arrives.
#pragma once

#include <vector>

#include "platform/registry.h"

struct UICurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    bool hasTangents = false;
};

class UICurve {
public:
    UICurve() = default;
    explicit UICurve(std::vector<UICurveKey> keys);
    static UICurve Linear() { return UICurve(); }

    float Evaluate(float t) const;
    const std::vector<UICurveKey>& keys() const { return keys_; }

private:
    float InTangent(size_t i) const;
    float OutTangent(size_t i) const;
    std::vector<UICurveKey> keys_;  // sorted by time
};

template <>
struct pf::FieldTraits<UICurve> : pf::PlainCopy<UICurve> {
    static bool Read(const pf::Json& j, UICurve& v, pf::LoadContext&, std::string& err);
    static pf::Json Write(const UICurve& v);
};
