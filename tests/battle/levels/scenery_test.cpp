// The world round the battle is decoration: every level has a place of its own to look at, yet the ground
// the battle is fought on, its navigation mesh and what shells can hit are what they were without it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "battle/levels/level_description.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "tests/battle/edited_level.h"

namespace {

namespace fs = std::filesystem;

// Loads levels with or without their scenery from a temporary assets folder, against a navigation
// cache that outlives each engine. Comparing the number of cache files before and after a load
// tells whether a new mesh was baked.
class Scenery : public EditedLevel {
protected:
    // A folder that cannot be opened counts as 0 files: with the error code passed in, the
    // iterator starts at its end instead of throwing.
    int NavFiles() const {
        int n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(navDir.path(), ec)) n += e.is_regular_file();
        return n;
    }
    void LoadWithNavCache(const std::string& scene, bool withScenery) {
        namespace fs = std::filesystem;
        // A test may call this several times on the same folder, and creating a link that exists
        // would throw, so names already there are skipped. Scenes is never linked, because the
        // edited scene is written there and must not land in the real assets.
        for (const auto& e : fs::directory_iterator(RealAssets())) {
            const std::string name = e.path().filename().string();
            if (name != "Scenes" && !fs::exists(fs::path(dir.path()) / name))
                fs::create_symlink(e.path(), fs::path(dir.path()) / name);
        }
        pf::Json j;
        std::string error;
        ASSERT_TRUE(levels::MakeLevel(RealAssets(), scene, j, error)) << error;
        if (!withScenery) {
            // An object without a name reads as "" and is kept, so the scenery root is all that
            // goes and the others keep their order.
            pf::Json kept = pf::Json::array();
            for (const pf::Json& o : j["objects"])
                if (o.value("name", "") != "Scenery") kept.push_back(o);
            j["objects"] = kept;
        }
        dir.Write("Scenes/" + scene + ".json", j.dump(1));
        pf::EngineOptions o;
        o.assetsDir = dir.path();
        o.navCacheDir = navDir.path();
        // The old engine is destroyed before the next is built. Assignment alone would construct
        // the new one while the old was still alive.
        engine.reset();
        engine = std::make_unique<pf::Engine>(o);
        ASSERT_TRUE(engine->LoadSceneNow(scene));
        Step(2);
    }
    // Kept apart from the assets and shared by all loads of one test, so a second load can find
    // the files of the first.
    testing_support::TempDir navDir;
};

}  // namespace

TEST_F(Scenery, EveryLevelHasAPlaceThatOnlyDraws) {
    for (int n = 1; n <= 30; ++n) {
        const std::string level = "Lv" + std::to_string(n);
        SCOPED_TRACE(level);
        pf::Json scene;
        std::string error;
        ASSERT_TRUE(levels::MakeLevel(RealAssets(), level, scene, error)) << error;
        const pf::Json* scenery = nullptr;
        for (const pf::Json& o : scene["objects"])
            if (o.value("name", "") == "Scenery") scenery = &o;
        ASSERT_NE(scenery, nullptr) << "a level without scenery is a bare field";
        int houses = 0, groves = 0;
        for (const pf::Json& p : (*scenery)["children"]) {
            const std::string t = p["template"];
            // The || chain adds at most 1 for each piece. One village and one forest edge are
            // enough for the sum of 2 required below.
            houses += t == "Prefabs/Scenery/Village" || t == "Prefabs/Scenery/Farm" || t.starts_with("Prefabs/Scenery/House");
            groves += t == "Prefabs/Scenery/ForestEdge";
        }
        EXPECT_GE((*scenery)["children"].size(), 5u);
        EXPECT_GE(houses + groves, 2) << "buildings or woods to read the place by";
    }
}

