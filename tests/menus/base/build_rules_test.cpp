// The base tab's currency rules, driven tick by tick on the real base scenes: what is spent, left and lost
// per base price row, the save points, a finished base that stops the building, and its reward paid once.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/log.h"
#include "tests/menus/base/base_fixture.h"

namespace {

// Each test puts a build record and an amount of currency into a real base scene, lets the
// building run, and compares the live record, the saved one and the logged events with sums worked
// out by hand. The table of holds covers the spending itself; the tests after it take one rule or
// one delay at a time. Where the saved record matters after a stop, a Step comes first, because
// the preferences are committed with the frame. Relaunch plays a kill, so only what was committed
// comes back.
struct HoldCase {
    const char* what;
    const char* scene;
    // The record before the visit.
    int base, house;
    // With progress 0 the stored need is replaced by the current house's price: 200 in the first
    // row becomes 65, and 65 - 12 leaves 53. With progress above 0 it is kept, as in the row that
    // resumes at 3.
    float need, progress;
    std::vector<int> complete;
    float currency;
    // After the ticks: what the record, the currency and the lost overflow come to.
    float left;
    // A finished base moves the record on: the next base index, house 0, an empty complete list
    // and the first price of the new base.
    int baseAfter, houseAfter;
    float needAfter;
    std::vector<int> completeAfter;
    // The part of the currency that lowered a need. Together with the amount left and the amount
    // lost it must add up to the currency held at the start.
    float intoHouses;
    // A tick is taken whole even when the house needs less, and the rest is not carried over: a
    // tick of 5 against a need of 3 loses 2. A tick is cut down only when less currency than that
    // is held.
    float lost;
};

// Prices per house: base 1 65, 75, 95 (tick 5); base 3 450, 495, 540, 540 (tick 25); base 8 9600 .. 13600 (tick 600).
const HoldCase kHolds[] = {
    {"part of the first house", "BaseMap1", 0, 0, 200, 0, {}, 12, 0, 0, 0, 53, {}, 12, 0},
    {"the first house and into the second", "BaseMap1", 0, 0, 200, 0, {}, 70, 0, 0, 1, 70, {0}, 70, 0},
    {"3 still needed with a tick of 5: 2 lost", "BaseMap1", 0, 0, 3, 62.0f / 65, {}, 5, 0, 0, 1, 75, {0}, 3, 2},
    {"3 left with a tick of 5 and 10 needed", "BaseMap1", 0, 0, 10, 55.0f / 65, {}, 3, 0, 0, 0, 7, {}, 3, 0},
    {"the whole first base, then the building stops", "BaseMap1", 0, 0, 200, 0, {}, 300, 65, 1, 0, 140, {}, 235, 0},
    {"base 3 loses 5 past its second house", "BaseMap3", 2, 1, 0, 0, {0}, 500, 0, 2, 2, 540, {0, 1}, 495, 5},
    {"the eighth base finished: back to the first", "BaseMap8", 7, 4, 13600, 0, {0, 1, 2, 3}, 13600, 0, 0, 0, 65, {},
     13600, 0},
};

// An empty list gives 0, so a hold without ticks counts as nothing spent and nothing lost.
float Sum(const std::vector<pf::Json>& builds, const char* field) {
    float s = 0;
    for (const auto& e : builds) s += e[field].get<float>();
    return s;
}

}  // namespace

class BuildRules : public BaseFixture {};

