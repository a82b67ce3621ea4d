/*
 * Bakes triangles and blocker footprints into a tiled navigation mesh that obstacles can cut
 * later. A build sorts its input by grid tile, voxelises the tiles on several threads into layers,
 * and adds these in tile order to a tile cache, which makes the mesh tiles. With a bake cache,
 * layers and mesh tiles are stored under a key made from the input, and a later build checks and
 * loads them instead. Obstacles are queued first and cut by a separate update call. Tile rebuilds
 * and cut comparisons share one scratch buffer, so they must not overlap.
 */
#include "platform/navigation/nav_builder.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourTileCache.h>
#include <recastnavigation/DetourTileCacheBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <atomic>
#include <limits>
#include <thread>

#include "platform/log.h"
#include "platform/navigation/nav_cache.h"

namespace pf {
namespace {

// Tiles are small: a plain copy costs less than compressing.
struct CopyCompressor : dtTileCacheCompressor {
    // A copy never grows or shrinks, so the bound is exact. LayerSane relies on this when it works
    // out a layer's full size, so a compressor that really packs needs a different check there.
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        // Both directions check the room before copying. The object has no state, which lets the
        // build threads share one instance.
        if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Scratch memory for rebuilding one tile, reused for every tile.
struct LinearAlloc : dtTileCacheAlloc {
    // One megabyte has to hold everything a single tile needs between two resets.
    static constexpr size_t kSize = 1 << 20;
    // Left unfilled: a mesh read from the cache may never rebuild a tile, and zeroing it is a megabyte of faults.
    std::unique_ptr<unsigned char[]> buffer{new unsigned char[kSize]};
    size_t top = 0;
    void reset() override { top = 0; }
    void* alloc(const size_t size) override {
        // Rounds up to a multiple of 16 so that each block starts at an aligned offset: a request
        // for 20 bytes takes 32, and one for 32 stays 32.
        const size_t s = (size + 15) & ~static_cast<size_t>(15);
        // A full buffer gives null, which Detour reports as an out-of-memory status instead of
        // writing past the end.
        if (top + s > kSize) return nullptr;
        void* p = buffer.get() + top;
        top += s;
        return p;
    }
    // Single blocks are not given back; the space returns only when reset() moves top to zero, so
    // pointers from before a reset must not be used after it.
    void free(void*) override {}
};

// Polygons agents use get area 0 ("walkable") and a non-zero flag: queries ignore flag-less polygons.
struct AreaFlags : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            // The tile cache's walkable value is turned into 0 before the flag is worked out, so
            // an ordinary polygon gets flag 1 << 0 = 1. Area 5 would get 32, and areas from 16 up,
            // which do not fit the 16-bit flags, fall back to 1.
            if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = 0;
            polyFlags[i] = static_cast<unsigned short>(polyAreas[i] < 16 ? 1u << polyAreas[i] : 1u);
        }
    }
};

// One input triangle with its walkability already decided.
struct Tri {
    // Points at three consecutive points inside the caller's input vectors. Nothing is copied, so
    // the input must stay alive and unchanged for the whole build.
    const Vector3* v;
    unsigned char area;
};

// The smallest power of two not below v: 400 gives 512, 512 stays 512, and zero or less gives 1.
int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Rounds up, so the result is the number of bits needed to count v things: 512 gives 9, and so
// does 400.
int Log2(int v) {
    int r = 0;
    while ((1 << r) < v) ++r;
    return r;
}

// A layer's bytes as Detour allocated them. The struct does not free them: whoever holds it must
// call dtFree or hand the data to a tile cache.
struct LayerBlob {
    unsigned char* data;
    int size;
};

