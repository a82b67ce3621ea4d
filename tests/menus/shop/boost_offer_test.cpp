// The level-start boost offer of "BaseC": the reels, the frozen game time, the inert close button, the
// video outcomes and the HUD it hides and gives back.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/hud/game_view_ui.h"
#include "menus/level_loop/roll_item.h"
#include "menus/level_loop/start_rv_view.h"
#include "platform/time.h"
#include "tests/menus/menu_fixture.h"

// Launches a level scene under the "BaseC" variant and checks what StartRVView does to game time,
// the HUD and the boost flags in DataManager. PlayBaseC puts the variant and level in place before
// the scene loads, and each test then looks for the offer in that scene. While the offer holds
// game time at 0, Step and Seconds still advance real time, so reels, close button, videos and tip
// can be waited for. Tests that launch more than once reset the run and drop the old engine in
// between.
class StartBoostOffer : public MenuFixture {
protected:
    // The scene is Lv3 whatever the level, so only the number in the preferences and CurLevel
    // decides between offer and no offer. The values are set after Launch, which loads the local
    // data, and before Load, which starts the scene.
    void PlayBaseC(int level) {
        Launch();
        Constant::Instance().ABVersion = "BaseC";
        pf::PlayerPrefs::SetInt("Level", level);
        Constant::Instance().CurLevel = level;
        Load("Lv3");
    }
    StartRVView* offer() const { return Find<StartRVView>(); }
    std::vector<std::string> Analytics() const {
        std::vector<std::string> out;
        for (const auto& a : sdk()->analytics()) out.push_back(a.name);
        return out;
    }
    bool Sent(const std::string& name) const {
        const auto a = Analytics();
        return std::find(a.begin(), a.end(), name) != a.end();
    }
};

TEST_F(StartBoostOffer, ReelListsFollowTheStepFromTheirStart) {
    // A reel runs over the indices 0 to 2, so a step of 3 comes back to the same one. A count of 8
    // gives 9 entries because the start stands twice.
    EXPECT_EQ(StartRVView::ReelList(1, 3, 8), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1}));
    // After the doubled start, a step of -1 walks 0, 1, 2 and wraps round to 0.
    EXPECT_EQ(StartRVView::ReelList(0, -1, 8), (std::vector<int>{0, 0, 1, 2, 0, 1, 2, 0, 1}));
    pf::Random::InitState(3);
    for (int roll = 0; roll < 20; ++roll) {
        const auto reels = StartRVView::RollLists();
        ASSERT_EQ(reels.size(), 3u);
        std::vector<int> starts;
        for (const auto& r : reels) {
            EXPECT_GE(r.size(), 9u);
            EXPECT_LE(r.size(), 15u);
            EXPECT_EQ(r[0], r[1]);
            starts.push_back(r[0]);
        }
        // Sorting drops the order of the reels: any order will do, but no two may share a start.
        std::sort(starts.begin(), starts.end());
        EXPECT_EQ(starts, (std::vector<int>{0, 1, 2}));
    }
}

TEST_F(StartBoostOffer, OpensFromLevelFourFreezesTimeAndKeepsOnlyTheDragArea) {
    PlayBaseC(3);
    EXPECT_EQ(offer(), nullptr);
    StartScene::ResetRun();
    engine.reset();
    PlayBaseC(4);
    ASSERT_NE(offer(), nullptr);
    EXPECT_FLOAT_EQ(pf::Time::timeScale(), 0);
    EXPECT_TRUE(Sent("RV_startrv_UIShow"));
    EXPECT_TRUE(Shown("AimCtr"));  // the drag area
    EXPECT_FALSE(Shown("RF"));
    EXPECT_FALSE(Obj("StartTip") && Obj("StartTip")->activeSelf());
    // Mortars fire "MortarShell": the plain pictures and no cluster scale.
    EXPECT_FLOAT_EQ(DataManager::Instance().LetterBulletScale, 1);
    // Long enough for the reels to stop although game time is frozen.
    Seconds(2.2f);
    for (RollItem* r : engine->scene()->FindObject("StartRV", true)->GetComponentsInChildren<RollItem>(true)) {
        EXPECT_FALSE(r->rolling());
        ASSERT_FALSE(r->objects.empty());
        pf::GameObject* last = r->objects.back().get();
        const auto* img = last->transform()->GetChild(1)->gameObject()->GetComponent<pf::Image>();
        ASSERT_TRUE(img->sprite);
        // rfind from position 0 is a prefix test, so any picture of that shell passes.
        EXPECT_EQ(img->sprite->path.rfind("UI/weaponselect/Shell_001", 0), 0u) << img->sprite->path;
    }
}

