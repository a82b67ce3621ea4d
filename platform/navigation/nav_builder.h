// Builds a tiled navigation mesh with Recast into a Detour tile cache, so obstacles can carve it later.
// Internal to the navigation module.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtTileCache;
struct dtTileCacheAlloc;
struct dtTileCacheCompressor;
struct dtTileCacheMeshProcess;

namespace pf {

class NavBakeCache;

struct NavBuildSettings {
    float cellSize = 0.3f;
    float cellHeight = 0.1f;
    float agentRadius = 0.5f;   // the mesh keeps this far from walls and blockers
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;   // degrees
    int tileSize = 64;          // cells
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    int maxObstacles = 512;
};

// World-space input: triangles (three points each) and solid blockers.
struct NavInput {
    std::vector<Vector3> walkable;   // faces agents may stand on when flat enough
    std::vector<Vector3> solid;      // faces that only block
    struct Blocker {
        std::vector<Vector3> footprint;  // convex, on the x-z plane
        float ymin = 0, ymax = 0;
    };
    std::vector<Blocker> blockers;   // what lies under and on them is cut out
};

// The shape an obstacle cuts out of the mesh, as the tile cache keeps it.
struct NavCut {
    bool box = true;
    Vector3 center;      // a box's centre; a cylinder's bottom centre
    Vector3 half;        // box
    float yaw = 0.0f;    // box, radians
    float radius = 0.0f, height = 0.0f;  // cylinder
};

// The Detour side of a built mesh.
class NavData {
public:
    ~NavData();
    NavData(const NavData&) = delete;
    NavData& operator=(const NavData&) = delete;

    // None when there is nothing walkable; error set when Recast or Detour refused. With a cache, a mesh baked
    // before from the same input and settings is read back (the same bytes), and a fresh bake is kept there.
    static std::unique_ptr<NavData> Build(const NavInput& input, const NavBuildSettings& settings, std::string& error,
                                          const NavBakeCache* cache = nullptr);

    dtNavMesh* mesh() const { return mesh_; }
    dtNavMeshQuery* query() const { return query_; }
    dtTileCache* cache() const { return cache_; }
    const NavBuildSettings& settings() const { return settings_; }
    // Heights of the mesh stand about half a cell above the geometry.
    float heightBias() const { return settings_.cellHeight * 0.5f; }
    // True when the mesh was read back from the cache rather than baked.
    bool restored() const { return restored_; }
    // Brings the mesh up to date with added or removed obstacles.
    void UpdateObstacles();
    // Adds a carving obstacle; the next UpdateObstacles cuts it. A Detour status.
    unsigned int AddObstacle(const NavCut& cut, unsigned int& ref);
    // True when the carved obstacle moved to `next` would leave every cell of every tile either touches cut
    // as it is now: the rebuilt tiles would come out the same, so they need not be rebuilt.
    bool CutsAlike(unsigned int ref, const NavCut& next);

private:
    NavData() = default;
    // Adds the cached layers and tiles to the fresh, empty cache and mesh; false when any part is unsound.
    bool Restore(const std::string& payload, int tilesWide, int tilesHigh);
    NavBuildSettings settings_;
    bool restored_ = false;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtTileCache* cache_ = nullptr;
    std::unique_ptr<dtTileCacheAlloc> alloc_;
    std::unique_ptr<dtTileCacheCompressor> compressor_;
    std::unique_ptr<dtTileCacheMeshProcess> process_;
};

}  // namespace pf