// One tile's heightfield layers, compressed for the tile cache.
bool BuildTileLayers(rcContext& ctx, const rcConfig& base, const std::vector<Tri>& tris, const std::vector<int>& mine,
                     const NavInput& input, const std::vector<int>& blockers, int tx, int ty,
                     dtTileCacheCompressor& comp, std::vector<LayerBlob>& out) {
    // The grid size in cells is the same for every tile, so only the bounds change. With the
    // default settings a tile is 64 * 0.3 = 19.2 units wide and the border 5 cells or 1.5 units,
    // so tile 1 spans 17.7 to 39.9 from the origin: 22.2 units, or 74 cells. The border lets
    // erosion and filtering see what lies just over the tile's edge.
    rcConfig cfg = base;
    const float tcs = cfg.tileSize * cfg.cs;
    cfg.bmin[0] = base.bmin[0] + tx * tcs - cfg.borderSize * cfg.cs;
    cfg.bmin[2] = base.bmin[2] + ty * tcs - cfg.borderSize * cfg.cs;
    cfg.bmax[0] = base.bmin[0] + (tx + 1) * tcs + cfg.borderSize * cfg.cs;
    cfg.bmax[2] = base.bmin[2] + (ty + 1) * tcs + cfg.borderSize * cfg.cs;

    rcHeightfield* solid = rcAllocHeightfield();
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        rcFreeHeightField(solid);
        return false;
    }
    // The list already holds only triangles whose bounds reach this tile or its border. Unwalkable
    // ones are rasterised too, since they take away headroom and block the way.
    for (int i : mine) {
        const Tri& t = tris[static_cast<size_t>(i)];
        rcRasterizeTriangle(&ctx, &t.v[0].x, &t.v[1].x, &t.v[2].x, t.area, *solid, cfg.walkableClimb);
    }
    // The order matters: the first filter makes low steps walkable again and would undo the ledge
    // filter if it ran after it. The last one drops spans with too little headroom for the agent.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    // The compact form describes the open space above the spans and is all the later steps need,
    // so the solid heightfield is freed at once, whether or not this worked.
    const bool compact = chf && rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
    rcFreeHeightField(solid);
    if (!compact) {
        rcFreeCompactHeightfield(chf);
        return false;
    }
    // A closed solid is hollow to Recast: cut its footprint out, then keep agents a radius away from it.
    for (int b : blockers) {
        const NavInput::Blocker& bl = input.blockers[static_cast<size_t>(b)];
        // The call reads the footprint as packed x, y, z floats, which is why the address of the
        // first point's x is enough. Only cells between ymin and ymax are cut, so a floor above or
        // below a blocker stays.
        rcMarkConvexPolyArea(&ctx, &bl.footprint[0].x, static_cast<int>(bl.footprint.size()), bl.ymin, bl.ymax,
                             RC_NULL_AREA, *chf);
    }
    // Erosion has to follow the blocker cuts; the other way round, agents could stand right
    // against a blocker instead of a radius away.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        rcFreeCompactHeightfield(chf);
        return false;
    }
    rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
    // Splits overlapping floors, such as a bridge and the ground under it, into separate layers,
    // because one layer holds a single height per cell. The border is cut off here, so
    // neighbouring tiles do not overlap.
    const bool layers = lset && rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset);
    rcFreeCompactHeightfield(chf);
    if (!layers) {
        rcFreeHeightfieldLayerSet(lset);
        return false;
    }
    bool ok = true;
    // Stops at the first failure. Layers already pushed stay in out, and the caller frees them
    // even when the result is false.
    for (int i = 0; i < lset->nlayers && ok; ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        dtTileCacheLayerHeader header;
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        // The layer number tells apart the floors that share one tx and ty.
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        // Grid sizes and limits take one byte each in the header, so a tile side must not exceed
        // 255 cells.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        LayerBlob blob{nullptr, 0};
        // Heights, areas and connections are packed behind the header into a buffer allocated by
        // Detour, which the blob owns from here on.
        ok = dtStatusSucceed(dtBuildTileCacheLayer(&comp, &header, layer.heights, layer.areas, layer.cons,
                                                   &blob.data, &blob.size));
        if (ok) out.push_back(blob);
    }
    rcFreeHeightfieldLayerSet(lset);
    return ok;
}


// ---- the cache's byte forms ----

template <class T>
void Put(std::string& out, const T& v) {
    // Writes the raw bytes in the machine's own order. Use it for plain scalars: a struct's
    // padding bytes could differ between equal values and so change a key.
    out.append(reinterpret_cast<const char*>(&v), sizeof(T));
}

void PutPoints(std::string& out, const std::vector<Vector3>& pts) {
    // The count goes first so that points cannot slide from one list into the next: without it,
    // moving a triangle from walkable to solid could give the same bytes.
    Put(out, static_cast<uint64_t>(pts.size()));
    for (const Vector3& p : pts) {
        Put(out, p.x);
        Put(out, p.y);
        Put(out, p.z);
    }
}

// Everything a bake depends on, so equal bytes mean an equal mesh.
std::string BakeKey(const NavInput& in, const NavBuildSettings& s) {
    // The leading text is part of the key. If the bake itself changes while input and settings
    // stay the same, this text has to change too, or older results would still match.
    std::string k = "navbake 1";
    Put(k, DT_NAVMESH_VERSION);
    Put(k, DT_TILECACHE_VERSION);
    Put(k, static_cast<int>(DT_VERTS_PER_POLYGON));
    // Every field of the settings goes into the key, here or just below. A new setting that
    // affects the mesh must be added as well, or a mesh baked with another value would be taken
    // for this one.
    for (float f : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.edgeMaxLength,
                    s.edgeMaxError})
        Put(k, f);
    Put(k, s.tileSize);
    Put(k, s.maxObstacles);
    PutPoints(k, in.walkable);
    PutPoints(k, in.solid);
    Put(k, static_cast<uint64_t>(in.blockers.size()));
    for (const auto& b : in.blockers) {
        PutPoints(k, b.footprint);
        Put(k, b.ymin);
        Put(k, b.ymax);
    }
    return k;
}

