// The instancing test's copies: their rows and their own "_Anim" values, copied into each renderer.
#include <gtest/gtest.h>

#include <set>

#include "battle/instancing/gpu_instancing_test.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"

// Loads the scene, steps one frame and checks the hundred copies under "Grid": where sampled
// copies stand, and which "_Anim" values each renderer holds in its property block. It then
// empties the clip list and adds ten more copies to the same grid, so the second half relies on
// the hundred made first.
TEST(InstancingTest, CopiesFillRowsOfTenWithTheirOwnValues) {
    pf::Random::InitState(3);
    pf::EngineOptions o;
    o.assetsDir = std::string(ARTILLERY_SOURCE_DIR) + "/assets";
    pf::Engine engine(o);
    ASSERT_TRUE(engine.LoadSceneNow("InstancingTest"));
    engine.Step(1.0f / 60);
    pf::Transform* grid = engine.scene()->FindObject("Grid")->transform();
    ASSERT_EQ(grid->childCount(), 100) << "ten batches of ten";
    struct Row {
        int copy;
        pf::Vector3 at;
    } rows[] = {{0, {-5.5f, 0, 0}}, {1, {-4, 0, 0}}, {8, {6.5f, 0, 0}}, {9, {-7, 0, 0}},
                {10, {-5.5f, 0, -1}}, {19, {-7, 0, -1}}, {99, {-7, 0, -9}}};
    // The rows sampled fit x = -7 + 1.5 * ((copy + 1) % 10) and z = -(copy / 10). Copy 8 gives -7
    // + 13.5 = 6.5, while copy 9 wraps to -7, so the last copy of a batch stands leftmost in its
    // row.
    for (const Row& r : rows) EXPECT_EQ(grid->GetChild(r.copy)->localPosition(), r.at) << "copy " << r.copy;
    // "_Anim" = (random, clip.x, clip.y, 1) with the clips taken in turn within each batch.
    const pf::Vector2 clips[] = {{0, 1}, {0.5f, 0.5f}, {1, 0.25f}};
    std::set<float> phases;
    for (int k = 0; k < 100; ++k) {
        const auto* r = grid->GetChild(k)->gameObject()->GetComponent<pf::MeshRenderer>();
        ASSERT_TRUE(r->HasPropertyBlock());
        const pf::Color a = r->propertyBlock().GetColor("_Anim");
        // The turn restarts with each batch: copy 14 is fifth in its batch, 4 % 3 = 1, so it
        // expects (0.5, 0.5).
        const pf::Vector2 clip = clips[(k % 10) % 3];
        EXPECT_EQ(a.g, clip.x) << k;
        EXPECT_EQ(a.b, clip.y) << k;
        EXPECT_EQ(a.a, 1.0f);
        EXPECT_GE(a.r, 0.0f);
        EXPECT_LE(a.r, 1.0f);
        phases.insert(a.r);
        EXPECT_EQ(r->sharedMaterial(), grid->GetChild(0)->gameObject()->GetComponent<pf::MeshRenderer>()->sharedMaterial());
    }
    // The values are random, so a few may coincide; a value shared by a whole batch would leave at
    // most ten.
    EXPECT_GT(phases.size(), 90u) << "each copy keeps the value it was given, not the block's last";

    // Without clip values the copies are made but keep their material's values.
    auto* t = engine.scene()->FindObject("Grid")->GetComponent<GPUInstancingTest>();
    t->AnimClipsIndex.clear();
    // The new batch becomes children 100 to 109, the eleventh row, hence z = -10 below.
    t->AddBath(10);
    ASSERT_EQ(grid->childCount(), 110);
    EXPECT_FALSE(grid->GetChild(105)->gameObject()->GetComponent<pf::MeshRenderer>()->HasPropertyBlock());
    EXPECT_EQ(grid->GetChild(109)->localPosition(), pf::Vector3(-7, 0, -10));
}