// In the row for base 3, 20 ticks of 25 take all 500 while the house costs 495, so 5 is lost. In
// the last row 22 ticks of 600 take 13200 and the final one only the 400 still held, which is also
// what is needed, so nothing is lost.
TEST_F(BuildRules, HoldSequencesSpendKeepAndLoseAsThePriceRowsSay) {
    for (const HoldCase& k : kHolds) {
        SCOPED_TRACE(k.what);
        // Captured anew for each row, so the sums below hold only this row's ticks.
        pf::EventCapture ev;
        Open(4, k.currency, CamPos::Build, k.scene, [&](Constant& c) {
            c.buildData.buildIndex = k.base;
            c.buildData.houseIndex = k.house;
            c.buildData.buildNeedCurrency = k.need;
            c.buildData.buildProgress = k.progress;
            c.buildData.buildComplete = k.complete;
        });
        TickUntilStopped();
        Step();  // the frame's preference commit
        const Constant& c = Constant::Instance();
        EXPECT_FLOAT_EQ(c.CurrencyNumber, k.left);
        EXPECT_EQ(bd().buildIndex, k.baseAfter);
        EXPECT_EQ(bd().houseIndex, k.houseAfter);
        EXPECT_FLOAT_EQ(bd().buildNeedCurrency, k.needAfter);
        EXPECT_EQ(bd().buildComplete, k.completeAfter);
        const auto builds = ev.of("build");
        EXPECT_FLOAT_EQ(Sum(builds, "lost"), k.lost);
        // This checks the table against itself: 235 + 65 + 0 = 300 for the whole first base. A row
        // with a slip in its numbers fails here, apart from the game's own results.
        EXPECT_FLOAT_EQ(k.intoHouses + k.left + k.lost, k.currency) << "spent + left + lost is what was held";
        // The events' "spent" includes the overflow: with 5 held and 3 needed it is 5, of which
        // "lost" is 2.
        EXPECT_FLOAT_EQ(Sum(builds, "spent"), k.currency - k.left);
        // The save point: the currency and the record committed together.
        EXPECT_FLOAT_EQ(SavedCurrency(), c.CurrencyNumber);
        const pf::Json saved = Saved();
        EXPECT_EQ(saved["buildData"]["buildIndex"], k.baseAfter);
        EXPECT_EQ(saved["buildData"]["houseIndex"], k.houseAfter);
        EXPECT_FLOAT_EQ(saved["buildData"]["buildNeedCurrency"].get<float>(), k.needAfter);
        EXPECT_EQ(saved["buildData"]["buildComplete"].get<std::vector<int>>(), k.completeAfter);
        EXPECT_TRUE(button()->isAction) << "stopped: the rest waits for the next visit";
        // The row's engine goes before its event capture leaves scope, and the next row opens a
        // new one.
        engine.reset();
    }
}

// 65 is exactly the first house's price, 13 ticks of 5, so no currency is left that could move the
// second house's bar. Any progress seen here would come from the first.
TEST_F(BuildRules, ANewCurrentHouseStartsFromNothing) {
    Open(4, 65, CamPos::Build);
    TickUntilStopped();
    EXPECT_EQ(bd().houseIndex, 1);
    EXPECT_FLOAT_EQ(bd().buildProgress, 0) << "the finished house's full bar is not carried to the next";
}

TEST_F(BuildRules, NoCurrencyNoButtonAndNothingSpent) {
    pf::EventCapture ev;
    Open(4, 0, CamPos::Build);
    EXPECT_FALSE(Shown("btnBuild"));
    EXPECT_FALSE(Shown("imgTip"));
    EXPECT_FALSE(Shown("ImgBuild"));
    build()->ChangeCurrency();  // a stray press on the other touch area
    // Longer than the 5 s after which an idle button starts building, so the idle start is covered
    // as well as the press.
    Seconds(8);
    EXPECT_EQ(ev.count("build"), 0);
    // The need is the first house's full price: it is set when the scene opens, even with nothing
    // to spend.
    EXPECT_FLOAT_EQ(bd().buildNeedCurrency, 65);
}

TEST_F(BuildRules, AnIdleButtonStartsBuildingAfterFiveSecondsAndAgainAfterARelease) {
    pf::EventCapture ev;
    Open(4, 100, CamPos::Build);
    // The two waits lie on either side of the 5 s limit: 4.9 s must give no tick, 5.2 s at least
    // one.
    Seconds(4.9f);
    EXPECT_EQ(ev.count("build"), 0);
    Seconds(0.3f);
    // Fatal on failure, because the next check reads the first event.
    ASSERT_GE(ev.count("build"), 1);
    EXPECT_NEAR(ev.of("build")[0]["t"].get<float>(), 5.0f, 0.05f) << "just over 5 s after the tab showed";
    pf::Vector2 at;
    std::string why;
    ASSERT_TRUE(pf::ui::ClickTarget("btnBuild", at, why)) << why;
    pf::Input::InjectPointerDown(at);
    Seconds(0.05f);
    // Counted while the pointer is still down, so that the one tick expected after the release can
    // be told from those of the press.
    const int held = ev.count("build");
    pf::Input::InjectPointerUp(at);
    Step();  // the release lands at the frame's input, the idle timer (long past 5 s) restarts the hold
    EXPECT_TRUE(button()->isDown);
    EXPECT_EQ(ev.count("build"), held + 1) << "the release restarts building at once";
}