// The length prefix matches what Reader::Blob expects, so the two have to change together.
void PutBlob(std::string& out, const unsigned char* data, int size) {
    Put(out, static_cast<uint32_t>(size));
    out.append(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
}

// Reads length-prefixed blobs; false once the bytes run out or a length does not fit.
struct Reader {
    // Borrowed, and the blobs handed out point straight into it, so the string must outlive both
    // the reader and its results.
    const std::string& s;
    size_t at = 0;
    bool Count(uint32_t& n) {
        // Since at never passes the end, the subtraction cannot wrap, while adding to at could
        // overflow for a huge length. The value is copied out because it may sit at an unaligned
        // address.
        if (s.size() - at < sizeof n) return false;
        std::memcpy(&n, s.data() + at, sizeof n);
        at += sizeof n;
        return true;
    }
    bool Blob(const unsigned char*& data, int& size) {
        uint32_t n = 0;
        // The int limit is there because Detour takes sizes as int. After a failure the length may
        // already have been consumed, so reading should stop there.
        if (!Count(n) || n > s.size() - at || n > static_cast<uint32_t>(std::numeric_limits<int>::max())) return false;
        data = reinterpret_cast<const unsigned char*>(s.data() + at);
        size = static_cast<int>(n);
        at += n;
        return true;
    }
};

// A compressed layer as this build writes it: its header and the copied grid, for a tile of this mesh.
bool LayerSane(const unsigned char* d, int size, int tw, int th) {
    const int headerSize = dtAlign4(sizeof(dtTileCacheLayerHeader));
    if (size < headerSize) return false;
    dtTileCacheLayerHeader h;
    // Copied into a local header because a blob may start at any byte of the payload.
    std::memcpy(&h, d, sizeof h);
    // The last test ties the size to the grid: three bytes per cell for height, area and
    // connections. A 64 x 64 layer must have exactly 12,288 bytes after its header.
    return h.magic == DT_TILECACHE_MAGIC && h.version == DT_TILECACHE_VERSION && h.tx >= 0 && h.tx < tw &&
           h.ty >= 0 && h.ty < th && h.tlayer >= 0 && h.tlayer < 255 && h.minx <= h.maxx && h.maxx < h.width &&
           h.miny <= h.maxy && h.maxy < h.height && size == headerSize + h.width * h.height * 3;
}

// A Detour tile whose sizes and indices all stay inside its own bytes, as Detour assumes without checking.
bool TileSane(const unsigned char* d, int size) {
    if (size < static_cast<int>(sizeof(dtMeshHeader))) return false;
    const dtMeshHeader* h = reinterpret_cast<const dtMeshHeader*>(d);
    if (h->magic != DT_NAVMESH_MAGIC || h->version != DT_NAVMESH_VERSION) return false;
    // Negative counts are refused and large ones capped before any multiplication, so the sizes
    // added up below stay within range.
    for (int n : {h->vertCount, h->polyCount, h->maxLinkCount, h->detailMeshCount, h->detailVertCount, h->detailTriCount,
                  h->bvNodeCount})
        if (n < 0 || n > (1 << 20)) return false;
    // Detail meshes are looked up by polygon index, so there must be one per polygon. With
    // off-mesh connections ruled out, the size sum below needs no section for them.
    if (h->offMeshConCount != 0 || h->detailMeshCount != h->polyCount || h->maxLinkCount < 1) return false;
    // Adds up the sections in the order Detour lays them out, each padded to four bytes. Once the
    // sum equals the blob's size, the section pointers below stay inside it.
    const long long expected = dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(sizeof(float) * 3 * h->vertCount) +
                               dtAlign4(sizeof(dtPoly) * h->polyCount) + dtAlign4(sizeof(dtLink) * h->maxLinkCount) +
                               dtAlign4(sizeof(dtPolyDetail) * h->detailMeshCount) +
                               dtAlign4(sizeof(float) * 3 * h->detailVertCount) +
                               dtAlign4(sizeof(unsigned char) * 4 * h->detailTriCount) +
                               dtAlign4(sizeof(dtBVNode) * h->bvNodeCount);
    if (expected != size) return false;
    const unsigned char* p = d + dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(sizeof(float) * 3 * h->vertCount);
    const dtPoly* polys = reinterpret_cast<const dtPoly*>(p);
    // The link section is stepped over without being read, because Detour sets its links up afresh
    // when a tile is added.
    p += dtAlign4(sizeof(dtPoly) * h->polyCount) + dtAlign4(sizeof(dtLink) * h->maxLinkCount);
    const dtPolyDetail* details = reinterpret_cast<const dtPolyDetail*>(p);
    p += dtAlign4(sizeof(dtPolyDetail) * h->detailMeshCount) + dtAlign4(sizeof(float) * 3 * h->detailVertCount);
    const unsigned char* detailTris = p;
    p += dtAlign4(sizeof(unsigned char) * 4 * h->detailTriCount);
    const dtBVNode* nodes = reinterpret_cast<const dtBVNode*>(p);
    for (int i = 0; i < h->polyCount; ++i) {
        const dtPoly& poly = polys[i];
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON || poly.getType() != DT_POLYTYPE_GROUND) return false;
        for (int v = 0; v < poly.vertCount; ++v) {
            if (poly.verts[v] >= h->vertCount) return false;
            // Zero means no neighbour and n means polygon n - 1, so a value equal to polyCount is
            // still valid. With the external bit set it names a tile side instead of a polygon.
            const unsigned short nei = poly.neis[v];
            if (!(nei & DT_EXT_LINK) && nei > h->polyCount) return false;
        }
        const dtPolyDetail& pd = details[i];
        // Widened before adding so that a large base cannot wrap round to a small number and pass.
        if (static_cast<long long>(pd.vertBase) + pd.vertCount > h->detailVertCount ||
            static_cast<long long>(pd.triBase) + pd.triCount > h->detailTriCount)
            return false;
        for (int t = 0; t < pd.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (detailTris[(pd.triBase + t) * 4 + k] >= poly.vertCount + pd.vertCount) return false;
    }
    for (int i = 0; i < h->bvNodeCount; ++i) {
        // A leaf holds a polygon index, while an inner node holds minus the number of nodes to
        // skip when its box is missed. Landing exactly on the end is allowed: with 10 nodes, node
        // 4 may hold -6 but not -7.
        const int n = nodes[i].i;
        if (n >= 0 ? n >= h->polyCount : -n > h->bvNodeCount - i) return false;
    }
    return true;
}

}  // namespace

