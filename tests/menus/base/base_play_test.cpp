// A scripted headless session on a saved record at level 4 with 300 currency: the game opens on "BaseMap1",
// the base tab is chosen, the build button held until the first base is finished, the unlock panel grants
// its mortar, its button reloads the next base ("BaseMap2") with the glide back to the weapon, and the combat
// tab starts "Lv4". The saved record is read from the store's file at each scene change; then a second launch.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/constant.h"
#include "platform/driver/driver.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "tests/support/script_play.h"
#include "tests/support/temp_dir.h"

using testing_support::EventsOf;

namespace {
const char* kScript = R"(# the base tab, then hold the build button (it hides once the building stops: released where it was)
await BtnBase 30
click BtnBase
+0.5 press @btnBuild
+12 release 540 400
# the first base's reward
await BtnReward 10
click BtnReward
# back on the weapon after the glide: the combat tab's start
await BtnStart 15
click BtnStart
+2 quit
)";


struct Saved {
    float currency = -1;
    pf::Json record;
};
}  // namespace

class BasePlay : public ::testing::Test {
protected:
    void SetUp() override {
        pf::PrefStore seed(data.path());
        seed.SetInt("Level", 4);
        seed.SetFloat("Currency", 300);
        seed.SetFloat("Gold", 500);
        ASSERT_TRUE(seed.Commit());
    }
    Saved Read() const {
        pf::PrefStore s(data.path());
        return {s.GetFloat("Currency", -1), pf::Json::parse(s.GetString("JsonData", "{}"), nullptr, false)};
    }
    // Runs the session; the saved state is read back whenever a new scene starts.
    std::vector<pf::Json> Run(const std::string& script) {
        pf::RunSettings s;
        s.headless = true;
        s.dataDir = data.path();
        s.scriptText = script;
        s.seconds = 120;
        s.keepEvents = true;
        pf::Driver d(s);
        std::string err;
        EXPECT_TRUE(d.Start(err)) << err;
        const pf::Scene* seen = nullptr;
        while (d.Frame()) {
            pf::Scene* scene = d.engine().scene();
            if (scene == seen || !scene) continue;
            seen = scene;
            atScene[scene->name()] = Read();
        }
        EXPECT_EQ(d.failure(), "");
        return d.events();
    }
    testing_support::TempDir data;
    std::map<std::string, Saved> atScene;
};

TEST_F(BasePlay, FromTheBaseThroughItsRewardToLevelFour) {
    const std::vector<pf::Json> events = Run(kScript);
    std::vector<std::string> scenes;
    for (const auto& e : EventsOf(events, "scene")) scenes.push_back(e["name"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Start", "Load", "BaseMap1", "BaseMap2", "Lv4"}));

    // The hold: 47 ticks of 5 into 65, 75 and 95; the building stops with the base, 65 left for later.
    const auto builds = EventsOf(events, "build");
    ASSERT_EQ(builds.size(), 47u);
    float spent = 0, lost = 0;
    for (const auto& b : builds) {
        spent += b["spent"].get<float>();
        lost += b["lost"].get<float>();
    }
    EXPECT_FLOAT_EQ(spent, 235);
    EXPECT_FLOAT_EQ(lost, 0);
    EXPECT_FLOAT_EQ(builds.back()["currency"].get<float>(), 65);
    const auto rewards = EventsOf(events, "baseReward");
    ASSERT_EQ(rewards.size(), 1u) << "paid once, with the record that moved on";
    EXPECT_EQ(rewards[0]["kind"], "weapon");
    EXPECT_EQ(rewards[0]["id"], 1);

    // Pages in the order the player met them.
    std::vector<std::string> shown;
    for (const auto& e : EventsOf(events, "screen"))
        if (e["shown"] == true) shown.push_back(e["name"]);
    const std::vector<std::string> expected{"LabelUI", "Start", "Build", "Unlock", "Build", "LabelUI", "Start"};
    ASSERT_GE(shown.size(), expected.size());
    EXPECT_TRUE(std::search(shown.begin(), shown.end(), expected.begin(), expected.end()) != shown.end())
        << ::testing::PrintToString(shown);

    // The record as the store's file holds it at each scene change.
    const Saved& first = atScene["BaseMap1"];
    EXPECT_FLOAT_EQ(first.currency, 300);
    const Saved& next = atScene["BaseMap2"];
    EXPECT_FLOAT_EQ(next.currency, 65);
    EXPECT_EQ(next.record["buildData"]["buildIndex"], 1);
    EXPECT_EQ(next.record["buildData"]["houseIndex"], 0);
    EXPECT_FLOAT_EQ(next.record["buildData"]["buildNeedCurrency"].get<float>(), 140);
    EXPECT_EQ(next.record["buildData"]["buildComplete"].size(), 0u);
    const auto owned = next.record["HasWeapon"].get<std::vector<int>>();
    EXPECT_EQ(std::count(owned.begin(), owned.end(), 1), 1);
    EXPECT_EQ(next.record["CurUseWeapon"], 1);
    const Saved& level = atScene["Lv4"];
    EXPECT_FLOAT_EQ(level.currency, 65);
    EXPECT_EQ(level.record["buildData"], next.record["buildData"]);

    // A second launch on the same data opens the new current base with what was left.
    const std::vector<pf::Json> again = Run("+3 quit\n");
    scenes.clear();
    for (const auto& e : EventsOf(again, "scene")) scenes.push_back(e["name"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Start", "Load", "BaseMap2"}));
    EXPECT_FLOAT_EQ(Constant::Instance().CurrencyNumber, 65);
    EXPECT_EQ(Constant::Instance().buildData.buildIndex, 1);
    EXPECT_TRUE(EventsOf(again, "baseReward").empty());
}