// 95 is the price of base 1's third and last house. With the first two marked complete, it
// finishes the base and leaves no currency.
TEST_F(BuildRules, AFinishedBasePaysItsRewardOnceAcrossAKillAndAReload) {
    Open(4, 95, CamPos::Build, "BaseMap1", [](Constant& c) {
        c.buildData.houseIndex = 2;
        c.buildData.buildComplete = {0, 1};
    });
    TickUntilStopped();
    Step();
    // Killed here, before the unlock panel opens: the reward came with the record that moved on.
    Relaunch(CamPos::Build, "BaseMap2");
    const Constant& c = Constant::Instance();
    EXPECT_EQ(c.buildData.buildIndex, 1);
    EXPECT_EQ(std::count(c.HasWeapon.begin(), c.HasWeapon.end(), 1), 1);
    EXPECT_EQ(c.CurUseWeapon, 1) << "weapon 1 is above the equipped 0";
    EXPECT_FLOAT_EQ(c.CurrencyNumber, 0);
    // Opened again for that base, the panel shows the reward and pays nothing more.
    const std::string before = pf::PlayerPrefs::GetString("JsonData");
    unlock()->ShowUnlockUI(0, nullptr, 1);
    Step();
    EXPECT_EQ(std::count(c.HasWeapon.begin(), c.HasWeapon.end(), 1), 1);
    EXPECT_EQ(pf::PlayerPrefs::GetString("JsonData"), before);
    EXPECT_TRUE(Shown("BtnReward"));
}

TEST_F(BuildRules, TheHandOffOpensTheUnlockPanelAtOnePointEightSeconds) {
    pf::EventCapture ev;
    Open(4, 95, CamPos::Build, "BaseMap1", [](Constant& c) {
        c.buildData.houseIndex = 2;
        c.buildData.buildComplete = {0, 1};
    });
    Hold(0.05f);
    float last = 0;
    // At most 600 steps, so that a building that never stops fails the test and does not hang it.
    for (int i = 0; i < 600 && !button()->isAction; ++i) Step();
    // The last tick is the zero point for all the delays below. The waits add up to 0.25, 0.35 and
    // 1.85 s after the stop, just before and after 0.3 s and just past 1.8 s.
    last = ev.of("build").back()["t"].get<float>();
    Seconds(0.25f);
    EXPECT_TRUE(Shown("btnBuild"));
    Seconds(0.1f);
    EXPECT_FALSE(Shown("btnBuild")) << "the button goes at 0.3 s";
    Seconds(1.5f);
    ASSERT_TRUE(Shown("Unlock"));
    for (const auto& e : ev.of("screen"))
        if (e["name"] == "Unlock" && e["shown"] == true) {
            EXPECT_NEAR(e["t"].get<float>() - last, 1.8f, 0.05f);
        }
    EXPECT_GE(ev.count("sound"), 1);
    bool buildcp = false;
    for (const auto& e : ev.of("sound")) buildcp = buildcp || e["clip"] == "buildcp";
    EXPECT_TRUE(buildcp);
    bool report = false;
    // The name is compared letter for letter, so the spelling here has to stay the same as the one
    // the game reports.
    for (const auto& e : ev.of("analytics")) report = report || e["name"] == "level_Bulid_4";
    EXPECT_TRUE(report);
}

// 20 of the 65 needed finishes no house, so there is neither a chest nor an unlock panel to show
// before the tab changes. The return must not have happened at 1.4 s and must be over by 4.4 s.
TEST_F(BuildRules, RunningOutWithoutAFinishedBaseGoesBackToTheCombatTab) {
    Open(4, 20, CamPos::Build);
    TickUntilStopped();
    Seconds(1.4f);
    EXPECT_FALSE(Shown("LabelUI"));
    Seconds(3);
    EXPECT_TRUE(Shown("LabelUI"));
    EXPECT_TRUE(bar()->CombatShowL);
    EXPECT_TRUE(Shown("Start"));
}

TEST_F(BuildRules, AnIndexFromElsewhereIsClampedWithOneLogLine) {
    // Set up before Open, since the index is clamped, and the line logged, while the scene opens.
    pf::LogCapture lines;
    Open(4, 10, CamPos::Build, "BaseMap8", [](Constant& c) { c.buildData.buildIndex = 12; });
    // Eight bases, so 7 is the last valid index.
    EXPECT_EQ(bd().buildIndex, 7);
    EXPECT_EQ(lines.count("buildIndex 12"), 1);
}