// The query refers to the mesh, so it goes first. The allocator, compressor and process objects
// are members and are destroyed only after this body, so they are still there while the cache is
// freed.
NavData::~NavData() {
    dtFreeNavMeshQuery(query_);
    dtFreeTileCache(cache_);
    dtFreeNavMesh(mesh_);
}

void NavData::UpdateObstacles() {
    bool upToDate = false;
    // One tile is rebuilt per call.
    for (int guard = 0; guard < 4096 && !upToDate; ++guard)
        if (dtStatusFailed(cache_->update(0.0f, mesh_, &upToDate))) break;
}

namespace {
// The tile cache's own record of a cut, for its bounds and its marking.
dtTileCacheObstacle Record(const NavCut& c) {
    // Cleared first, so fields the chosen shape does not use hold zeros.
    dtTileCacheObstacle ob{};
    if (c.box) {
        ob.type = DT_OBSTACLE_ORIENTED_BOX;
        dtVcopy(ob.orientedBox.center, &c.center.x);
        dtVcopy(ob.orientedBox.halfExtents, &c.half.x);
        // As the tile cache's addBoxObstacle stores a turn.
        const float coshalf = std::cos(0.5f * c.yaw), sinhalf = std::sin(-0.5f * c.yaw);
        // Stores products of the half angle's sine and cosine, from which the marking code turns
        // points into the box's frame. Yaw 0 gives (0, 0.5), and a quarter turn gives (-0.5, 0).
        ob.orientedBox.rotAux[0] = coshalf * sinhalf;
        ob.orientedBox.rotAux[1] = coshalf * coshalf - 0.5f;
    } else {
        ob.type = DT_OBSTACLE_CYLINDER;
        dtVcopy(ob.cylinder.pos, &c.center.x);
        ob.cylinder.radius = c.radius;
        ob.cylinder.height = c.height;
    }
    return ob;
}

// Marks the obstacle's cells on the layer, as a tile rebuild does.
void Mark(dtTileCacheLayer& layer, const dtTileCacheParams& p, const dtTileCacheObstacle& ob) {
    // Cells are counted from the layer's own corner, not from the origin of the whole mesh. Each
    // shape writes area 0, which the tile cache treats as not walkable.
    const float* orig = layer.header->bmin;
    if (ob.type == DT_OBSTACLE_CYLINDER)
        dtMarkCylinderArea(layer, orig, p.cs, p.ch, ob.cylinder.pos, ob.cylinder.radius, ob.cylinder.height, 0);
    else if (ob.type == DT_OBSTACLE_BOX)
        dtMarkBoxArea(layer, orig, p.cs, p.ch, ob.box.bmin, ob.box.bmax, 0);
    else
        dtMarkBoxArea(layer, orig, p.cs, p.ch, ob.orientedBox.center, ob.orientedBox.halfExtents,
                      ob.orientedBox.rotAux, 0);
}
}  // namespace

