// The game-over screen in the authored level scenes: what a level's end pays and saves, the analytics in
// order, the reveal, the doubling video, and the scene each continue button loads.
#include <gtest/gtest.h>

#include "battle/hud/game_view_ui.h"
#include "menus/level_loop/over_view_ui.h"
#include "menus/level_loop/start_view_ui.h"
#include "tests/menus/menu_fixture.h"

namespace {
// Flattens the recorded SDK calls so that one vector comparison checks both their order and their
// results. An event gives its bare name, other kinds give kind and level, and a finish adds how it
// ended, as in "finish:3:won".
std::vector<std::string> Analytics(const pf::SdkModule* sdk) {
    std::vector<std::string> out;
    for (const auto& a : sdk->analytics()) {
        if (a.kind == "event") out.push_back(a.name);
        else out.push_back(a.kind + ":" + a.level + (a.kind == "finish" ? (a.completed ? ":won" : ":lost") : ""));
    }
    return out;
}
// The entries from the first match onward, which lets a test ignore what was logged before it.
// Without a match the result is empty, so a comparison with a filled list fails cleanly.
std::vector<std::string> After(const std::vector<std::string>& all, const std::string& first) {
    auto it = std::find(all.begin(), all.end(), first);
    return {it, all.end()};
}
// Levels count from 1 and the table from 0, so level 3 reads index 2. Level 0 is not valid here:
// the cast would turn -1 into a huge index.
const LevelUnitAddData& Row(int level) { return Constant::Instance().LevelUnitAddScale[static_cast<size_t>(level - 1)]; }
}  // namespace

class OverView : public MenuFixture {
protected:
    OverViewUI* over() const { return Find<OverViewUI>(); }
    // Goes through the view manager's singleton, so a level scene must be loaded before this is
    // called.
    float bullets() const { return ViewManager::instance->gameViewUI->BulletNumber; }
    // From the start screen of levels 2 and 3 into play.
    void Start() {
        // The assertion below returns from this helper only; a test that calls it runs on after a
        // failure.
        Click("BtnStart");
        ASSERT_EQ(Constant::Instance().GameState, _GameState::Game);
    }
};

// Level 3, the first that pays currency: 100 gold, 55 currency and 46 experience.
TEST_F(OverView, AWonLevelPaysItsRewardsRaisesTheLevelAndReportsInOrder) {
    pf::EventCapture events;
    Play(3);
    Start();
    // Read before the win, because the bullet count in the expected event name is the one left
    // when the level ended.
    const float shells = bullets();
    WinLevel();
    // 2.4 s and then 0.2 s put the two checks on either side of the 2.5 s delay.
    Seconds(2.4f);
    EXPECT_FALSE(Shown("Over")) << "the screen follows the win by 2.5 s";
    Seconds(0.2f);
    ASSERT_TRUE(Shown("Over"));

    const Constant& c = Constant::Instance();
    // The run starts with 500 gold and the win adds 100; the stored value and the one in memory
    // must agree.
    EXPECT_FLOAT_EQ(prefGold(), 600);
    EXPECT_FLOAT_EQ(c.CurGoldNum, prefGold());
    EXPECT_FLOAT_EQ(pf::PlayerPrefs::GetFloat("Currency", 0), 55);
    EXPECT_EQ(pf::PlayerPrefs::GetInt("Level", 1), 4);
    EXPECT_EQ(c.CurLevel, 4);
    EXPECT_FLOAT_EQ(c.CurExp, 46);
    EXPECT_TRUE(c.IsOverGame);
    EXPECT_NE(pf::PlayerPrefs::GetString("JsonData").find("\"CurExp\":46"), std::string::npos) << "saved";

    const std::string n = pf::NumText(shells);
    // The last number of this event is taken from the game view, so the test pins the form of the
    // name and not the figure.
    const std::string perfect = "perfect_kill3_" + pf::NumText(ViewManager::instance->gameViewUI->jishaNum);
    EXPECT_EQ(After(Analytics(sdk()), perfect),
              (std::vector<std::string>{perfect, "level_win_3_bullet_" + n, "level_win_3", "finish:3:won"}));
    // The label shows the total after doubling, 2 x 100. The video itself adds only the second
    // 100.
    EXPECT_EQ(Label("videoMoneyText"), "+200");
    // Fatal on a wrong count, since the next line indexes the first event.
    ASSERT_EQ(events.count("reward"), 1);
    const pf::Json r = events.of("reward")[0];
    EXPECT_EQ(r["reason"], "win");
    EXPECT_FLOAT_EQ(r["gold"].get<float>(), 100);
    EXPECT_FLOAT_EQ(r["currency"].get<float>(), 55);
    EXPECT_FLOAT_EQ(r["exp"].get<float>(), 46);
    EXPECT_FLOAT_EQ(r["goldAfter"].get<float>(), prefGold());
}

