// The money rules as a ledger: after every action of a sequence the preference "Gold" equals
// Constant::CurGoldNum, and the gold has moved by exactly the rewards paid minus the prices charged (the
// `reward` events say the same).
#include <gtest/gtest.h>

#include <cmath>

#include "menus/level_loop/over_view_ui.h"
#include "menus/level_loop/start_view_ui.h"
#include "tests/menus/menu_fixture.h"

namespace {
// Plays scripted steps on the real screens and keeps its own account beside them. Run performs one
// step and returns the gold and currency it should move; the test adds these up and compares them
// after every step with the live values and the saved preferences. At the end the totals must also
// match the sums written in the sequence and the logged rewards. A step uses the screen the one
// before it left, so Retry has to follow Loss and Double has to follow Win.
enum class Op { Start, Win, Loss, Retry, Double, Upgrade, UpgradeTop };
using V = pf::VideoOutcome;

struct Action {
    Op op;
    // Read only by Double and Upgrade; the other steps leave it out.
    V video = V::Watched;
};

struct Sequence {
    const char* name;
    float gold;  // at the start, on the start screen of level 3
    std::vector<Action> steps;
    float goldAfter, currencyAfter;  // by hand from the tables
};

// Levels count from 1 and rows from 0, so level 3 reads row 2. Level 0 must not be passed: the
// cast would turn -1 into a huge index.
float Reward(int level) { return Constant::Instance().LevelUnitAddScale[static_cast<size_t>(level - 1)].RewardGoldNum; }
float Currency(int level) { return Constant::Instance().LevelUnitAddScale[static_cast<size_t>(level - 1)].CurrencyNum; }
}  // namespace

class Ledger : public MenuFixture {
protected:
    // Runs one step; returns the gold and currency it should move.
    std::pair<float, float> Run(const Action& s) {
        Constant& c = Constant::Instance();
        // Read before the step, because a win raises it. Win therefore pays for this level, while
        // a later Double pays for the one before.
        const int level = pf::PlayerPrefs::GetInt("Level", 1);
        // A reference, so the checks after a click see the new PowerLevel.
        AmmoData& w = c.ammoDatas[0];
        const auto& S = c.AllWeaponAttribute[0];
        switch (s.op) {
            case Op::Start:
                Click("BtnStart");
                EXPECT_EQ(c.GameState, _GameState::Game);
                return {0, 0};
            case Op::Win:
                WinLevel();
                Seconds(2.6f);
                EXPECT_TRUE(Shown("Over"));
                return {Reward(level), Currency(level)};
            case Op::Loss:
                EXPECT_TRUE(KillHostages());
                Seconds(3.1f);
                EXPECT_TRUE(Shown("Lose"));
                EXPECT_EQ(level, 3);
                return {30, 0};  // a tenth of the way: floor(0.3 x 100), level 3's reward
            case Op::Retry:
                Click("LoseBtn");
                Step(2);
                EXPECT_TRUE(Shown("Start"));
                return {0, 0};
            case Op::Double: {
                // Noted before the wait and the click: with OkBtn already up the reward has been
                // doubled, and a second watched video must pay nothing.
                const bool paid = Shown("OkBtn");
                Seconds(2.0f);
                if (!Shown("VideoBtn")) return {0, 0};
                // Set before the click, which asks for the video.
                sdk()->settings.video = s.video;
                Click("VideoBtn");
                Seconds(0.7f);
                // A closed or unavailable video pays nothing but leaves the offer open, so a later
                // watched one still pays. After winning level 3 the saved level is 4, and the row
                // of level 3 gives 100 and 55.
                const bool pays = s.video == V::Watched && !paid;
                return {pays ? Reward(level - 1) : 0, pays ? Currency(level - 1) : 0};
            }
            case Op::Upgrade: {
                const int before = w.PowerLevel;
                // The row of the present level holds the price of leaving it: 170 at level 1, 190
                // at level 2.
                const float price = S[static_cast<size_t>(before - 1)].PayGold;
                // Gold equal to the price is enough. It is worked out before the click, which may
                // change the gold.
                const bool short_ = c.CurGoldNum < price;
                sdk()->settings.video = s.video;
                Click("PowerBtn");
                Seconds(0.7f);
                const bool raised = !short_ || s.video == V::Watched;
                EXPECT_EQ(w.PowerLevel, before + (raised ? 1 : 0));
                // A video raises the level free of charge: with 100 gold and a price of 170, all
                // 100 stay.
                return {short_ ? 0 : -price, 0};
            }
            case Op::UpgradeTop:
                // Forced to the last row, where no higher level can be bought, so a press must
                // change neither level nor gold.
                w.PowerLevel = static_cast<int>(S.size());
                Click("PowerBtn");
                Seconds(0.7f);
                EXPECT_EQ(w.PowerLevel, static_cast<int>(S.size()));
                return {0, 0};
        }
        return {0, 0};
    }
};

