/*
 * Cuts a scaled and turned crate on the cutter's worker while the engine steps, then makes scene
 * objects from the finished pieces on the test's own thread. The order matters: Split hands the
 * task over, frames run until Ready, and MakeFragmentObjects reads the hulls after that.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "battle/slicing/fragment_objects.h"
#include "battle/slicing/slicing_manage.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_filter.h"
#include "tests/support/temp_dir.h"

using namespace Slicing;

// A cube cut by one plane on a worker becomes two scene objects on the main thread, with their meshes
// and colliders, and the manager keeps no finished task.
TEST(SlicingThreadedFragments, CutBecomesTwoPlacedObjects) {
    testing_support::TempDir dir;
    dir.Write("Scenes/Cut.json", R"({"objects": [{"name": "Crate", "position": [5, 1, 0], "rotation": [0, 90, 0],
        "scale": [2, 2, 2], "components": [{"type": "MeshFilter", "mesh": "Cube"}]}]})");
    pf::EngineOptions o;
    o.assetsDir = dir.path();
    pf::Engine engine(o);
    ASSERT_TRUE(engine.LoadSceneNow("Cut"));
    pf::GameObject* crate = engine.scene()->FindObject("Crate");
    crate->AddComponent<pf::MeshCollider>()->convex = true;
    // A copy, so the worker reads a mesh that the scene's own filter does not share.
    auto source = std::make_shared<pf::Mesh>(*crate->GetComponent<pf::MeshFilter>()->mesh());

    // The point (5, 1, 0) is the crate's own position, so the plane passes through the cube's
    // centre and must leave two pieces.
    auto task = std::make_shared<Task>(source, PlacementOf(*crate->transform()),
                                       std::vector<pf::Vector3>{{1, 0, 0}}, pf::Vector3{5, 1, 0});
    SlicingManage::Instance().Split(task);
    // The sleep gives the worker real time, and the bound of 500 keeps an unfinished cut from
    // hanging the test.
    for (int i = 0; i < 500 && !task->Ready(); ++i) {
        engine.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(task->Ready());
    std::vector<pf::GameObject*> objs;
    std::vector<FastHull*> hulls;
    MakeFragmentObjects(*task, crate, objs, hulls);
    ASSERT_EQ(objs.size(), 2u);
    ASSERT_EQ(hulls.size(), 2u);
    for (pf::GameObject* go : objs) {
        EXPECT_EQ(go->transform()->parent(), nullptr);
        EXPECT_EQ(go->transform()->position(), crate->transform()->position());
        EXPECT_EQ(go->transform()->localScale(), pf::Vector3(2, 2, 2));
        const pf::Mesh* m = go->GetComponent<pf::MeshFilter>()->mesh();
        ASSERT_NE(m, nullptr);
        EXPECT_GT(m->vertexCount(), 0);
        EXPECT_GT(m->bounds.extents.sqrMagnitude(), 0.0f);
        // Compared by pointer: collider and filter share one mesh.
        EXPECT_EQ(go->GetComponent<pf::MeshCollider>()->sharedMesh().get(), m);
    }
    // One more frame lets the engine drop the finished task from the manager's list.
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(SlicingManage::Instance().tasks.empty());
}