TEST_F(OverView, TheRevealShowsTheKillsAndCountsTheGoldCentredBeforeBaseBuilding) {
    Play(1);
    WinLevel();
    // Just past the 2.5 s delay, so that the screen is up while its experience bar is still
    // running.
    Seconds(2.55f);
    ASSERT_TRUE(Shown("Over"));
    EXPECT_TRUE(over()->IsAction) << "the bar runs first";
    // The cap of 200 frames makes a bar that never finishes fail the check below instead of
    // hanging the run.
    int frames = 0;
    while (over()->IsAction && frames < 200) Step(), ++frames;
    // Whole steps of at least one: 40 experience in at most 40 frames.
    EXPECT_LE(frames, 40);
    EXPECT_FALSE(Shown("tip1"));
    // The waits add up from the end of the bar: tip and gold are there at 0.35 s, the video button
    // at 0.65 s, the continue button at 1.6 s, and the gold has counted up by 1.8 s.
    Seconds(0.35f);
    EXPECT_TRUE(Shown("tip1"));
    EXPECT_TRUE(Shown("MoneyObj"));
    EXPECT_FALSE(Shown("CurrencyObj")) << "level 1 shows only the gold";
    EXPECT_FLOAT_EQ(Obj("MoneyObj")->transform()->position().x, 540);
    EXPECT_FALSE(Shown("VideoBtn"));
    Seconds(0.3f);
    EXPECT_TRUE(Shown("VideoBtn"));
    EXPECT_FALSE(Shown("ContinueBtn"));
    Seconds(0.95f);
    EXPECT_TRUE(Shown("ContinueBtn"));
    Seconds(0.2f);
    EXPECT_EQ(Label("moneyText"), std::string("+").append(pf::NumText(Row(1).RewardGoldNum)));
    // Two kinds were killed: two soldiers and a tank.
    auto* rt = pf::RectTransform::Find(Obj("UnitList"));
    // Each kind of unit takes 160 of width with 80 added once, so two kinds give 400.
    EXPECT_FLOAT_EQ(rt->sizeDelta().x, 160 * 2 + 80);
    EXPECT_FLOAT_EQ(rt->sizeDelta().y, 130);
    int cells = 0;
    std::vector<std::string> counts;
    for (int i = 0; i < Obj("UnitList")->transform()->childCount(); ++i) {
        pf::GameObject* cell = Obj("UnitList")->transform()->GetChild(i)->gameObject();
        // Inactive children remain in the list and must not be taken for shown kinds.
        if (!cell->activeSelf()) continue;
        ++cells;
        counts.push_back(cell->transform()->Find("numTxt")->gameObject()->GetComponent<pf::Text>()->text);
    }
    EXPECT_EQ(cells, 2);
    EXPECT_EQ(counts, (std::vector<std::string>{"x2", "x1"}));
    // The bar ran from what the last start screen showed to the new total without writing it.
    EXPECT_FLOAT_EQ(over()->pastExp, Constant::Instance().CurExp);
    // PastExp stays where it was because the start screen's own bar runs from it; writing it here
    // would leave that bar nothing to show.
    EXPECT_FLOAT_EQ(Constant::Instance().PastExp, 0);
    // 40 experience won, out of the 85 needed for rank 2.
    EXPECT_NEAR(Find<OverViewUI>()->proExp->fillAmount(), 40.0f / 85.0f, 1e-5f);
}