TEST_F(Scenery, TheNavigationMeshIsBakedFromTheSameGroundWithOrWithoutIt) {
    // The bake cache keys its files by the exact bytes baked: the same key means the same mesh.
    for (const char* level : {"Lv1", "Lv3", "Lv12", "Lv22"}) {
        SCOPED_TRACE(level);
        LoadWithNavCache(level, false);
        // Files of the levels already looped over are still in the folder, so this is a running
        // total and not the count of one level. It has to be read after the bare load and before
        // the load with scenery.
        const int bare = NavFiles();
        // With nothing cached, the comparison below would hold as 0 equals 0 and prove nothing.
        ASSERT_GE(bare, 1);
        LoadWithNavCache(level, true);
        // Had the scenery altered the baked input, the second load would have stored a file under
        // another key and the count would have grown.
        EXPECT_EQ(NavFiles(), bare) << "the scenery changed what the navigation mesh is baked from";
        // Nothing in it can be hit, walked on or carved round; the hills start beyond the battlefield.
        pf::GameObject* root = engine->scene()->FindObject("Scenery");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetComponentInChildren<pf::Collider>(true), nullptr);
        pf::GameObject* hills = engine->scene()->FindObject("Hills");
        ASSERT_NE(hills, nullptr);
        EXPECT_EQ(hills->GetComponentInChildren<pf::Collider>(true), nullptr);
        const auto* mesh = hills->GetComponentInChildren<pf::MeshFilter>(true);
        ASSERT_TRUE(mesh && mesh->mesh());
        int risen = 0;
        for (const pf::Vector3& v : mesh->mesh()->vertices) {
            if (v.y <= 0) continue;
            ++risen;
            // The distance is measured on the ground from (0, 10), not from the origin. A raised
            // vertex at x 0, z 95 is 85 away and passes; one at x 0, z -65 is 75 away and fails.
            EXPECT_GE(std::hypot(v.x, v.z - 10), 80.0f) << v.x << ", " << v.z;
        }
        // A mesh that is flat throughout would skip every check in the loop, so enough raised
        // vertices are required as well.
        EXPECT_GT(risen, 100) << "hills rise round the field";
    }
}

TEST_F(Scenery, APropThatCouldChangeTheBattleIsRefused) {
    // A scenery template with a collider, in a copy of the assets: make_levels must refuse to place it.
    const fs::path root(dir.path());
    // A file cannot be added inside a linked folder without reaching the real assets. Prefabs and
    // Prefabs/Scenery are therefore made as real folders, with their contents linked one by one.
    for (const auto& e : fs::directory_iterator(RealAssets()))
        if (e.path().filename() != "Prefabs") fs::create_symlink(e.path(), root / e.path().filename());
    fs::create_directories(root / "Prefabs" / "Scenery");
    for (const auto& e : fs::directory_iterator(RealAssets() + "/Prefabs"))
        if (e.path().filename() != "Scenery") fs::create_symlink(e.path(), root / "Prefabs" / e.path().filename());
    for (const auto& e : fs::directory_iterator(RealAssets() + "/Prefabs/Scenery"))
        fs::create_symlink(e.path(), root / "Prefabs" / "Scenery" / e.path().filename());
    // The collider sits on a child and not on the template's root, so the check has to look down
    // the tree to find it.
    dir.Write("Prefabs/Scenery/Barrier.json", R"({"name": "Barrier", "children": [{"name": "Block", "components": [
        {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer"}, {"type": "BoxCollider"}]}]})");
    pf::EngineOptions o;
    o.assetsDir = dir.path();
    engine = std::make_unique<pf::Engine>(o);
    pf::Json skeleton, desc;
    std::string error;
    {
        std::ifstream s(RealAssets() + "/Levels/skeleton.json"), d(RealAssets() + "/Levels/Lv1.json");
        std::stringstream st, dt;
        st << s.rdbuf();
        dt << d.rdbuf();
        skeleton = pf::Json::parse(st.str());
        desc = pf::Json::parse(dt.str());
    }
    // This replaces all the scenery of Lv1, so the barrier is the sole piece and is numbered
    // Barrier_1 in the expected error.
    desc["scenery"] = pf::Json::parse(R"([{"template": "Prefabs/Scenery/Barrier", "at": [60, 60]}])");
    pf::Json scene;
    // The expansion is not given the assets folder and must accept the barrier. The refusal has to
    // come from CheckLevel, which is pointed at the temporary folder because the template exists
    // there.
    ASSERT_TRUE(levels::ExpandLevel(skeleton, desc, "Lv1", scene, error)) << error;
    EXPECT_FALSE(levels::CheckLevel(dir.path(), scene, "Lv1", error));
    EXPECT_NE(error.find("Lv1 scenery Scenery/Barrier_1/Block: holds a BoxCollider"), std::string::npos) << error;
}