unsigned int NavData::AddObstacle(const NavCut& cut, unsigned int& ref) {
    // Starts at zero, the reference that names no obstacle, so ref has a defined value even when
    // the request is refused. Detour refuses when its obstacle pool or request queue is full.
    dtObstacleRef r = 0;
    const dtStatus st = cut.box ? cache_->addBoxObstacle(&cut.center.x, &cut.half.x, cut.yaw, &r)
                                : cache_->addObstacle(&cut.center.x, cut.radius, cut.height, &r);
    ref = r;
    return st;
}

bool NavData::CutsAlike(unsigned int ref, const NavCut& next) {
    const dtTileCacheObstacle* now = cache_->getObstacleByRef(ref);
    // An obstacle still waiting to be cut or removed has no settled set of touched tiles to
    // compare with, so the answer is false and the caller takes the normal way.
    if (!now || now->state != DT_OBSTACLE_PROCESSED) return false;
    const dtTileCacheObstacle moved = Record(next);
    // The tiles the cut touches now and would touch moved (as the cache finds them), and both together.
    float lo[3], hi[3], mlo[3], mhi[3];
    cache_->getObstacleBounds(now, lo, hi);
    cache_->getObstacleBounds(&moved, mlo, mhi);
    dtCompressedTileRef reach[DT_MAX_TOUCHED_TILES], both[DT_MAX_TOUCHED_TILES * 2];
    int nreach = 0, n = 0;
    // Only lo and hi grow to cover both places; mlo and mhi keep the moved bounds, which the first
    // tile query needs on their own.
    dtVmin(lo, mlo);
    dtVmax(hi, mhi);
    // A cut over more tiles than the cache follows is left to the cache.
    if (now->ntouched >= DT_MAX_TOUCHED_TILES ||
        dtStatusFailed(cache_->queryTiles(mlo, mhi, reach, &nreach, DT_MAX_TOUCHED_TILES)) ||
        nreach >= DT_MAX_TOUCHED_TILES ||
        dtStatusFailed(cache_->queryTiles(lo, hi, both, &n, DT_MAX_TOUCHED_TILES * 2)) || n >= DT_MAX_TOUCHED_TILES * 2)
        return false;
    const dtTileCacheParams& params = *cache_->getParams();
    // Other obstacles can be left out: marking only ever writes area 0, so if the two results
    // match here, they still match with further cuts laid over both.
    std::vector<unsigned char> before, after;
    for (int i = 0; i < n; ++i) {
        const dtCompressedTile* tile = cache_->getTileByRef(both[i]);
        if (!tile) return false;
        const bool nowTouches = std::find(now->touched, now->touched + now->ntouched, both[i]) != now->touched + now->ntouched;
        const bool nextTouches = std::find(reach, reach + nreach, both[i]) != reach + nreach;
        // The joint box can take in tiles between the old and new places that neither cut reaches.
        if (!nowTouches && !nextTouches) continue;
        dtTileCacheLayer* layer = nullptr;
        // The scratch buffer does not reclaim single blocks, so without a reset per tile the
        // layers would pile up until it was full.
        alloc_->reset();
        if (dtStatusFailed(dtDecompressTileCacheLayer(alloc_.get(), compressor_.get(), tile->data, tile->dataSize, &layer)))
            return false;
        const size_t cells = static_cast<size_t>(layer->header->width) * layer->header->height;
        // The uncut areas are kept so that both versions start from the same grid. A cell that was
        // unwalkable anyway never counts as a difference, whichever cut covers it.
        const std::vector<unsigned char> plain(layer->areas, layer->areas + cells);
        if (nowTouches) Mark(*layer, params, *now);
        before.assign(layer->areas, layer->areas + cells);
        std::copy(plain.begin(), plain.end(), layer->areas);
        if (nextTouches) Mark(*layer, params, moved);
        after.assign(layer->areas, layer->areas + cells);
        dtFreeTileCacheLayer(alloc_.get(), layer);
        // One differing cell is enough, since that tile would come out changed. The layer has
        // already been freed.
        if (before != after) return false;
    }
    return true;
}