TEST_F(OverView, ALostLevelPaysThirtyPercentRoundedDownAndKeepsTheLevel) {
    pf::EventCapture events;
    Play(2);
    Start();
    // Thirty percent of 55 is 16.5, so the expected 16 shows the rounding down; 100 would give a
    // whole 30 and prove nothing. The row is changed before the loss, which reads it when paying.
    Constant::Instance().LevelUnitAddScale[1].RewardGoldNum = 55;  // a reward of 55 pays 16
    const float shells = bullets();
    ASSERT_TRUE(KillHostages());
    Seconds(3.1f);
    ASSERT_TRUE(Shown("Over"));
    const Constant& c = Constant::Instance();
    const float paid = 16;
    EXPECT_FLOAT_EQ(prefGold(), 500 + paid);
    EXPECT_FLOAT_EQ(c.CurGoldNum, prefGold());
    // A loss pays gold alone: the level, the currency and the experience stay as they were.
    EXPECT_EQ(pf::PlayerPrefs::GetInt("Level", 1), 2);
    EXPECT_FLOAT_EQ(c.CurrencyNumber, 0);
    EXPECT_FLOAT_EQ(c.CurExp, 0);
    EXPECT_TRUE(c.IsFailGame);
    EXPECT_TRUE(Shown("Lose"));
    EXPECT_FALSE(Shown("Win"));
    EXPECT_EQ(Label("LoseMoneyText"), "+16");
    EXPECT_EQ(Label("failText"), "The hostages are all dead!");
    const std::string n = pf::NumText(shells);
    // The order differs from a win: here the finish comes ahead of the level events, where a win
    // reports it last.
    EXPECT_EQ(After(Analytics(sdk()), "finish:2:lost"),
              (std::vector<std::string>{"finish:2:lost", "level_lose_2_bullet_" + n, "level_lose_2"}));
    ASSERT_EQ(events.count("reward"), 1);
    EXPECT_EQ(events.of("reward")[0]["reason"], "loss");
    // The reveal and the bar belong to a win.
    Seconds(2);
    EXPECT_FALSE(Shown("ContinueBtn"));
    EXPECT_FALSE(over()->IsAction);

    // The lose button loads the same level again, and it opens on its start screen rather than in
    // play.
    Click("LoseBtn");
    EXPECT_EQ(engine->scene()->name(), "Lv2");
    EXPECT_EQ(Constant::Instance().GameState, _GameState::Start);
}

TEST_F(OverView, TheDoublingVideoPaysOnceWhateverIsPressedWhileItPlays) {
    struct Case {
        // Outcomes of successive presses on the video button, in order.
        std::vector<pf::VideoOutcome> tries;
        // 1 is the win alone, 2 the win and one paid video: 500 + 2 x 100 = 700 gold.
        float goldPaid;  // in rewards of the level
        bool okShown;
    };
    using V = pf::VideoOutcome;
    const Case cases[] = {
        {{V::Watched}, 2, true},
        {{V::Closed}, 1, false},
        {{V::Unavailable}, 1, false},
        {{V::Closed, V::Watched}, 2, true},
        {{V::Unavailable, V::Watched, V::Watched}, 2, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tries.size());
        // The run is reset at the start of each pass and the engine dropped at its end, so that
        // every case begins from 500 gold and no currency.
        StartScene::ResetRun();
        Play(3);  // 100 gold and 55 currency, each paid again by a watched video
        Start();
        WinLevel();
        // Has to outlast the 2.5 s delay, the bar and the 0.65 s until the video button appears.
        Seconds(4.2f);
        ASSERT_TRUE(Shown("VideoBtn"));
        const float reward = 100;
        for (V outcome : k.tries) {
            sdk()->settings.video = outcome;
            // A paid video takes the button away. In the last case the second outcome pays, so the
            // third is never tried and the total stays at two rewards.
            if (!Shown("VideoBtn")) break;
            Click("VideoBtn");
            // Presses while it plays ask for nothing more.
            if (over()->videoPending()) {
                EXPECT_FALSE(Obj("VideoBtn")->GetComponent<pf::Button>()->interactable);
                // Calls the handler directly, since the button no longer takes clicks; this tests
                // the handler's own guard against a second request.
                over()->ContinueGameVideoWin();
                pf::Input::InjectPointerDown({540, 480});
                Step();
            }
            Seconds(0.7f);
            EXPECT_FALSE(over()->videoPending());
        }
        EXPECT_FLOAT_EQ(prefGold(), 500 + k.goldPaid * reward);
        EXPECT_FLOAT_EQ(Constant::Instance().CurGoldNum, prefGold());
        EXPECT_FLOAT_EQ(pf::PlayerPrefs::GetFloat("Currency", 0), k.goldPaid * 55);
        EXPECT_EQ(Shown("OkBtn"), k.okShown);
        EXPECT_EQ(Shown("VideoBtn"), !k.okShown);
        if (!k.okShown) {
            EXPECT_TRUE(Obj("VideoBtn")->GetComponent<pf::Button>()->interactable);
        }
        // Where no video has paid, this call may ask again, but the outcome still set is the
        // failed one, so the gold is unchanged in those cases too.
        over()->ContinueGameVideoWin();  // after a paid video nothing more is asked
        Seconds(0.7f);
        EXPECT_FLOAT_EQ(prefGold(), 500 + k.goldPaid * reward);
        engine.reset();
    }
}