TEST_F(BuildRules, AfterAFinishedBaseAPressSpendsNothing) {
    pf::EventCapture ev;
    // The third house takes 95 of the 200 in 19 ticks, and 105 is left over. That remainder would
    // pay for more ticks if a press still counted.
    Open(4, 200, CamPos::Build, "BaseMap1", [](Constant& c) {
        c.buildData.houseIndex = 2;
        c.buildData.buildComplete = {0, 1};
    });
    TickUntilStopped();
    const int ticks = ev.count("build");
    Hold(0.2f);  // still shown for 0.3 s
    // Called directly too, so the rule must hold in the button itself and does not depend on where
    // the pointer lands.
    button()->buildDown();
    EXPECT_EQ(ev.count("build"), ticks);
    EXPECT_FLOAT_EQ(Constant::Instance().CurrencyNumber, 105) << "what is left waits for the next visit";
    Seconds(3);
    EXPECT_EQ(ev.count("baseComplete"), 1);
    EXPECT_EQ(ev.count("baseReward"), 1);
}

// 65 finishes one house but not the base, so the chest takes the turn that the unlock panel has
// after a whole base.
TEST_F(BuildRules, WithChestsOpenAFinishedHouseOpensTheChestThenTheCombatTab) {
    Open(4, 65, CamPos::Build, "BaseMap1", [](Constant& c) {
        c.IsOpenChest = true;
        c.buildConfigData[0].rewardIndex = {0, 2, 3};
    });
    // Read before the building starts, so the 250 is measured against the gold held on arrival.
    const float gold = prefGold();
    TickUntilStopped();
    Seconds(0.9f);
    EXPECT_FALSE(Shown("Chest"));
    Seconds(0.2f);
    ASSERT_TRUE(Shown("Chest")) << "1 s after the run-out";
    EXPECT_FALSE(Shown("UnlockPro"));
    manager()->chestViewUI->ClickGetReward();
    EXPECT_FLOAT_EQ(prefGold(), gold + 250);
    Seconds(3);
    EXPECT_TRUE(Shown("LabelUI"));
    EXPECT_TRUE(bar()->CombatShowL);
    EXPECT_FALSE(Shown("Unlock"));
}

TEST_F(BuildRules, AKillBetweenSavePointsLosesTheSpendingAndTheProgressTogether) {
    Open(4, 30, CamPos::Build);
    // Three ticks by hand, 3 x 5 = 15. Neither the end of the house nor the end of the currency is
    // reached, and so no save point.
    for (int i = 0; i < 3; ++i) {
        build()->FloatCurrency();
        build()->ChangeCurrency();
    }
    Step();
    EXPECT_FLOAT_EQ(Constant::Instance().CurrencyNumber, 15);
    Relaunch(CamPos::Build, "BaseMap1");
    EXPECT_FLOAT_EQ(Constant::Instance().CurrencyNumber, 30) << "nothing was committed: nothing spent";
    EXPECT_FLOAT_EQ(bd().buildNeedCurrency, 65) << "and nothing built";
    EXPECT_EQ(bd().houseIndex, 0);
}

// Three houses give a width of 149. Without a base root there are no bars, but the strip keeps a
// width of 47; the difference of 102 fits 51 for each house after the first.
TEST_F(BuildRules, TheStripIsSizedByTheHousesAndKeepsOneWithoutABaseRoot) {
    struct Case {
        const char* what;
        const char* root;
        pf::Vector2 size;
        int bars;
    };
    const Case cases[] = {{"base 1, three houses", "Base1", {149, 30}, 3},
                          {"no base root in the scene", "Nowhere", {47, 30}, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The root is looked up by this name, so a name the scene lacks gives a base without
        // houses.
        Open(4, 10, CamPos::Build, "BaseMap1", [&](Constant& c) { c.buildConfigData[0].buildName = k.root; });
        Step();
        const pf::Transform* strip = build()->ProList.get();
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->gameObject()->GetComponent<pf::RectTransform>()->sizeDelta(), k.size);
        EXPECT_EQ(strip->childCount(), k.bars);
        engine.reset();
    }
}