std::unique_ptr<NavData> NavData::Build(const NavInput& input, const NavBuildSettings& s, std::string& error,
                                        const NavBakeCache* cache) {
    // A face is flat enough when its unit normal's y is above this: about 0.707 at 45 degrees. A
    // level floor has 1 and passes, while the same face wound the other way has -1 and fails, so
    // winding matters.
    const float cosSlope = std::cos(s.agentSlope * Mathf::Deg2Rad);
    std::vector<Tri> tris;
    tris.reserve((input.walkable.size() + input.solid.size()) / 3);
    // Starts inside out, lo at the largest float and hi at the smallest, so the first point sets
    // both.
    Vector3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector3 hi = -lo;
    bool anyWalkable = false;
    auto add = [&](const std::vector<Vector3>& pts, bool walkable) {
        for (size_t i = 0; i + 2 < pts.size(); i += 3) {
            const Vector3* v = &pts[i];
            const Vector3 n = Vector3::Cross(v[1] - v[0], v[2] - v[0]).normalized();
            const bool flat = walkable && n.y > cosSlope;
            anyWalkable = anyWalkable || flat;
            // A walkable face that is too steep is kept as a blocking one, not dropped.
            tris.push_back({v, static_cast<unsigned char>(flat ? RC_WALKABLE_AREA : RC_NULL_AREA)});
            for (int k = 0; k < 3; ++k) {
                lo = Vector3::Min(lo, v[k]);
                hi = Vector3::Max(hi, v[k]);
            }
        }
    };
    add(input.walkable, true);
    add(input.solid, false);
    // Returns null without touching error, which is how a caller tells an empty scene from a
    // failure.
    if (!anyWalkable) return nullptr;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Height and radius round up and climb rounds down, so rounding to cells never lets an agent
    // through a gap or up a step too big for it. The defaults give 20, 4 and 2 cells.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    // The border must be wider than the erosion radius, or eroding from the grid's edge would eat
    // into the tile itself; three spare cells are added.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    // Room above and below for the walkable height and the climb.
    lo.y -= s.agentClimb + cfg.ch;
    hi.y += s.agentHeight + cfg.ch;
    dtVcopy(cfg.bmin, &lo.x);
    dtVcopy(cfg.bmax, &hi.x);
    const float tcs = cfg.tileSize * cfg.cs;
    // A partly filled tile still counts: 50 units over 19.2 gives 3. At least one tile is made
    // even when all points share an x or z.
    const int tw = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / tcs)));
    const int th = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / tcs)));
    // Multiplied as long long because the product of two ints could overflow before the test.
    // After it, tw * th is known to fit an int.
    if (static_cast<long long>(tw) * th > (1 << 16)) {
        error = "navigation area of " + std::to_string(tw) + " x " + std::to_string(th) + " tiles is too large";
        return nullptr;
    }

    // Triangles and blockers by the tiles they touch (with the border).
    std::vector<std::vector<int>> tileTris(static_cast<size_t>(tw * th)), tileBlockers(static_cast<size_t>(tw * th));
    const float border = cfg.borderSize * cfg.cs;
    auto forTiles = [&](Vector3 a, Vector3 b, auto&& fn) {
        // Widened by the border, since tiles also voxelise a strip of their neighbours. With tiles
        // of 19.2 and a border of 1.5, a triangle from 18 to 19 goes to tile 0 and to tile 1,
        // because 20.5 is past 19.2. Clamping keeps the widened range on the grid.
        const int x0 = std::max(0, static_cast<int>(std::floor((a.x - border - lo.x) / tcs)));
        const int x1 = std::min(tw - 1, static_cast<int>(std::floor((b.x + border - lo.x) / tcs)));
        const int z0 = std::max(0, static_cast<int>(std::floor((a.z - border - lo.z) / tcs)));
        const int z1 = std::min(th - 1, static_cast<int>(std::floor((b.z + border - lo.z) / tcs)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) fn(static_cast<size_t>(x + z * tw));
    };
    for (size_t i = 0; i < tris.size(); ++i) {
        const Vector3* v = tris[i].v;
        forTiles(Vector3::Min(v[0], Vector3::Min(v[1], v[2])), Vector3::Max(v[0], Vector3::Max(v[1], v[2])),
                 [&](size_t t) { tileTris[t].push_back(static_cast<int>(i)); });
    }
    for (size_t i = 0; i < input.blockers.size(); ++i) {
        const auto& fp = input.blockers[i].footprint;
        // Fewer than three points enclose no area, so such a blocker is ignored.
        if (fp.size() < 3) continue;
        Vector3 a = fp[0], b = fp[0];
        for (Vector3 p : fp) {
            a = Vector3::Min(a, p);
            b = Vector3::Max(b, p);
        }
        forTiles(a, b, [&](size_t t) { tileBlockers[t].push_back(static_cast<int>(i)); });
    }

    // The constructor is private, so make_unique cannot be used. The three helpers are made before
    // the cache because it keeps plain pointers to them.
    std::unique_ptr<NavData> data(new NavData());
    data->settings_ = s;
    data->alloc_ = std::make_unique<LinearAlloc>();
    data->compressor_ = std::make_unique<CopyCompressor>();
    data->process_ = std::make_unique<AreaFlags>();

    dtTileCacheParams tcp{};
    dtVcopy(tcp.orig, cfg.bmin);
    tcp.cs = cfg.cs;
    tcp.ch = cfg.ch;
    tcp.width = cfg.tileSize;
    tcp.height = cfg.tileSize;
    // The tile cache takes the agent's sizes in world units, unlike the config above, which counts
    // them in cells.
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.agentClimb;
    tcp.maxSimplificationError = s.edgeMaxError;
    // Leaves room for four layers per tile on average over the grid; one tile may have more if
    // others have fewer.
    tcp.maxTiles = tw * th * 4;
    tcp.maxObstacles = s.maxObstacles;
    // Tile and polygon numbers share 22 bits of a 32-bit reference, so more tiles mean fewer
    // polygons in each. A 10 x 10 grid gives 400, rounded up to 512: 9 bits for tiles and 13 for
    // polygons, or 8192. The cap of 14 keeps at least 8 bits for polygons.
    const int tileBits = std::min(Log2(NextPow2(tw * th * 4)), 14);
    dtNavMeshParams mp{};
    dtVcopy(mp.orig, cfg.bmin);
    mp.tileWidth = tcs;
    mp.tileHeight = tcs;
    mp.maxTiles = 1 << tileBits;
    mp.maxPolys = 1 << (22 - tileBits);
    // Made again from nothing when a cached mesh turns out damaged half-way in.
    auto makeDetour = [&]() -> bool {
        dtFreeNavMeshQuery(data->query_);
        dtFreeTileCache(data->cache_);
        dtFreeNavMesh(data->mesh_);
        // Cleared before anything is allocated, so an early return leaves no dangling pointer for
        // the destructor to free again.
        data->query_ = nullptr;
        data->mesh_ = nullptr;
        data->cache_ = dtAllocTileCache();
        if (!data->cache_ || dtStatusFailed(data->cache_->init(&tcp, data->alloc_.get(), data->compressor_.get(),
                                                               data->process_.get()))) {
            error = "the tile cache could not be made";
            return false;
        }
        data->mesh_ = dtAllocNavMesh();
        if (!data->mesh_ || dtStatusFailed(data->mesh_->init(&mp))) {
            error = "the navigation mesh could not be made";
            return false;
        }
        data->query_ = dtAllocNavMeshQuery();
        if (!data->query_ || dtStatusFailed(data->query_->init(data->mesh_, 4096))) {
            error = "the navigation query could not be made";
            return false;
        }
        return true;
    };
    if (!makeDetour()) return nullptr;

    std::string key;
    // The key stays empty without a usable cache folder, and that later decides whether the bake
    // is stored.
    if (cache && !cache->folder().empty()) {
        key = BakeKey(input, s);
        std::string payload;
        if (cache->Load(key, payload)) {
            if (data->Restore(payload, tw, th)) {
                data->restored_ = true;
                return data;
            }
            LogWarning("navigation mesh cache: " + cache->PathFor(key) + " does not hold a sound mesh; baking anew");
            // A failed restore may already have added some tiles, so cache and mesh start over.
            // The key is kept, so the fresh bake is stored under it again.
            if (!makeDetour()) return nullptr;
        }
    }

    // Tiles are independent until they join the cache: rasterise them on a few threads, each with its own
    // Recast context, all joined before anything else happens. The cache takes them in tile order, so the
    // mesh is the same however the threads ran.
    const int tiles = tw * th;
    // One slot per tile, sized before the threads start and never resized while they run. A slot
    // is written only by the thread that took its number, so no lock is needed.
    std::vector<std::vector<LayerBlob>> perTile(static_cast<size_t>(tiles));
    std::atomic<int> next{0};
    std::atomic<int> failedTile{tiles};  // the lowest tile that failed; tiles while none did
    auto work = [&] {
        rcContext ctx(false);
        // Tiles are handed out in order and each one taken is finished, so the lowest failure is always found.
        for (int t = next++; t < tiles && failedTile.load() == tiles; t = next++) {
            const size_t i = static_cast<size_t>(t);
            // A tile no triangle reaches gets no layers and is not a failure.
            if (tileTris[i].empty()) continue;
            bool ok = false;
            try {
                // Turns the number back into grid coordinates, the reverse of x + z * tw in
                // forTiles: in a grid 3 wide, tile 7 is at x 1, y 2.
                ok = BuildTileLayers(ctx, cfg, tris, tileTris[i], input, tileBlockers[i], t % tw, t / tw,
                                     *data->compressor_, perTile[i]);
            } catch (...) {
                // An exception leaving a thread's function would end the program, so it becomes an
                // ordinary tile failure.
                ok = false;
            }
            if (!ok) {
                int seen = failedTile.load();
                // Lowers the stored number unless a smaller one is already there; a failed
                // exchange reloads seen and tries again. If tiles 7 and 3 fail in either order, 3
                // remains, so the error text does not depend on timing.
                while (t < seen && !failedTile.compare_exchange_weak(seen, t)) {
                }
            }
        }
    };
    // hardware_concurrency may return 0 when it does not know, which the clamp turns into 1. The
    // calling thread works too, so one thread fewer is started.
    const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::min(8, tiles));
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    std::vector<LayerBlob> blobs;
    // Collected before the failure test, so the blobs of tiles that succeeded can be freed as
    // well.
    for (auto& tile : perTile) blobs.insert(blobs.end(), tile.begin(), tile.end());
    if (failedTile.load() < tiles) {
        for (LayerBlob& b : blobs) dtFree(b.data);
        error = "Recast could not build tile " + std::to_string(failedTile.load() % tw) + ", " +
                std::to_string(failedTile.load() / tw);
        return nullptr;
    }
    std::string payload;
    const bool keep = !key.empty();
    // The payload is the layer count and layers, then the tile count and tiles, each blob with its
    // length. Restore reads them in this order.
    if (keep) Put(payload, static_cast<uint32_t>(blobs.size()));
    for (size_t i = 0; i < blobs.size(); ++i) {
        if (keep) PutBlob(payload, blobs[i].data, blobs[i].size);
        if (dtStatusFailed(data->cache_->addTile(blobs[i].data, blobs[i].size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            // A blob belongs to the cache only once its addTile succeeds, so the refused one and
            // those after it are freed here, while earlier ones go with the cache.
            for (size_t k = i; k < blobs.size(); ++k) dtFree(blobs[k].data);
            error = "the tile cache is full";
            return nullptr;
        }
    }
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) data->cache_->buildNavMeshTilesAt(tx, ty, data->mesh_);
    if (keep) {
        // The mesh's tiles in the order they were made: added back in that order they come out byte for byte.
        const dtNavMesh* mesh = data->mesh_;
        uint32_t count = 0;
        // Counted in a pass of its own because the number goes before the blobs; slots without a
        // header are unused.
        for (int i = 0; i < mesh->getMaxTiles(); ++i) count += mesh->getTile(i)->header != nullptr;
        Put(payload, count);
        for (int i = 0; i < mesh->getMaxTiles(); ++i)
            if (const dtMeshTile* t = mesh->getTile(i); t->header) PutBlob(payload, t->data, t->dataSize);
        cache->Store(key, payload);
    }
    return data;
}

