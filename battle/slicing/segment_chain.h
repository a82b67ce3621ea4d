// The first step of capping a cut: chaining the cut segments into closed loops.
#pragma once

#include <vector>

#include "platform/math.h"

namespace Slicing {

// edge holds segments as consecutive point pairs. Each segment in turn is followed by the later segment whose first
// point is nearest its second point (the loop's first segment compared first, a later one winning only when strictly
// nearer; ties go to the earliest); when that is the loop's first segment, the loop closes. Appends each closed
// loop's first points to points, with edges (k, k + 1) and (last, first) to outline, and leaves edge in chain order.
void ChainSegments(std::vector<pf::Vector3>& edge, pf::Vector3 normal, std::vector<pf::Vector3>& points,
                   std::vector<int>& outline);

}  // namespace Slicing
