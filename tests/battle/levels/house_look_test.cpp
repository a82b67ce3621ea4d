// The levels' houses and cover: each draws a look chosen by its shape, inside its box, while the box alone
// collides, carves the navigation mesh and shelters units as before.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "battle/levels/level_description.h"
#include "platform/builder.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "tests/support/assets_engine.h"

namespace {

using pf::Json;

using testing_support::GameAssets;

// Builds scenes through the object builder and compares each house's collider box with the mesh
// drawn under its "Look" child. One test walks every described level as it is stored; the other
// expands a small set of made-up houses from a description into a scene and checks position,
// scale, tint, mesh sharing and the outline at the top. Both collect houses with Gather and pass
// them to ExpectDrawnInsideItsBox. The collected pointers are not owning, so they are used only
// while the staged scene that holds the objects is alive.
class HouseLooks : public testing_support::AssetsEngineTest {};

// Walks the tree depth first and appends to the list without clearing it, so one list can collect
// over several roots. The collider is required as well as the name, so a plain grouping object
// called "House" is not counted, though its children are still searched.
void Gather(const pf::GameObject* go, std::vector<const pf::GameObject*>& houses) {
    if (go->name == "House" && go->GetComponent<pf::BoxCollider>()) houses.push_back(go);
    for (int i = 0; i < go->transform()->childCount(); ++i) Gather(go->transform()->GetChild(i)->gameObject(), houses);
}

// Every drawn part of a house's look lies within its box, and nothing in the look collides.
void ExpectDrawnInsideItsBox(const pf::GameObject* house, const std::string& where) {
    EXPECT_EQ(house->GetComponent<pf::MeshRenderer>(), nullptr) << where << ": the box itself draws nothing";
    // The box is taken from the transform alone: position as its centre, world scale as its full
    // size. That fits a collider of size one, which the shape test below checks. A house at y 1.5
    // with scale 3 spans 0 to 3.
    const pf::Vector3 at = house->transform()->position(), half = house->transform()->lossyScale() * 0.5f;
    const pf::Transform* look = house->transform()->Find("Look");
    // A failed assertion leaves only this helper, so the level loop still goes on to the next
    // house.
    ASSERT_NE(look, nullptr) << where;
    EXPECT_TRUE(look->gameObject()->GetComponentsInChildren<pf::Collider>(true).empty()) << where;
    const auto parts = look->gameObject()->GetComponentsInChildren<pf::MeshRenderer>(true);
    EXPECT_EQ(parts.size(), 1u) << where << ": one draw a house";
    constexpr float kSlack = 0.01f;
    for (const pf::MeshRenderer* r : parts) {
        ASSERT_NE(r->gameObject()->GetComponent<pf::MeshFilter>()->mesh(), nullptr) << where;
        // Renderer bounds are in world space, so a look turned to fit its box is compared on the
        // same axes as the box.
        const pf::Bounds b = r->bounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(b.min()[axis], at[axis] - half[axis] - kSlack) << where << " " << r->gameObject()->name;
            EXPECT_LE(b.max()[axis], at[axis] + half[axis] + kSlack) << where << " " << r->gameObject()->name;
        }
    }
}

// Building each stored scene also proves that its templates resolve; a level that fails to build
// ends the test with the builder's error.
TEST_F(HouseLooks, EveryHouseOfEveryLevelIsDrawnInsideItsBox) {
    pf::ObjectBuilder builder(GameAssets());
    int houses = 0;
    for (const std::string& level : levels::DescribedLevels(GameAssets())) {
        std::string error;
        auto staged = builder.BuildScene(GameAssets() + "/Scenes/" + level + ".json", error);
        ASSERT_TRUE(staged) << level << ": " << error;
        std::vector<const pf::GameObject*> found;
        for (const auto& root : staged->roots) Gather(root.get(), found);
        for (const pf::GameObject* h : found) ExpectDrawnInsideItsBox(h, level + " " + pf::PathOf(h));
        houses += static_cast<int>(found.size());
    }
    // Guards against an empty pass: if Gather found nothing, none of the checks above would have
    // run.
    EXPECT_GE(houses, 30 * 2);
}

// Where the look's highest points lie, across the box's short side: the top of a wall spans its thickness, a
// row of sandbags sits narrower than the row below, a roof rises to a ridge.
enum class Top { Full, Narrower, Ridge };