TEST_F(Ledger, GoldMovesByTheRewardsMinusTheChargesAndBothCopiesAgree) {
    // Level 3 pays 100 gold and 55 currency for a win, 30 gold for a loss; the first two upgrades cost 170
    // and 190.
    const Sequence sequences[] = {
        {"win", 500, {{Op::Start}, {Op::Win}}, 600, 55},
        {"loss", 500, {{Op::Start}, {Op::Loss}}, 530, 0},
        {"win with the video", 500, {{Op::Start}, {Op::Win}, {Op::Double, V::Watched}, {Op::Double, V::Watched}}, 700,
         110},
        {"video closed, unavailable, then watched", 500,
         {{Op::Start}, {Op::Win}, {Op::Double, V::Closed}, {Op::Double, V::Unavailable}, {Op::Double, V::Watched}}, 700,
         110},
        {"upgrade with gold, then a win", 500, {{Op::Upgrade}, {Op::Upgrade}, {Op::Start}, {Op::Win}}, 240, 55},
        {"upgrade by a watched video when short", 100, {{Op::Upgrade, V::Watched}}, 100, 0},
        {"upgrade video closed when short", 100, {{Op::Upgrade, V::Closed}}, 100, 0},
        {"upgrade video unavailable when short", 100, {{Op::Upgrade, V::Unavailable}}, 100, 0},
        {"the top level charges nothing", 5000, {{Op::UpgradeTop}, {Op::UpgradeTop}}, 5000, 0},
        {"loss, retry, upgrade, win, double", 500,
         {{Op::Start}, {Op::Loss}, {Op::Retry}, {Op::Upgrade}, {Op::Start}, {Op::Win}, {Op::Double, V::Watched}}, 560,
         110},
    };
    for (const Sequence& seq : sequences) {
        SCOPED_TRACE(seq.name);
        // Every sequence starts afresh on the start screen of level 3, so no amounts carry over
        // from the one before.
        StartScene::ResetRun();
        pf::EventCapture events;
        Play(3, seq.gold);
        const Constant& c = Constant::Instance();
        float gold = seq.gold, currency = 0;
        for (size_t i = 0; i < seq.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const auto [dg, dc] = Run(seq.steps[i]);
            gold += dg;
            currency += dc;
            EXPECT_FLOAT_EQ(prefGold(), c.CurGoldNum);
            EXPECT_FLOAT_EQ(prefGold(), gold);
            EXPECT_FLOAT_EQ(c.CurrencyNumber, currency);
            EXPECT_FLOAT_EQ(pf::PlayerPrefs::GetFloat("Currency", 0), currency);
        }
        // The running totals come from Run's own rules, so they are held against sums made by
        // hand: 500 + 30 - 170 + 100 + 100 = 560 in the last sequence.
        EXPECT_FLOAT_EQ(gold, seq.goldAfter);
        EXPECT_FLOAT_EQ(currency, seq.currencyAfter);
        float logged = 0;
        for (const auto& r : events.of("reward")) logged += r["gold"].get<float>();
        // Prices must be logged as negative gold for this to hold: two upgrades and a win log -170
        // - 190 + 100 = -260, and 500 becomes 240.
        EXPECT_FLOAT_EQ(seq.gold + logged, gold);
        engine.reset();
    }
}
