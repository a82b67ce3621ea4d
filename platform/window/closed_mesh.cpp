#include "platform/window/closed_mesh.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/mesh.h"

namespace pf {

bool IsClosedSolid(const Mesh& mesh) {
    const size_t n = mesh.vertices.size();
    if (mesh.triangles.size() < 12 || n == 0) return false;  // fewer than four triangles encloses nothing
    // Split vertices (hard edges, seams) share a position: weld them on a fine grid.
    std::map<std::tuple<long, long, long>, uint32_t> ids;
    std::vector<uint32_t> welded(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector3 p = mesh.vertices[i];
        const auto key = std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
        welded[i] = ids.emplace(key, static_cast<uint32_t>(ids.size())).first->second;
    }
    // Each directed edge once, and its reverse once.
    std::unordered_map<uint64_t, int> edges;
    double volume = 0.0;
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const uint32_t i0 = mesh.triangles[t], i1 = mesh.triangles[t + 1], i2 = mesh.triangles[t + 2];
        if (i0 >= n || i1 >= n || i2 >= n) return false;
        const uint32_t w[3] = {welded[i0], welded[i1], welded[i2]};
        if (w[0] == w[1] || w[1] == w[2] || w[2] == w[0]) continue;  // no area: joins nothing
        for (int k = 0; k < 3; ++k)
            if (++edges[static_cast<uint64_t>(w[k]) << 32 | w[(k + 1) % 3]] > 1) return false;
        const Vector3 a = mesh.vertices[i0], b = mesh.vertices[i1], c = mesh.vertices[i2];
        volume += Vector3::Dot(a, Vector3::Cross(b, c));
    }
    for (const auto& [edge, count] : edges)
        if (!edges.count(edge >> 32 | edge << 32)) return false;
    // Outward faces enclose a positive volume; an inside-out solid would lose its visible side.
    return volume > 0.0;
}

}  // namespace pf
