/*
 * Writes a small wall picture and two scenes into a temporary assets folder, then loads both
 * scenes with one engine: the good path must leave the texture on the component, the bad one must
 * fail the load and log the path.
 */
#include <gtest/gtest.h>

#include "flowfield/flow_field_pathfinding.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "tests/support/temp_dir.h"

// A scene file names the map picture by path, as it names any other resource.
TEST(FlowFieldMapField, SceneSetsTheMapByPath) {
    testing_support::TempDir dir;
    pf::Texture2D map(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) map.SetPixel(x, y, x == 2 ? pf::Color(1, 0, 0, 1) : pf::Color(0, 0, 0, 1));
    dir.Write("Maps/.keep", "");
    ASSERT_TRUE(map.SavePng(dir.path() + "/Maps/walls.png"));
    dir.Write("Scenes/Grid.json", R"({"objects": [{"name": "Grid",
        "components": [{"type": "FlowFieldPathfinding", "map": "Maps/walls"}]}]})");
    dir.Write("Scenes/Bad.json", R"({"objects": [{"name": "Grid",
        "components": [{"type": "FlowFieldPathfinding", "map": "Maps/none"}]}]})");
    pf::EngineOptions o;
    o.assetsDir = dir.path();
    pf::Engine engine(o);
    ASSERT_TRUE(engine.LoadSceneNow("Grid"));
    auto* grid = engine.scene()->FindObject("Grid")->GetComponent<FlowFieldPathfinding>();
    ASSERT_NE(grid->map, nullptr);
    EXPECT_EQ(grid->map->width(), 4);
    // Column 2 was painted red, so its red channel reads near 1; the other columns would give 0.
    EXPECT_GT(grid->map->GetPixel(2, 1).r, 0.5f);
    // Capturing starts after the good load, so the logged path can come only from the bad scene.
    pf::LogCapture log;
    EXPECT_FALSE(engine.LoadSceneNow("Bad"));
    EXPECT_TRUE(log.contains("Maps/none"));
}
