// The measuring tool's scripted player on a sample of roots (the benchmark plays them all): each is won with
// the shells weapon 0 gives at its first levels, and no hostage dies.
#include <gtest/gtest.h>

#include "battle/levels/level_trial.h"

namespace {

std::string Assets() { return std::string(ARTILLERY_SOURCE_DIR) + "/assets"; }

TEST(RootTrials, ASampleOfRootsIsWonWithTheShellsGiven) {
    struct Case {
        int scene;
        const char* root;
        const char* variant;
        int level;  // where the root is hardest: the looped level that draws it
    } cases[] = {
        {1, "Task1", "Base", 1},      {3, "Task2", "Base", 63},    {6, "Task1a", "BaseA", 36},
        {12, "Task1b", "BaseB", 42},  {22, "Task2b", "BaseB", 82}, {30, "Task2", "Base", 90},
    };
    for (const Case& c : cases) {
        RootTrial t;
        t.scene = c.scene;
        t.root = c.root;
        t.level = c.level;
        t.variant = c.variant;
        const TrialResult r = PlayRoot(Assets(), t);
        const std::string what = "Lv" + std::to_string(c.scene) + " " + c.root;
        ASSERT_TRUE(r.loaded) << what;
        EXPECT_EQ(r.task, c.root) << what;
        EXPECT_FLOAT_EQ(r.shellsGiven, 10) << what << ": weapon 0 at ammunition level 1";
        EXPECT_TRUE(r.win) << what << ": not won with " << r.shellsUsed << " shells (fail " << r.failIndex << ")";
        EXPECT_LE(r.shellsUsed, 10) << what;
        EXPECT_EQ(r.hostagesLost, 0) << what;
    }
}

// The first play of a scene takes its variant's first root.
TEST(RootTrials, TheFirstRootOfEachVariantsList) {
    struct Case {
        const char* variant;
        const char* root;
    } cases[] = {{"Base", "Task1"}, {"BaseA", "Task1a"}, {"BaseB", "Task1"}, {"BaseC", "Task1"}, {"BaseD", "Task1"}};
    for (const Case& c : cases) {
        RootTrial t;
        t.scene = 7;
        t.level = 7;
        t.variant = c.variant;
        t.play = false;
        const TrialResult r = PlayRoot(Assets(), t);
        EXPECT_EQ(r.task, c.root) << c.variant;
    }
}

}  // namespace
