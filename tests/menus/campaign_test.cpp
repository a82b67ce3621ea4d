// The whole campaign by script, headless, in the variants "Base" and "BaseA": levels 1 to 30 and ten looped
// levels after them, each won by a scripted player, passing through the base scene between levels as the game
// does; then the saved record.
#include <gtest/gtest.h>

#include "platform/prefs.h"
#include "tests/support/temp_dir.h"
#include "tools/levels/campaign.h"

namespace {

struct Variant {
    const char* group;
    const char* version;
    const char* first;   // the root levels 1 to 30 play
    const char* looped;  // the first half of the looped table
    const char* played;  // the saved list the looped draws moved their entries to
    const char* left;    // and the one they were drawn from
};

class Campaign : public ::testing::TestWithParam<Variant> {};

TEST_P(Campaign, FortyLevelsWonThroughTheBaseSceneAndTheRecordAtTheEnd) {
    const Variant v = GetParam();
    testing_support::TempDir data;
    const campaign::Result r = campaign::Play(v.group, 40, data.path());
    ASSERT_EQ(r.failure, "");
    EXPECT_EQ(r.wins, 40);
    EXPECT_EQ(r.losses, 0);
    EXPECT_TRUE(r.errors.empty()) << r.errors.front();
    ASSERT_EQ(r.levels.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        const campaign::Level& l = r.levels[static_cast<size_t>(i)];
        const int level = i + 1;
        // Level 30 + k draws the table's row k: scene k with its first-half root.
        const int scene = level <= 30 ? level : level - 30;
        EXPECT_EQ(l.level, level);
        EXPECT_EQ(l.scene, "Lv" + std::to_string(scene)) << level;
        EXPECT_EQ(l.task, level <= 30 ? v.first : v.looped) << level;
        EXPECT_TRUE(l.won) << level;
        // The equipped weapon (the bases grant better ones) at its first ammunition level.
        const float firstAmmo[] = {10, 15, 20, 25, 30, 36, 40, 45, 50, 60};
        ASSERT_TRUE(l.weapon >= 0 && l.weapon < 10) << level;
        EXPECT_FLOAT_EQ(l.shellsGiven, firstAmmo[l.weapon]) << level;
        EXPECT_LE(static_cast<float>(l.shellsUsed), l.shellsGiven) << level;
    }
    // Past level 3 every level is reached through the base scene.
    int bases = 0;
    for (const std::string& s : r.scenes) bases += s.rfind("BaseMap", 0) == 0;
    EXPECT_GE(bases, 37);

    pf::PrefStore saved(data.path());
    EXPECT_EQ(saved.GetInt("Level", 1), 41);
    EXPECT_EQ(saved.GetString("ABTestVersion"), v.version);
    const pf::Json record = pf::Json::parse(saved.GetString("JsonData"));
    const pf::Json& played = record[v.played];
    ASSERT_EQ(played.size(), 10u);
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(played[static_cast<size_t>(k - 1)]["lvl"], k);
        EXPECT_EQ(played[static_cast<size_t>(k - 1)]["taskName"], v.looped);
    }
    ASSERT_EQ(record[v.left].size(), 50u);
    EXPECT_EQ(record[v.left][0]["lvl"], 11);
}

INSTANTIATE_TEST_SUITE_P(Variants, Campaign,
                         ::testing::Values(Variant{"None", "Base", "Task1", "Task1", "LoopEdLevel", "NoLoopLevel"},
                                           Variant{"Group A", "BaseA", "Task1a", "Task1a", "LoopEdLevel_A", "NoLoopLevel_A"}),
                         [](const auto& info) { return std::string(info.param.version); });

}  // namespace
