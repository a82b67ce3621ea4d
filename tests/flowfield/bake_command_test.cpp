/*
 * Runs the --bake-flowfield command inside the test process and checks its exit codes, messages
 * and output files: 0 for a finished bake, 1 for a file that cannot be read or written, 2 for
 * wrong arguments. The fixture saves one maze map as a PNG in a temporary directory for the tests
 * to bake from. The raw output is compared with a FlowBaker run directly on the same map. The last
 * test repeats the main cases through the game binary in a shell.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "flowfield/bake_command.h"
#include "flowfield/flow_baker.h"
#include "tests/flowfield/grid_maps.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Builds an argv like the one main receives: the flag first, a null pointer last and not counted
// in argc. The flag goes in before the pointers are taken, since an insert could move the strings.
int Bake(std::vector<std::string> args) {
    args.insert(args.begin(), "--bake-flowfield");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return RunBakeFlowFieldCommand(static_cast<int>(args.size()), argv.data());
}

class BakeCommand : public testing::Test {
protected:
    void SetUp() override {
        gridmaps::GridMap m = gridmaps::Maze(31, 21, 5);
        gridmaps::AddGoals(m, 2, 6);
        map_ = gridmaps::ToTexture(m);
        ASSERT_TRUE(map_.SavePng(path("map.png")));
    }
    std::string path(const std::string& name) const { return (fs::path(dir_.path()) / name).string(); }

    testing_support::TempDir dir_;
    pf::Texture2D map_;
};

}  // namespace

TEST_F(BakeCommand, BadArgumentsGiveUsage) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Bake({}), 2);
    EXPECT_EQ(Bake({path("map.png")}), 2);
    EXPECT_EQ(Bake({path("map.png"), path("a"), path("b")}), 2);
    // An empty output name counts as a missing one: usage, not a write error.
    EXPECT_EQ(Bake({path("map.png"), ""}), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("usage: artillery --bake-flowfield MAP.png OUT"), std::string::npos);
}

TEST_F(BakeCommand, UnreadableMapFails) {
    std::ofstream(path("junk.png")) << "not a picture";
    testing::internal::CaptureStderr();
    EXPECT_EQ(Bake({path("missing.png"), path("out.raw")}), 1);
    EXPECT_EQ(Bake({path("junk.png"), path("out.raw")}), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("missing.png"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(path("out.raw")));
}

TEST_F(BakeCommand, WritesTheFloatTextureOfTheBake) {
    testing::internal::CaptureStdout();
    ASSERT_EQ(Bake({path("map.png"), path("field.raw")}), 0);
    testing::internal::GetCapturedStdout();
    pf::Texture2D saved;
    ASSERT_TRUE(saved.LoadRaw(path("field.raw")));
    FlowBaker baker;
    // The command read the PNG, while this baker reads the texture in memory. Exactly equal pixels
    // therefore also need the PNG to keep what the baker reads from the map.
    baker.ReadMap(map_);
    auto want = baker.SetWeight(true);
    ASSERT_TRUE(want.has_value());
    EXPECT_EQ(saved.width(), 31);
    EXPECT_EQ(saved.GetPixels(), want->GetPixels());
}

TEST_F(BakeCommand, PngOutputAddsAPreview) {
    testing::internal::CaptureStdout();
    ASSERT_EQ(Bake({path("map.png"), path("field.png")}), 0);
    testing::internal::GetCapturedStdout();
    pf::Texture2D raw, preview;
    ASSERT_TRUE(raw.LoadRaw(path("field.raw")));
    ASSERT_TRUE(preview.LoadImage(path("field.png")));
    ASSERT_EQ(preview.width(), raw.width());
    ASSERT_EQ(preview.height(), raw.height());
    for (int y = 0; y < raw.height(); ++y)
        for (int x = 0; x < raw.width(); ++x) {
            // An unreached cell has a negative b, which the picture shows as 0. One step of 255 is
            // allowed for rounding to 8 bits.
            EXPECT_NEAR(preview.GetPixel(x, y).b, std::max(0.0f, raw.GetPixel(x, y).b), 1.0f / 255.0f);
            // The preview is opaque throughout, though walls and goals have alpha 0 in the raw
            // field.
            EXPECT_EQ(preview.GetPixel(x, y).a, 1.0f);
        }
}

TEST_F(BakeCommand, UnwritableOutputFails) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Bake({path("map.png"), path("no/such/dir/field.raw")}), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write"), std::string::npos);
}

// The game's own command line reaches the same bake.
TEST_F(BakeCommand, GameBinaryBakes) {
    const std::string binary = ARTILLERY_BINARY;
    if (binary.empty() || !fs::exists(binary)) GTEST_SKIP() << "no game binary";
    auto run = [&](const std::string& args) {
        const int status = std::system((binary + " --bake-flowfield " + args + " >/dev/null 2>&1").c_str());
        // system() returns a wait status, so the exit code must be unpacked; -1 stands for a run
        // that did not exit normally and matches no expected code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("'" + path("map.png") + "' '" + path("field.png") + "'"), 0);
    EXPECT_TRUE(fs::exists(path("field.raw")));
    EXPECT_EQ(run("'" + path("map.png") + "'"), 2);
    EXPECT_EQ(run("'" + path("missing.png") + "' '" + path("x.raw") + "'"), 1);
}
