/*
 * Bakes generated levels with and without a cache folder and compares the resulting tiles byte for
 * byte, so a plain bake serves as the truth throughout. Build runs one bake or restore, TileBytes
 * turns the mesh into comparable strings, and restored() tells which way it came. The damage test
 * edits a stored entry on disk between two builds, which ties its helpers to the file layout: a
 * 32-byte header holding the input size at offset 8 and the checksum at 24, then the input, then
 * the layers, then the mesh tiles.
 */
#include <gtest/gtest.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourTileCache.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/log.h"
#include "platform/navigation/nav_builder.h"
#include "platform/navigation/nav_cache.h"
#include "tests/platform/nav_levels.h"
#include "tests/support/temp_dir.h"

using namespace pf;
using testing_support::BlockerField;
using testing_support::TileBytes;

namespace {

namespace fs = std::filesystem;

// The same carving box on a mesh, then its tiles.
std::vector<std::string> TilesWithObstacle(NavData& data) {
    // The box spans y from -1 to 3 and so cuts the ground at 0. Adding it merely queues a request
    // in Detour; the tiles change in UpdateObstacles. The mesh stays carved, so take its plain
    // tiles first.
    const float bmin[3] = {-10, -1, -10}, bmax[3] = {10, 3, 10};
    dtObstacleRef ref = 0;
    EXPECT_TRUE(dtStatusSucceed(data.cache()->addBoxObstacle(bmin, bmax, &ref)));
    data.UpdateObstacles();
    return TileBytes(data);
}

// A null cache means a plain bake. The error must stay empty even when the cache fails, since such
// a failure still yields a mesh.
std::unique_ptr<NavData> Build(const NavInput& in, const NavBakeCache* cache, const NavBuildSettings& s = {}) {
    std::string error;
    auto data = NavData::Build(in, s, error, cache);
    EXPECT_NE(data, nullptr) << error;
    EXPECT_EQ(error, "");
    return data;
}

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// next build opens the file.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<fs::path> Entries(const std::string& folder) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
    return out;
}

TEST(NavigationCache, ACachedMeshIsTheFreshBakeByteForByte) {
    testing_support::TempDir dir;
    const NavBakeCache cache(dir.path() + "/navmesh");
    const NavInput level = BlockerField(7);
    auto fresh = Build(level, nullptr);
    const auto freshTiles = TileBytes(*fresh);
    // Guards against two empty lists comparing equal below.
    ASSERT_GT(freshTiles.size(), 50u);

    auto first = Build(level, &cache);  // bakes and keeps it
    EXPECT_FALSE(first->restored());
    ASSERT_EQ(Entries(cache.folder()).size(), 1u);
    auto second = Build(level, &cache);
    EXPECT_TRUE(second->restored());
    EXPECT_EQ(TileBytes(*first), freshTiles);
    EXPECT_EQ(TileBytes(*second), freshTiles);
    // The layers behind the tiles come back too: carving gives the same mesh as on a fresh bake.
    EXPECT_EQ(TilesWithObstacle(*second), TilesWithObstacle(*fresh));
}

TEST(NavigationCache, AnotherLevelOrOtherSettingsAreBakedAndKeptApart) {
    testing_support::TempDir dir;
    const NavBakeCache cache(dir.path());
    Build(BlockerField(7), &cache);
    auto other = Build(BlockerField(8), &cache);
    EXPECT_FALSE(other->restored());
    EXPECT_EQ(TileBytes(*other), TileBytes(*Build(BlockerField(8), nullptr)));
    NavBuildSettings wide;
    wide.agentRadius = 1.0f;
    // The level is the one already stored and just the agent radius differs, so the settings have
    // to be part of what identifies an entry.
    EXPECT_FALSE(Build(BlockerField(7), &cache, wide)->restored());
    EXPECT_EQ(Entries(dir.path()).size(), 3u);
    EXPECT_TRUE(Build(BlockerField(7), &cache)->restored());
}

