#include "battle/slicing/segment_chain.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Slicing {

using pf::Vector3;

// The nearest-segment search walks the first points sorted along one in-plane axis from the query outwards,
// stopping on each side once that axis alone is farther than the best so far. A float sum of squares is never below
// any of its terms, so the walk finds exactly what a scan of every later segment finds: O(m log m) instead of O(m^2).
void ChainSegments(std::vector<Vector3>& edge, Vector3 normal, std::vector<Vector3>& points, std::vector<int>& outline) {
    const int m = static_cast<int>(edge.size() / 2);
    if (m == 0) return;
    std::vector<Vector3> first(m), second(m);
    bool finite = true;
    for (int s = 0; s < m; ++s) {
        first[s] = edge[2 * s];
        second[s] = edge[2 * s + 1];
        finite = finite && std::isfinite(first[s].x) && std::isfinite(first[s].y) && std::isfinite(first[s].z);
    }
    // The axis the plane runs along most: the normal's smallest component.
    const float nx = std::fabs(normal.x), ny = std::fabs(normal.y), nz = std::fabs(normal.z);
    const int axis = (nx <= ny && nx <= nz) ? 0 : (ny <= nz ? 1 : 2);

    std::vector<int> at(m), pos(m), sorted(m);  // segment at each position, position of each segment
    std::iota(at.begin(), at.end(), 0);
    std::iota(pos.begin(), pos.end(), 0);
    std::iota(sorted.begin(), sorted.end(), 0);
    std::vector<float> keys(m);
    if (finite) {
        std::sort(sorted.begin(), sorted.end(), [&](int a, int b) { return first[a][axis] < first[b][axis]; });
        for (int k = 0; k < m; ++k) keys[k] = first[sorted[k]][axis];
    }
    std::vector<unsigned char> waiting(m, 1);  // still after the current position

    int start = 0;
    for (int current = 0; current < m; ++current) {
        waiting[at[current]] = 0;
        const Vector3 end = second[at[current]];
        float best = (first[at[start]] - end).sqrMagnitude();
        int bestSegment = -1;
        auto visit = [&](int s) {
            const float d = (first[s] - end).sqrMagnitude();
            if (d < best || (d == best && bestSegment >= 0 && pos[s] < pos[bestSegment])) {
                best = d;
                bestSegment = s;
            }
        };
        if (finite) {
            const float e = end[axis];
            const int middle = static_cast<int>(std::lower_bound(keys.begin(), keys.end(), e) - keys.begin());
            for (int k = middle; k < m; ++k) {
                const float d = keys[k] - e;
                if (d * d > best) break;
                if (waiting[sorted[k]]) visit(sorted[k]);
            }
            for (int k = middle - 1; k >= 0; --k) {
                const float d = keys[k] - e;
                if (d * d > best) break;
                if (waiting[sorted[k]]) visit(sorted[k]);
            }
        } else {
            for (int p = current + 1; p < m; ++p) visit(at[p]);
        }
        const int nearest = bestSegment >= 0 ? pos[bestSegment] : start;

        if (nearest == start && current > start) {
            const int base = static_cast<int>(points.size());
            const int count = current - start + 1;
            for (int k = start; k <= current; ++k) points.push_back(first[at[k]]);
            for (int k = 0; k + 1 < count; ++k) outline.insert(outline.end(), {base + k, base + k + 1});
            outline.insert(outline.end(), {base + count - 1, base});
            start = current + 1;
        } else if (current + 1 < m) {
            const int moved = at[current + 1], other = at[nearest];
            std::swap(at[current + 1], at[nearest]);
            pos[moved] = nearest;
            pos[other] = current + 1;
            // Swapped back onto the current position: behind us now.
            if (nearest <= current) waiting[moved] = 0;
        }
    }
    for (int p = 0; p < m; ++p) {
        edge[2 * p] = first[at[p]];
        edge[2 * p + 1] = second[at[p]];
    }
}

}  // namespace Slicing