// Expects a cache and mesh that hold nothing yet. The layers are loaded although the mesh tiles
// come ready made, because cutting an obstacle later rebuilds tiles from them. On false, either
// may be partly filled and has to be made anew.
bool NavData::Restore(const std::string& payload, int tw, int th) {
    // Every part is checked before any is handed to Detour, which trusts what it is given.
    Reader r{payload};
    std::vector<std::pair<const unsigned char*, int>> layers, tiles;
    uint32_t n = 0;
    // Uses the same limit as the tile cache's maxTiles, so a damaged count is refused before the
    // loop trusts it.
    if (!r.Count(n) || n > static_cast<uint32_t>(tw * th * 4)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        const unsigned char* d = nullptr;
        int size = 0;
        if (!r.Blob(d, size) || !LayerSane(d, size, tw, th)) return false;
        layers.emplace_back(d, size);
    }
    if (!r.Count(n) || n > static_cast<uint32_t>(mesh_->getMaxTiles())) return false;
    for (uint32_t i = 0; i < n; ++i) {
        const unsigned char* d = nullptr;
        int size = 0;
        if (!r.Blob(d, size) || !TileSane(d, size)) return false;
        tiles.emplace_back(d, size);
    }
    // Leftover bytes mean the payload is not what was stored, even if each part looked right.
    if (r.at != payload.size()) return false;
    auto copy = [](const std::pair<const unsigned char*, int>& b) {
        // Detour will free each block itself, so each needs its own dtAlloc copy; pointers into
        // the payload string could not be handed over.
        auto* out = static_cast<unsigned char*>(dtAlloc(b.second, DT_ALLOC_PERM));
        if (out) std::memcpy(out, b.first, static_cast<size_t>(b.second));
        return out;
    };
    for (const auto& b : layers) {
        unsigned char* d = copy(b);
        if (!d || dtStatusFailed(cache_->addTile(d, b.second, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            // A refused block still belongs to this function. When the allocation was what failed,
            // d is null and dtFree does nothing.
            dtFree(d);
            return false;
        }
    }
    for (const auto& b : tiles) {
        unsigned char* d = copy(b);
        // The last reference of 0 asks for no particular slot, so Detour picks a free one, and the
        // order of adding decides which.
        if (!d || dtStatusFailed(mesh_->addTile(d, b.second, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(d);
            return false;
        }
    }
    return true;
}

}  // namespace pf
