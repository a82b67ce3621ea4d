// The houses of every base look built or being built: a built house draws one textured model on its slab, an
// unbuilt one a building site between its four posts, and a house finished while the player watches grows in
// as the same model. All of a base's houses share one material, so they draw together.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/material.h"
#include "platform/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "tests/menus/base/base_fixture.h"

namespace {

class HouseLook : public BaseFixture {
protected:
    // The drawn renderers under a form (shown ones only).
    static std::vector<const pf::MeshRenderer*> Drawn(const pf::Transform* form) {
        std::vector<const pf::MeshRenderer*> out;
        for (const pf::MeshRenderer* r : form->gameObject()->GetComponentsInChildren<pf::MeshRenderer>(false))
            if (r->enabled()) out.push_back(r);
        return out;
    }
    static const pf::Mesh* MeshOf(const pf::MeshRenderer* r) {
        const pf::MeshFilter* f = r->gameObject()->GetComponent<pf::MeshFilter>();
        return f ? f->mesh() : nullptr;
    }
    // The model stands on the house's slab: every vertex inside its footprint, none below the ground.
    static void ExpectOnTheSlab(const pf::MeshRenderer* r, const pf::Transform* house, float& top) {
        const pf::Mesh* m = MeshOf(r);
        ASSERT_NE(m, nullptr) << r->gameObject()->name;
        EXPECT_NE(m->name, "Cube") << r->gameObject()->name << ": still a plain box";
        const float half = house->Find("foundation")->localScale().x / 2;
        for (const pf::Vector3& v : m->vertices) {
            const pf::Vector3 p = house->InverseTransformPoint(r->transform()->TransformPoint(v));
            EXPECT_LE(std::abs(p.x), half) << r->gameObject()->name;
            EXPECT_LE(std::abs(p.z), half) << r->gameObject()->name;
            EXPECT_GE(p.y, -0.01f) << r->gameObject()->name;
            top = std::max(top, p.y);
        }
    }
};

TEST_F(HouseLook, EveryBaseShowsItsBuiltHousesAsHousesAndTheRestAsBuildingSites) {
    for (int b = 1; b <= 8; ++b) {
        SCOPED_TRACE("BaseMap" + std::to_string(b));
        Open(4, 0, CamPos::Build, "BaseMap" + std::to_string(b), [b](Constant& c) {
            c.buildData.buildIndex = b - 1;
            c.buildData.houseIndex = 1;
            c.buildData.buildComplete = {0};
        });
        Step(2);
        const pf::Transform* base = Obj("Base1")->transform();
        ASSERT_GE(base->childCount(), 3);
        std::shared_ptr<pf::Material> shared;
        for (int h = 0; h < base->childCount(); ++h) {
            const pf::Transform* house = base->GetChild(h);
            SCOPED_TRACE(house->gameObject()->name);
            const bool built = h == 0;
            const pf::Transform* form = house->GetChild(built ? 1 : 0);
            ASSERT_TRUE(form->gameObject()->activeInHierarchy());
            EXPECT_FALSE(house->GetChild(built ? 0 : 1)->gameObject()->activeInHierarchy());
            float top = 0;
            int models = 0;
            for (const pf::MeshRenderer* r : Drawn(form)) {
                if (MeshOf(r) && MeshOf(r)->name == "Cube") continue;  // the scaffold's posts, which take the highlight
                ExpectOnTheSlab(r, house, top);
                ++models;
                if (!shared) shared = r->sharedMaterial();
                EXPECT_EQ(r->sharedMaterial(), shared) << "one material for every house of the base";
                ASSERT_NE(r->sharedMaterial(), nullptr);
                EXPECT_NE(r->sharedMaterial()->mainTexture, nullptr);
            }
            EXPECT_EQ(models, 1) << "one model a form";
            // A house rises well above its slab, and its roof stays under the price tag that floats over it.
            EXPECT_GT(top, 5.0f);
            EXPECT_LT(top, house->Find("BuildPrice")->localPosition().y);
        }
    }
}

TEST_F(HouseLook, AHouseFinishedInFrontOfThePlayerGrowsInAsTheBuiltModel) {
    // Base 1's first house costs 65: 70 finishes it, and the run-out shows it growing.
    Open(4, 70, CamPos::Build);
    Step(2);
    Hold(3);
    Seconds(1.5f);
    const pf::Transform* house = Obj("Base1")->transform()->GetChild(0);
    const pf::Transform* grow = house->Find("Construction");
    ASSERT_NE(grow, nullptr);
    ASSERT_TRUE(grow->gameObject()->activeInHierarchy()) << "the house never grew in";
    EXPECT_NEAR(grow->localScale().x, 1.0f, 1e-3f);
    const auto grown = Drawn(grow);
    ASSERT_EQ(grown.size(), 1u);
    const pf::Transform* finished = house->GetChild(1);
    const auto built = finished->gameObject()->GetComponentsInChildren<pf::MeshRenderer>(true);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(MeshOf(grown[0]), MeshOf(built[0])) << "the house that grows in is the one a reload shows";
    EXPECT_EQ(grown[0]->sharedMaterial(), built[0]->sharedMaterial());
    EXPECT_FALSE(house->Find("foundation")->gameObject()->activeInHierarchy());
}

}  // namespace
