// The levels' houses and cover: each draws a look chosen by its shape, inside its box, while the box alone
// collides, carves the navigation mesh and shelters units as before.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "battle/levels/level_description.h"
#include "platform/builder.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace {

using pf::Json;

std::string Assets() { return std::string(ARTILLERY_SOURCE_DIR) + "/assets"; }

class HouseLooks : public ::testing::Test {
protected:
    void SetUp() override {
        pf::EngineOptions o;
        o.assetsDir = Assets();
        engine = std::make_unique<pf::Engine>(o);
    }
    std::unique_ptr<pf::Engine> engine;
};

void Gather(const pf::GameObject* go, std::vector<const pf::GameObject*>& houses) {
    if (go->name == "House" && go->GetComponent<pf::BoxCollider>()) houses.push_back(go);
    for (int i = 0; i < go->transform()->childCount(); ++i) Gather(go->transform()->GetChild(i)->gameObject(), houses);
}

// Every drawn part of a house's look lies within its box, and nothing in the look collides.
void ExpectDrawnInsideItsBox(const pf::GameObject* house, const std::string& where) {
    EXPECT_EQ(house->GetComponent<pf::MeshRenderer>(), nullptr) << where << ": the box itself draws nothing";
    const pf::Vector3 at = house->transform()->position(), half = house->transform()->lossyScale() * 0.5f;
    const pf::Transform* look = house->transform()->Find("Look");
    ASSERT_NE(look, nullptr) << where;
    EXPECT_TRUE(look->gameObject()->GetComponentsInChildren<pf::Collider>(true).empty()) << where;
    const auto parts = look->gameObject()->GetComponentsInChildren<pf::MeshRenderer>(true);
    EXPECT_GE(parts.size(), 1u) << where;
    EXPECT_LE(parts.size(), 3u) << where << ": a few draws a house";
    constexpr float kSlack = 0.01f;
    for (const pf::MeshRenderer* r : parts) {
        ASSERT_NE(r->gameObject()->GetComponent<pf::MeshFilter>()->mesh(), nullptr) << where;
        const pf::Bounds b = r->bounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(b.min()[axis], at[axis] - half[axis] - kSlack) << where << " " << r->gameObject()->name;
            EXPECT_LE(b.max()[axis], at[axis] + half[axis] + kSlack) << where << " " << r->gameObject()->name;
        }
    }
}

TEST_F(HouseLooks, EveryHouseOfEveryLevelIsDrawnInsideItsBox) {
    pf::ObjectBuilder builder(Assets());
    int houses = 0;
    for (const std::string& level : levels::DescribedLevels(Assets())) {
        std::string error;
        auto staged = builder.BuildScene(Assets() + "/Scenes/" + level + ".json", error);
        ASSERT_TRUE(staged) << level << ": " << error;
        std::vector<const pf::GameObject*> found;
        for (const auto& root : staged->roots) Gather(root.get(), found);
        for (const pf::GameObject* h : found) ExpectDrawnInsideItsBox(h, level + " " + pf::PathOf(h));
        houses += static_cast<int>(found.size());
    }
    EXPECT_GE(houses, 30 * 2);
}

// One house of each shape, as a level would place it: the box is the description's, the look follows the shape.
TEST_F(HouseLooks, TheLookFollowsTheShapeAndTheBoxStaysTheDescriptions) {
    const struct Case {
        const char* house;
        pf::Vector3 position, scale;
        std::set<std::string> parts;
    } cases[] = {
        {R"({"at": [20, 20], "size": [6, 1]})", {20, 1.5f, 20}, {6, 3, 1}, {"Body", "Coping"}},  // a brick wall
        {R"({"at": [-4, 9], "size": [1, 6]})", {-4, 1.5f, 9}, {1, 3, 6}, {"Body", "Coping"}},    // one along z
        {R"({"at": [0, 8.5], "size": [4, 1], "height": 1.5})", {0, 0.75f, 8.5f}, {4, 1.5f, 1}, {"Body", "Bags"}},
        {R"({"at": [-12, 5], "size": [8, 6]})", {-12, 1.5f, 5}, {8, 3, 6}, {"Body", "Roof", "Windows"}},  // a house
    };
    std::ifstream in(Assets() + "/Levels/Lv1.json");
    std::stringstream text;
    text << in.rdbuf();
    std::ifstream sk(Assets() + "/Levels/skeleton.json");
    std::stringstream skText;
    skText << sk.rdbuf();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.house);
        Json desc = Json::parse(text.str());
        desc["houses"] = Json::array({Json::parse(c.house)});
        desc["houses"][0]["color"] = {0.2, 0.4, 0.6};
        Json scene;
        std::string error;
        ASSERT_TRUE(levels::ExpandLevel(Json::parse(skText.str()), desc, "LvT", scene, error)) << error;
        ASSERT_TRUE(levels::CheckLevel(Assets(), scene, "LvT", error)) << error;
        pf::ObjectBuilder builder(Assets());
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
        EXPECT_EQ(box->size, pf::Vector3::one());
        ExpectDrawnInsideItsBox(house, "LvT");
        std::set<std::string> parts;
        const pf::Transform* look = house->transform()->Find("Look");
        ASSERT_NE(look, nullptr);
        for (const pf::MeshRenderer* r : look->gameObject()->GetComponentsInChildren<pf::MeshRenderer>(true)) {
            parts.insert(r->gameObject()->name);
            if (r->gameObject()->name == "Body") {
                const pf::Color tint = r->sharedMaterial()->color();  // the description's colour
                EXPECT_NEAR(tint.r, 0.2f, 1e-6f);
                EXPECT_NEAR(tint.g, 0.4f, 1e-6f);
                EXPECT_NEAR(tint.b, 0.6f, 1e-6f);
            }
            if (r->gameObject()->name != "Windows") continue;
            // Windows keep their size whatever the house's: no pane wider than a door or taller than a storey.
            const pf::Mesh& mesh = *r->gameObject()->GetComponent<pf::MeshFilter>()->mesh();
            const pf::Matrix4x4 m = r->transform()->localToWorldMatrix();
            for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
                pf::Vector3 lo = m.MultiplyPoint3x4(mesh.vertices[mesh.triangles[i]]), hi = lo;
                for (size_t k = 1; k < 3; ++k) {
                    const pf::Vector3 p = m.MultiplyPoint3x4(mesh.vertices[mesh.triangles[i + k]]);
                    lo = pf::Vector3::Min(lo, p);
                    hi = pf::Vector3::Max(hi, p);
                }
                EXPECT_LE(std::max(hi.x - lo.x, hi.z - lo.z), 1.01f);
                EXPECT_LE(hi.y - lo.y, 2.01f);
            }
        }
        EXPECT_EQ(parts, c.parts);
    }
}

}  // namespace