TEST_F(StartBoostOffer, TheCloseButtonIsInertForTwoSecondsOfRealTime) {
    PlayBaseC(4);
    ASSERT_NE(offer(), nullptr);
    EXPECT_FALSE(Shown("CloseBtn"));
    // Pressing where it will be does nothing while hidden.
    offer()->CloseBtn->onClick.Invoke();
    EXPECT_NE(offer(), nullptr);
    Seconds(2.1f);
    ASSERT_TRUE(Shown("CloseBtn"));
    Click("CloseBtn");
    EXPECT_TRUE(Sent("RV_startrv_UIClose"));
    EXPECT_FLOAT_EQ(pf::Time::timeScale(), 1);
    // Time runs again at once, while the offer's object is looked for only after one more frame.
    Step();
    EXPECT_EQ(offer(), nullptr);
    EXPECT_TRUE(Shown("RF"));
    EXPECT_TRUE(Obj("StartTip") && Obj("StartTip")->activeSelf());
}

TEST_F(StartBoostOffer, EachBoostNeedsAWatchedVideo) {
    struct Case {
        int skill;
        pf::VideoOutcome video;
        bool open;
        const char* tip;
    };
    const Case cases[] = {{0, pf::VideoOutcome::Watched, false, ""},
                          {1, pf::VideoOutcome::Watched, false, ""},
                          {2, pf::VideoOutcome::Watched, false, ""},
                          {1, pf::VideoOutcome::Closed, true, "Video not completed playing"},
                          {2, pf::VideoOutcome::Unavailable, true, "Video loading failed"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.skill) + " " + std::to_string(static_cast<int>(k.video)));
        StartScene::ResetRun();
        engine.reset();
        pf::EventCapture events;
        PlayBaseC(4);
        // The outcome is set on the running engine's SDK module, so it has to be repeated after
        // each launch.
        sdk()->settings.video = k.video;
        Seconds(2.1f);
        Click("Skill" + std::to_string(k.skill));
        // Again while it plays (the advert covers the screen, so straight to the button's call): one video.
        if (k.video != pf::VideoOutcome::Unavailable) offer()->Skill(k.skill);
        Seconds(1.0f);
        // Analytics count boosts from 1: skill 0 reports "RV_startrv_1_click".
        EXPECT_TRUE(Sent("RV_startrv_" + std::to_string(k.skill + 1) + "_click"));
        EXPECT_EQ(events.count("video"), 1);
        const DataManager& dm = DataManager::Instance();
        const bool granted = k.video == pf::VideoOutcome::Watched;
        // Each flag is compared in both directions, so a boost that sets a neighbour's flag fails
        // too.
        EXPECT_EQ(dm.IsAddMaxBulletSpeed, granted && k.skill == 0);
        EXPECT_EQ(dm.IsAddAddBulletDamage, granted && k.skill == 1);
        EXPECT_EQ(dm.IsLetterBullet, granted && k.skill == 2);
        EXPECT_EQ(offer() != nullptr, k.open);
        EXPECT_FLOAT_EQ(pf::Time::timeScale(), k.open ? 0.0f : 1.0f);
        if (k.open) {
            ASSERT_GE(events.count("tip"), 1);
            EXPECT_EQ(events.of("tip").back()["text"], k.tip);
            Seconds(2.1f);  // the tip hides on real time
            EXPECT_FALSE(ViewManager::instance->GetTipsObj()->activeSelf());
        }
    }
}

TEST_F(StartBoostOffer, AShellNamedShellGetsTheClusterScaleAndPictures) {
    Launch();
    Constant& c = Constant::Instance();
    // Weapon and variant go in before Load, since the scale and the pictures are checked as the
    // scene comes up.
    c.HasWeapon = {0, 9, 3};
    c.CurUseWeapon = 3;  // a cannon: its shell template is named "Shell"
    c.ABVersion = "BaseC";
    pf::PlayerPrefs::SetInt("Level", 4);
    c.CurLevel = 4;
    Load("Lv3");
    ASSERT_NE(offer(), nullptr);
    EXPECT_FLOAT_EQ(DataManager::Instance().LetterBulletScale, 1.6f);
    for (RollItem* r : engine->scene()->FindObject("StartRV", true)->GetComponentsInChildren<RollItem>(true))
        for (auto& cell : r->objects) {
            const auto* img = cell->transform()->GetChild(1)->gameObject()->GetComponent<pf::Image>();
            ASSERT_TRUE(img->sprite);
            EXPECT_EQ(img->sprite->path.rfind("UI/weaponselect/Shell_002", 0), 0u) << img->sprite->path;
        }
}