// Where the mesh tiles' count sits in a cache file: after the header, the input and the layers.
size_t TileCountAt(const std::string& file) {
    // With an input of 100 bytes and two layers of 10 and 20 bytes, the layer count sits at 132,
    // the layers' size fields at 136 and 150, and the result is 174.
    uint64_t inputSize = 0;
    std::memcpy(&inputSize, file.data() + 8, sizeof inputSize);
    size_t at = 32 + inputSize;
    uint32_t layers = 0;
    std::memcpy(&layers, file.data() + at, sizeof layers);
    at += 4;
    for (uint32_t i = 0; i < layers; ++i) {
        uint32_t size = 0;
        std::memcpy(&size, file.data() + at, sizeof size);
        at += 4 + size;
    }
    return at;
}

// Whatever happened to the file, the mesh is the fresh one and the file is sound again afterwards.
TEST(NavigationCache, ADamagedOrForeignEntryIsBakedAnewAndReplaced) {
    const NavInput level = BlockerField(7, 30.0f, 6);
    const auto freshTiles = TileBytes(*Build(level, nullptr));
    // A checksum that matches damaged contents: only the check of the mesh itself can catch it.
    auto resealed = [](std::string file, size_t at) {
        // XOR with a nonzero value is certain to change the byte. The checksum is then recomputed
        // over input and payload and written back at offset 24, so the entry passes that test.
        file[at] = static_cast<char>(file[at] ^ 0x5a);
        uint64_t inputSize = 0;
        std::memcpy(&inputSize, file.data() + 8, sizeof inputSize);
        const std::string input = file.substr(32, inputSize), payload = file.substr(32 + inputSize);
        const uint64_t sum = NavBakeCache::Checksum(input, payload);
        std::memcpy(file.data() + 24, &sum, sizeof sum);
        return file;
    };
    const struct {
        const char* what;
        std::function<std::string(const std::string&)> damage;
        bool logged;
    } cases[] = {
        {"empty", [](const std::string&) { return std::string(); }, false},
        {"truncated", [](const std::string& f) { return f.substr(0, f.size() / 2); }, false},
        {"a flipped byte", [](const std::string& f) { std::string d = f; d[d.size() - 100] ^= 1; return d; }, false},
        {"another magic", [](const std::string& f) { std::string d = f; d[0] = 'X'; return d; }, false},
        {"another input under its name", [](const std::string& f) { std::string d = f; d[40] ^= 1; return d; }, false},
        {"the tile count resealed", [&](const std::string& f) { return resealed(f, TileCountAt(f) + 3); }, true},
        {"a tile's magic resealed", [&](const std::string& f) { return resealed(f, TileCountAt(f) + 8); }, true},
        {"a layer header resealed", [&](const std::string& f) {
             uint64_t inputSize = 0;
             std::memcpy(&inputSize, f.data() + 8, sizeof inputSize);
             // Skips the layer count and the first layer's size, four bytes each.
             return resealed(f, 32 + inputSize + 4 + 4);  // the first layer's magic
         }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        const NavBakeCache cache(dir.path());
        Build(level, &cache);
        const fs::path file = Entries(dir.path()).at(0);
        const std::string good = Read(file);
        WriteFile(file, c.damage(good));
        // Capturing starts after the first build, so what it holds comes from the build that meets
        // the damaged entry.
        LogCapture log;
        auto rebuilt = Build(level, &cache);
        EXPECT_FALSE(rebuilt->restored());
        EXPECT_EQ(TileBytes(*rebuilt), freshTiles);
        EXPECT_EQ(log.contains("does not hold a sound mesh"), c.logged);
        // Equality with the old bytes works because the bake is deterministic: the replacement is
        // the very file that was damaged.
        EXPECT_EQ(Read(file), good);
        EXPECT_TRUE(Build(level, &cache)->restored());
    }
}

TEST(NavigationCache, AFolderThatCannotBeWrittenStillGivesTheMesh) {
    testing_support::TempDir dir;
    // A plain file stands where the cache's parent folder should be, so the folder "navmesh"
    // cannot be created beneath it.
    const std::string blocked = dir.Write("file", "not a folder");
    const NavBakeCache cache(blocked + "/navmesh");
    LogCapture log;
    const NavInput level = BlockerField(7, 30.0f, 6);
    auto data = Build(level, &cache);
    EXPECT_EQ(TileBytes(*data), TileBytes(*Build(level, nullptr)));
    EXPECT_TRUE(log.contains("navigation mesh cache: cannot write"));
}

}  // namespace
