// Navigation inputs built in code for the bake and cache tests, and a mesh's tiles as bytes to compare.
#pragma once

#include <recastnavigation/DetourNavMesh.h>

#include <random>
#include <string>
#include <vector>

#include "platform/navigation/nav_builder.h"

namespace testing_support {

// A square ground of side 2 h with box blockers: a grid of tiles worth caching (11 x 11 for h = 100).
inline pf::NavInput BlockerField(unsigned seed, float h = 100.0f, int blockers = 30) {
    using pf::Vector3;
    pf::NavInput input;
    const Vector3 quad[4] = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    for (int i : {0, 2, 1, 0, 3, 2}) input.walkable.push_back(quad[i]);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-0.9f * h, 0.9f * h), size(1.0f, 5.0f);
    for (int i = 0; i < blockers; ++i) {
        const Vector3 c(pos(rng), 0, pos(rng));
        const float sx = size(rng), sz = size(rng);
        pf::NavInput::Blocker b;
        b.footprint = {c + Vector3(-sx, 0, -sz), c + Vector3(sx, 0, -sz), c + Vector3(sx, 0, sz), c + Vector3(-sx, 0, sz)};
        b.ymin = -1.0f;
        b.ymax = 3.0f;
        input.blockers.push_back(std::move(b));
    }
    return input;
}

// Every built tile's bytes, in tile order.
inline std::vector<std::string> TileBytes(const pf::NavData& data) {
    std::vector<std::string> out;
    const dtNavMesh* mesh = data.mesh();
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh->getTile(i);
        if (t && t->header) out.emplace_back(reinterpret_cast<const char*>(t->data), static_cast<size_t>(t->dataSize));
    }
    return out;
}

}  // namespace testing_support