TEST_F(OverView, ContinueLoadsTheNextLevelOrTheBaseScene) {
    struct Case {
        int level;
        bool win;
        const char* scene;
    };
    // Level 3 appears twice because its result decides the scene: a win goes on to the base, a
    // loss replays the level.
    const Case cases[] = {{1, true, "Lv2"}, {2, true, "Lv3"}, {3, true, "BaseMap1"}, {3, false, "Lv3"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        StartScene::ResetRun();
        // This static value outlives a scene, so it is put back first; a Build seen at the end
        // then comes from this pass.
        Constant::CamPositionRotation = CamPos::Start;
        Play(k.level);
        // Level 1 goes straight into play and has no start button to press.
        if (k.level != 1) Start();
        if (k.win) WinLevel();
        else ASSERT_TRUE(KillHostages());
        Seconds(5.0f);
        Click(k.win ? "ContinueBtn" : "LoseBtn");
        EXPECT_EQ(engine->scene()->name(), k.scene);
        EXPECT_EQ(Constant::CamPositionRotation, std::string(k.scene) == "BaseMap1" ? CamPos::Build : CamPos::Start);
        engine.reset();
    }
}

TEST_F(OverView, PastTheLastLevelContinueDrawsTheVariantsLoopedLevels) {
    Play(2);
    OverViewUI* o = over();
    Constant& c = Constant::Instance();
    ASSERT_FALSE(c.fetchLevelData.empty());
    // A loss at a looped level reloads the one just played.
    pf::PlayerPrefs::SetInt("Level", 35);
    // The stored level 35 has no scene of its own; the played list names level 2, so Lv2 is
    // loaded.
    c.LoopEdLevel = {{2, "Task1"}};
    o->ContinueGameLose();
    Step();
    EXPECT_EQ(engine->scene()->name(), "Lv2");
    // An empty played list takes the first entry not yet played.
    o = over();
    c.LoopEdLevel.clear();
    // The order matters: level 3 stands first and is drawn, moving to the played list and leaving
    // one entry here.
    c.NoLoopLevel = {{3, "Task2"}, {1, "Task1"}};
    o->ContinueGameLose();
    Step();
    EXPECT_EQ(engine->scene()->name(), "Lv3");
    EXPECT_EQ(c.NoLoopLevel.size(), 1u);
    ASSERT_EQ(c.LoopEdLevel.size(), 1u);
    EXPECT_EQ(c.LoopEdLevel[0].lvl, 3);
    // The player's level stays 35 although the scene comes from level 3.
    EXPECT_EQ(c.CurLevel, 35);
}

TEST_F(OverView, CrossingARankFillsTheOldBarFirst) {
    Constant& c = Constant::Instance();
    Play(1);
    // 80 of the 85 needed for rank 2, all of it already shown: a win (+40) crosses with 35 over.
    c.CurExp = 80;
    c.PastExp = 80;
    WinLevel();
    Seconds(2.55f);
    OverViewUI* o = over();
    ASSERT_TRUE(o->IsAction);
    // 80 + 40 = 120, less the 85 for rank 2, leaves 35. The rank is already raised in the data
    // while the bar still draws rank 1.
    EXPECT_EQ(c.ExpLevel, 2);
    EXPECT_FLOAT_EQ(c.CurExp, 35);
    EXPECT_TRUE(o->isUpgrade);
    EXPECT_EQ(o->useExplvl, 1);
    // The distance the bar has to travel: 5 to fill the old rank and 35 into the new one, which is
    // the 40 won.
    EXPECT_FLOAT_EQ(o->addExpValue, 85 - 80 + 35);
    bool full = false;
    while (o->IsAction) {
        Step();
        // Catches the first frame on the new rank, where the upgrade flag must already be down.
        if (o->useExplvl == 2 && !full) {
            full = true;
            EXPECT_FALSE(o->isUpgrade);
        }
    }
    EXPECT_TRUE(full);
    EXPECT_EQ(o->ExpLvlText->text, "2");
    EXPECT_FLOAT_EQ(o->pastExp, 35);
    // The fill is now measured against what rank 2 needs, no longer against 85.
    EXPECT_NEAR(o->proExp->fillAmount(), 35.0f / Constant::Instance().UpGroupExpData[2].upgradeExp, 1e-5f);
}
