// The looped levels past level 30, in each variant: sixty draws in the tables' order, the refill after them,
// and every drawn entry finding its task root in the scene it loads (no " 未找到Task " line, ever).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/levels/level_trial.h"
#include "core/constant.h"
#include "core/data_manager.h"
#include "menus/level_loop/level_loop.h"

namespace {

std::string Assets() { return std::string(ARTILLERY_SOURCE_DIR) + "/assets"; }

// The tables' rows: scenes 1 to 30 twice; the first half "Task1", the second "Task2", with the variants'
// own names.
std::string Expected(const std::string& variant, int row) {
    const int lvl = (row - 1) % 30 + 1;
    const bool second = row > 30;
    if (variant == "BaseA") return second ? "Task2a" : "Task1a";
    if (variant == "BaseB") {
        if (!second && (lvl == 12 || lvl == 13)) return "Task1b";
        if (second && (lvl == 11 || lvl == 12 || lvl == 13 || lvl == 22)) return "Task2b";
    }
    return second ? "Task2" : "Task1";
}

class LoopedRoots : public ::testing::TestWithParam<const char*> {};

TEST_P(LoopedRoots, SixtyDrawsInTableOrderThenARefillAndEveryRootIsFound) {
    const std::string variant = GetParam();
    Constant::ResetForTests();
    DataManager::ResetForTests();
    Constant& c = Constant::Instance();
    c.ABVersion = variant;
    c.NoLoopLevel = c.fetchLevelData;
    c.NoLoopLevel_A = c.fetchLevelData_A;
    c.NoLoopLevel_B = c.fetchLevelData_B;
    LevelLoopLists lists = LevelLoopLists::For(c);
    std::vector<FetchLevelData> drawn;
    for (int row = 1; row <= 61; ++row) {
        if (lists.notPlayed->empty()) lists.Refill();
        FetchLevelData e;
        ASSERT_TRUE(lists.TakeFirst(e)) << row;
        drawn.push_back(e);
    }
    ASSERT_EQ(lists.played->size(), 61u);
    EXPECT_EQ(lists.notPlayed->size(), 59u) << "the 61st draw refilled the list";
    for (int row = 1; row <= 61; ++row) {
        const FetchLevelData& e = drawn[static_cast<size_t>(row - 1)];
        const int r = (row - 1) % 60 + 1;
        EXPECT_EQ(e.lvl, (r - 1) % 30 + 1) << row;
        EXPECT_EQ(e.taskName, Expected(variant, r)) << row;
    }

    // Each entry played as the game plays it: the scene of its level at the looped level that drew it.
    for (int row = 1; row <= 60; ++row) {
        const FetchLevelData& e = drawn[static_cast<size_t>(row - 1)];
        RootTrial t;
        t.scene = e.lvl;
        t.root = e.taskName;
        t.level = 30 + row;
        t.variant = variant;
        t.play = false;
        const TrialResult r = PlayRoot(Assets(), t);
        ASSERT_TRUE(r.loaded) << "Lv" << e.lvl;
        EXPECT_EQ(r.task, e.taskName) << "Lv" << e.lvl << " row " << row;
        EXPECT_TRUE(r.errors.empty()) << "Lv" << e.lvl << ": " << r.errors.front();
        EXPECT_GE(r.targets, 1) << "Lv" << e.lvl << " " << e.taskName;
        EXPECT_TRUE(r.armyOnMesh) << "Lv" << e.lvl << " " << e.taskName << ": an army node off the walkable ground";
        EXPECT_FLOAT_EQ(r.shellsGiven, 10) << "weapon 0 at its first ammunition level";
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, LoopedRoots, ::testing::Values("Base", "BaseA", "BaseB"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