// One house of each shape, as a level would place it: the box is the description's, the look follows the shape.
TEST_F(HouseLooks, TheLookFollowsTheShapeAndTheBoxStaysTheDescriptions) {
    // "at" and "size" are given as x and z. The box's centre is lifted by half its height so that
    // it stands on the ground, and the height is 3 where none is given: a height of 1.5 puts the
    // centre at 0.75. The look's name puts the longer side first, so sizes [6, 1] and [1, 6] share
    // one.
    const struct Case {
        const char* house;
        pf::Vector3 position, scale;
        const char* look;
        Top top;
    } cases[] = {
        {R"({"at": [20, 20], "size": [6, 1]})", {20, 1.5f, 20}, {6, 3, 1}, "Prefabs/Houses/6x1x3", Top::Full},
        {R"({"at": [-4, 9], "size": [1, 6]})", {-4, 1.5f, 9}, {1, 3, 6}, "Prefabs/Houses/6x1x3", Top::Full},
        {R"({"at": [0, 8.5], "size": [4, 1], "height": 1.5})", {0, 0.75f, 8.5f}, {4, 1.5f, 1},
         "Prefabs/Houses/4x1x1.5", Top::Narrower},
        {R"({"at": [-12, 5], "size": [8, 6]})", {-12, 1.5f, 5}, {8, 3, 6}, "Prefabs/Houses/8x6x3", Top::Ridge},
        {R"({"at": [-12, 5], "size": [6, 8]})", {-12, 1.5f, 5}, {6, 3, 8}, "Prefabs/Houses/8x6x3", Top::Ridge},
    };
    std::ifstream in(GameAssets() + "/Levels/Lv1.json");
    std::stringstream text;
    text << in.rdbuf();
    std::ifstream sk(GameAssets() + "/Levels/skeleton.json");
    std::stringstream skText;
    skText << sk.rdbuf();
    std::map<std::string, const pf::Mesh*> meshes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.house);
        // Parsed afresh for each case, so nothing set for one house carries over to the next.
        Json desc = Json::parse(text.str());
        // Replaces the level's own houses with the single one under test, which is why exactly one
        // is expected under "Walls" later.
        desc["houses"] = Json::array({Json::parse(c.house)});
        desc["houses"][0]["color"] = {0.2, 0.4, 0.6};
        Json scene;
        std::string error;
        // The description is expanded over the skeleton and the result checked before anything is
        // built, so a bad case fails here with its reason.
        ASSERT_TRUE(levels::ExpandLevel(Json::parse(skText.str()), desc, "LvT", scene, error)) << error;
        ASSERT_TRUE(levels::CheckLevel(GameAssets(), scene, "LvT", error)) << error;
        for (const Json& o : scene["objects"])
            if (o["name"] == "Walls") {
                EXPECT_EQ(o["children"][0]["children"][0]["template"], c.look);
            }
        pf::ObjectBuilder builder(GameAssets());
        auto staged = builder.BuildSceneFromJson(scene, "Scenes/LvT.json", error);
        ASSERT_TRUE(staged) << error;
        std::vector<const pf::GameObject*> found;
        for (const auto& root : staged->roots)
            if (root->name == "Walls") Gather(root.get(), found);
        ASSERT_EQ(found.size(), 1u);
        const pf::GameObject* house = found[0];
        EXPECT_EQ(house->transform()->position(), c.position);
        EXPECT_EQ(house->transform()->lossyScale(), c.scale);
        const auto* box = house->GetComponent<pf::BoxCollider>();
        EXPECT_TRUE(box->navBlocker);
        // With a unit collider the transform's scale is the box's real size, so the two scale and
        // position checks above settle the box completely.
        EXPECT_EQ(box->size, pf::Vector3::one());
        ExpectDrawnInsideItsBox(house, "LvT");

        const auto parts = house->transform()->Find("Look")->gameObject()->GetComponentsInChildren<pf::MeshRenderer>(true);
        ASSERT_EQ(parts.size(), 1u) << "one draw a house, shared by every house of its size";
        const pf::MeshRenderer* r = parts[0];
        const pf::Color tint = r->sharedMaterial()->color();  // the description's colour
        EXPECT_NEAR(tint.r, 0.2f, 1e-6f);
        EXPECT_NEAR(tint.g, 0.4f, 1e-6f);
        EXPECT_NEAR(tint.b, 0.6f, 1e-6f);
        const pf::Mesh* mesh = r->gameObject()->GetComponent<pf::MeshFilter>()->mesh();
        // Only addresses are compared. The stored mesh is not read again, since the scene it came
        // from has already gone out of scope.
        if (meshes.count(c.look)) {
            EXPECT_EQ(meshes[c.look], mesh) << "turned or not, one size shares its mesh";
        }
        meshes[c.look] = mesh;

        // Vertices are taken to world space because a look may be turned within its box; local
        // axes would swap length and thickness for the turned cases.
        const pf::Matrix4x4 m = r->transform()->localToWorldMatrix();
        float top = -1e9f;
        for (const pf::Vector3& v : mesh->vertices) top = std::max(top, m.MultiplyPoint3x4(v).y);
        // The box stands on the ground, so twice its centre's height is its top: 1.5 gives 3.
        EXPECT_NEAR(top, c.position.y * 2, 0.01f) << "the look fills its box's height";
        // Picks x or z, whichever side is shorter: scale (6, 3, 1) measures along z, (1, 3, 6)
        // along x.
        const int shortAxis = c.scale.x < c.scale.z ? 0 : 2;
        float lo = 1e9f, hi = -1e9f;
        for (const pf::Vector3& v : mesh->vertices) {
            const pf::Vector3 w = m.MultiplyPoint3x4(v);
            // Keeps just the vertices at the very top, with a small allowance for rounding; their
            // spread along the short side tells the shapes apart.
            if (w.y < top - 0.001f) continue;
            lo = std::min(lo, w[shortAxis]);
            hi = std::max(hi, w[shortAxis]);
        }
        const float across = c.scale[shortAxis];
        // For a box 1 across, a wall's top must span 1 and a sandbag row less than 0.95. A ridge
        // has no width across the short side, so an 8 by 6 house with a flat roof would measure 6
        // and fail.
        switch (c.top) {
            case Top::Full: EXPECT_NEAR(hi - lo, across, 0.01f); break;
            case Top::Narrower: EXPECT_LT(hi - lo, across - 0.05f); break;
            case Top::Ridge: EXPECT_NEAR(hi - lo, 0, 0.01f); break;
        }
    }
}

}  // namespace
