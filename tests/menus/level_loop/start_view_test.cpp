// The level start screen of levels 2 and 3 and its pop-ups: the power upgrade for gold or a video, the
// effect and its hide, the hint, the experience bar, the network check, settings.
#include <gtest/gtest.h>

#include "battle/camera/camera_animation_management.h"
#include "battle/camera/camera_control.h"
#include "menus/level_loop/no_net_view_ui.h"
#include "menus/level_loop/set_view_ui.h"
#include "menus/level_loop/scene_links.h"
#include "menus/level_loop/start_view_ui.h"
#include "tests/menus/menu_fixture.h"

class StartView : public MenuFixture {
protected:
    // Looked up on every call, so a test never holds on to a screen from a scene that has since
    // been replaced.
    StartViewUI* start() const { return Find<StartViewUI>(); }
    // A reference into the shared data: writing through it changes what the screen reads, as the
    // top level test does.
    AmmoData& weapon() const { return Constant::Instance().ammoDatas[0]; }
    // The texts of the captured tips in the order they were raised, so a comparison also catches a
    // repeated tip.
    std::vector<std::string> Tips(const pf::EventCapture& e) const {
        std::vector<std::string> out;
        for (const auto& t : e.of("tip")) out.push_back(t["text"]);
        return out;
    }
    // Counts objects of that name through the whole scene without looking at whether they are
    // active. A pop-up that is hidden but not yet destroyed still counts, which the tests of
    // closing rely on.
    int Count(const std::string& name) const {
        int n = 0;
        for (pf::GameObject* r : engine->scene()->GetRootGameObjects()) n += CountIn(r->transform(), name);
        return n;
    }
    // Counts the object itself and then its children at every depth.
    static int CountIn(const pf::Transform* t, const std::string& name) {
        int n = t->gameObject()->name == name ? 1 : 0;
        for (int i = 0; i < t->childCount(); ++i) n += CountIn(t->GetChild(i), name);
        return n;
    }
    // Level 2 loaded on a record of the rank and experience: `past` is what the bar last showed, `cur` what
    // the player has now. False when the scene does not load.
    bool OpenWithExp(int rank, float past, float cur) {
        // Launch comes first so that the record exists to be changed, and the scene loads last so
        // that the screen opens on the changed values.
        Launch();
        Constant& c = Constant::Instance();
        c.ExpLevel = rank;
        c.CurExp = cur;
        c.PastExp = past;
        pf::PlayerPrefs::SetInt("Level", 2);
        c.CurLevel = 2;
        return engine->LoadSceneNow("Lv2");
    }
    // Counts the upgrade events whatever level they end in. These events follow the upgrade effect
    // and not each upgrade, so the number can be lower than the levels gained.
    int LevelUps(const pf::SdkModule* s) const {
        int n = 0;
        // With position 0, rfind matches only at the start of the name; the comparison adds 1 or
        // 0.
        for (const auto& a : s->analytics()) n += a.name.rfind("LevelUpPowerLv", 0) == 0;
        return n;
    }
};

TEST_F(StartView, LevelTwoShowsItsLevelGoldAndTheWeaponsNextPrice) {
    pf::EventCapture events;
    Play(2, 500);
    ASSERT_TRUE(Shown("Start"));
    EXPECT_FALSE(Shown("Game"));
    EXPECT_EQ(start()->LevelTxt->text, "Level 2");
    EXPECT_EQ(start()->GoldTxt->text, "500");
    EXPECT_EQ(start()->powerLvl->text, "Lv 1");
    // With 500 gold the price of 170 can be paid, so the button shows the price and the coin and
    // not the video icon.
    EXPECT_EQ(start()->powerMoneyTxt->text, "170");
    EXPECT_TRUE(start()->imgMoney->gameObject()->activeSelf());
    EXPECT_FALSE(start()->ImgVideo->gameObject()->activeSelf());
    EXPECT_FALSE(Shown("BtnBuild"));
    EXPECT_FALSE(Shown("AbTestA"));
    EXPECT_EQ(start()->ImgWeapon->sprite->path, "UI/weapon/Weapon_Mortar_001");
    ASSERT_GE(events.count("screen"), 1);
    // Time and frame are copied from the event itself, as they vary. The comparison thereby pins
    // the other fields and also fails if the event carries an extra one.
    EXPECT_EQ(events.of("screen").back(), (pf::Json{{"t", events.of("screen").back()["t"]},
                                                    {"frame", events.of("screen").back()["frame"]},
                                                    {"type", "screen"}, {"name", "Start"}, {"shown", true}}));
    Click("BtnStart");
    EXPECT_EQ(Constant::Instance().GameState, _GameState::Game);
    EXPECT_FALSE(Shown("Start"));
    EXPECT_TRUE(Shown("Game"));
}

TEST_F(StartView, APowerUpgradeWithGoldChargesItsPriceAndRaisesThreeLevels) {
    Play(2, 500);
    Click("PowerBtn");
    const Constant& c = Constant::Instance();
    // 500 - 170 = 330, in memory and in the stored gold alike.
    EXPECT_FLOAT_EQ(c.CurGoldNum, 330);
    EXPECT_FLOAT_EQ(prefGold(), 330);
    EXPECT_EQ(weapon().PowerLevel, 2);
    EXPECT_EQ(weapon().SpeedLevel, 2);
    EXPECT_EQ(weapon().AmmoLevel, 2);
    EXPECT_EQ(weapon().RangeLevel, 1) << "the range level is the upgrade panel's";
    EXPECT_EQ(start()->powerLvl->text, "Lv 2");
    EXPECT_EQ(start()->GoldTxt->text, "330");
    // The new level must also have reached the saved record, not just the weapon in memory.
    EXPECT_NE(pf::PlayerPrefs::GetString("JsonData").find("\"PowerLevel\":2"), std::string::npos);
    EXPECT_EQ(LevelUps(sdk()), 1);
    EXPECT_EQ(sdk()->analytics().back().name, "LevelUpPowerLv2");
}

TEST_F(StartView, ShortOfGoldTheUpgradeIsFreeForAWatchedVideo) {
    struct Case {
        pf::VideoOutcome outcome;
        int power;
        const char* tip;
        int videos;  // asked for by two presses: one while a video plays, two when none can
    };
    const Case cases[] = {{pf::VideoOutcome::Watched, 2, nullptr, 1},
                          {pf::VideoOutcome::Closed, 1, "Video not completed playing", 1},
                          {pf::VideoOutcome::Unavailable, 1, "Video loading failed", 2}};
    for (const Case& k : cases) {
        // Each case starts from a fresh run, so that the power level is 1 again and no tip or
        // video of the last case counts.
        StartScene::ResetRun();
        pf::EventCapture events;
        Play(2, 100);
        // 100 gold is below the price of 170, which turns the button into the offer of a video.
        EXPECT_EQ(start()->powerMoneyTxt->text, "FREE");
        EXPECT_TRUE(start()->ImgVideo->gameObject()->activeSelf());
        EXPECT_FALSE(start()->imgMoney->gameObject()->activeSelf());
        sdk()->settings.video = k.outcome;
        // The button's position is worked out before the first press, because the advert may cover
        // the button afterwards and it could no longer be found as a target.
        pf::Vector2 at;
        std::string why;
        ASSERT_TRUE(pf::ui::ClickTarget("PowerBtn", at, why)) << why;
        Click("PowerBtn");
        // A second tap there while the video plays: the advert takes it, so nothing more is asked.
        pf::Input::InjectPointerDown(at);
        // Press and release fall in separate frames, as a real tap would.
        Step();
        pf::Input::InjectPointerUp(at);
        Step();
        Seconds(0.7f);
        // With no video available nothing covers the button, so the second tap reaches it and asks
        // again: two requests, though a single tip is expected.
        EXPECT_EQ(events.count("video"), k.videos);
        EXPECT_EQ(weapon().PowerLevel, k.power);
        // The gold stays at 100 in all three cases: a watched video replaces the price, and a
        // failed one costs nothing.
        EXPECT_FLOAT_EQ(prefGold(), 100);
        EXPECT_FLOAT_EQ(Constant::Instance().CurGoldNum, 100);
        if (k.tip) EXPECT_EQ(Tips(events), std::vector<std::string>{k.tip});
        else EXPECT_TRUE(Tips(events).empty());
        EXPECT_FALSE(start()->videoPending());
        engine.reset();
    }
}

// The upgrade a video decides lands before play: no way into the level while it plays.
TEST_F(StartView, NoLevelStartsWhileTheUpgradeVideoPlays) {
    pf::EventCapture events;
    Play(2, 100);
    Click("PowerBtn");
    ASSERT_TRUE(start()->videoPending());
    // Both start handlers are called directly, past the buttons, so each must refuse by itself
    // while the video is pending.
    start()->StartGame();
    start()->StartGame1();
    Step(2);
    EXPECT_EQ(events.count("gameStart"), 0);
    EXPECT_EQ(Constant::Instance().GameState, _GameState::Start);
    Seconds(0.7f);
    EXPECT_FALSE(start()->videoPending());
    // No outcome was set in this test; the default counts as watched, hence level 2, and the start
    // button works again.
    EXPECT_EQ(weapon().PowerLevel, 2);
    Click("BtnStart");
    EXPECT_EQ(events.count("gameStart"), 1);
}

TEST_F(StartView, AtTheTopLevelTheButtonOnlySaysMax) {
    pf::EventCapture events;
    Launch();
    // Levels count from 1, so the number of rows in the weapon's table is its top level. It is set
    // before the scene loads for the label to read "Max" at once.
    weapon().PowerLevel = static_cast<int>(Constant::Instance().AllWeaponAttribute[0].size());
    pf::PlayerPrefs::SetInt("Level", 2);
    Constant::Instance().CurLevel = 2;
    Load("Lv2");
    EXPECT_EQ(start()->powerLvl->text, "Max");
    // 500 could pay for an upgrade and 10 would normally offer a video; at the top level neither
    // may happen.
    for (float gold : {500.0f, 10.0f}) {
        Constant::Instance().CurGoldNum = gold;
        pf::PlayerPrefs::SetFloat("Gold", gold);
        Click("PowerBtn");
        // Leaves time between the two presses so that each is seen to give its own tip.
        Seconds(2.1f);
        EXPECT_FLOAT_EQ(prefGold(), gold);
    }
    EXPECT_EQ(Tips(events), (std::vector<std::string>{"Max Level", "Max Level"}));
    EXPECT_EQ(events.count("video"), 0);
    EXPECT_EQ(LevelUps(sdk()), 0);
}

TEST_F(StartView, TwoUpgradesWithinASecondShowOneEffectAndTheStartHidesIt) {
    Play(2, 2000);
    Click("PowerBtn");
    ASSERT_TRUE(start()->tx_update.alive());
    // The pointer is kept to compare later: the third upgrade must show this same object and not a
    // new one.
    pf::GameObject* fx = start()->tx_update.get();
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_EQ(fx->transform()->parent(), nullptr) << "at the scene root";
    Click("PowerBtn");
    // The second upgrade counts in full, but the effect is already showing, so no second event is
    // logged.
    EXPECT_EQ(weapon().PowerLevel, 3);
    EXPECT_EQ(LevelUps(sdk()), 1);
    // The effect hides itself after a second, and the next upgrade shows it and logs again.
    Seconds(1.0f);
    EXPECT_FALSE(fx->activeSelf());
    Click("PowerBtn");
    EXPECT_EQ(LevelUps(sdk()), 2);
    EXPECT_EQ(start()->tx_update.get(), fx) << "made once, then reused";
    // Starting within the second cancels the hide: the effect goes with it.
    Click("BtnStart");
    EXPECT_FALSE(fx->activeSelf());
    Seconds(2);
    EXPECT_FALSE(fx->activeSelf());
}

// The hint needs all of its conditions at once. The first case meets them, and each of the others
// breaks one: no finished level, 100 gold against a price of 170, or a guide level of 15.
TEST_F(StartView, TheHandHintFollowsAFinishedLevelWhenTheWeaponIsWeak) {
    struct Case {
        bool overGame;
        float gold;
        float guideLevel;
        bool hint;
    };
    const Case cases[] = {{true, 500, 2, true}, {false, 500, 2, false}, {true, 100, 2, false}, {true, 500, 15, false}};
    for (const Case& k : cases) {
        StartScene::ResetRun();
        Launch();
        Constant& c = Constant::Instance();
        // Set before the load, since the screen must find the conditions in place when it opens.
        c.IsOverGame = k.overGame;
        c.PowerGuideLevel = k.guideLevel;
        // The same in every case, so it does not decide between them.
        c.PowerGuideCfft = 1000;
        pf::PlayerPrefs::SetInt("Level", 2);
        c.CurLevel = 2;
        c.CurGoldNum = k.gold;
        Load("Lv2");
        EXPECT_EQ(Shown("HandGuide"), k.hint) << k.overGame << " " << k.gold << " " << k.guideLevel;
        if (k.hint) {
            // Taking the upgrade that the hand points to also removes the hint.
            Click("PowerBtn");
            EXPECT_FALSE(Shown("HandGuide"));
        }
        engine.reset();
    }
}

TEST_F(StartView, TheBarCatchesUpAndWritesWhatItShowed) {
    ASSERT_TRUE(OpenWithExp(1, 20, 50));
    const Constant& c = Constant::Instance();
    // Gives the screen the frames it needs to set up the bar before its state is read.
    Step(2);
    StartViewUI* s = start();
    EXPECT_TRUE(s->addaction);
    // From the 20 last shown to the 50 held now.
    EXPECT_FLOAT_EQ(s->addExpValue, 30);
    int frames = 0;
    while (s->addaction && frames < 400) Step(), ++frames;
    // 0.33 a frame: 91 frames, about actionTime at 60 frames per second.
    EXPECT_NEAR(frames, 91, 2);
    // Unlike the game-over screen, this bar writes PastExp as it goes, so the same gain is not
    // shown again next time.
    EXPECT_FLOAT_EQ(c.PastExp, 50);
    EXPECT_NEAR(s->proExp->fillAmount(), 50.0f / 85.0f, 1e-5f);
}

TEST_F(StartView, CrossingARankFillsTheOldBarAndATinyRemainderStillArrives) {
    // 80 was last shown and 10 is held at rank 2, so a rank was crossed in between and the bar has
    // to begin on rank 1.
    ASSERT_TRUE(OpenWithExp(2, 80, 10));
    const Constant& c = Constant::Instance();
    Step(2);
    StartViewUI* s = start();
    EXPECT_EQ(s->useExplvl, 1);
    EXPECT_TRUE(s->isUpgrade);
    // 5 to fill the old bar and 10 into the new one, 15 in all.
    EXPECT_FLOAT_EQ(s->addExpValue, 85 - 80 + 10);
    // One counter serves both loops, so the cap of 400 covers the whole animation.
    int frames = 0;
    while (s->isUpgrade && frames < 400) Step(), ++frames;
    EXPECT_EQ(s->useExplvl, 2);
    EXPECT_EQ(s->ExpLvlText->text, "2");
    // The new rank's bar starts from nothing, and the 10 left are added from there.
    EXPECT_FLOAT_EQ(c.PastExp, 0);
    while (s->addaction && frames < 400) Step(), ++frames;
    EXPECT_FLOAT_EQ(c.PastExp, 10);
    engine.reset();

    // Half a point left to show: a step of a hundredth rather than none.
    StartScene::ResetRun();
    ASSERT_TRUE(OpenWithExp(1, 20, 20.5f));
    const Constant& d = Constant::Instance();
    // 0.5 in steps of 0.01 takes 50 frames, so 60 leave room for the setup.
    Step(60);
    EXPECT_FALSE(start()->addaction);
    EXPECT_FLOAT_EQ(d.PastExp, 20.5f);
}

TEST_F(StartView, OfflineTheStartButtonMakesAPopUpThatClosesOnlyOnceOnline) {
    pf::EventCapture events;
    Play(2);
    // Cut off only after the level has loaded, so the start button is what meets the missing
    // network.
    pf::Network::SetInternetReachability(pf::NetworkReachability::NotReachable);
    Click("BtnStart");
    EXPECT_EQ(Constant::Instance().GameState, _GameState::Start);
    ASSERT_EQ(Count("NoNet"), 1);
    EXPECT_EQ(Obj("NoNet")->transform()->parent(), Obj("Start")->transform()) << "under the screen's canvas";
    // The pop-up covers the screen: a second offline press needs the start handler itself.
    start()->StartGame();
    Step();
    EXPECT_EQ(Count("NoNet"), 2);
    // The newer pop-up lies on top; its button is the one a finger reaches.
    auto popups = [&] {
        // Collects the pop-ups still showing, so one that has just been hidden drops out at once,
        // while Count goes on finding it until it is destroyed.
        std::vector<NoNetViewUI*> out;
        for (pf::GameObject* r : engine->scene()->GetRootGameObjects())
            for (NoNetViewUI* p : r->GetComponentsInChildren<NoNetViewUI>()) out.push_back(p);
        return out;
    };
    ASSERT_EQ(popups().size(), 2u);
    // Called on the component directly, because the two pop-ups share their names and a click by
    // name could not say which is meant.
    popups().back()->ClickAgain();
    Step();
    EXPECT_EQ(popups().size(), 2u) << "still offline";
    // Mobile data counts as online just as well; Wi-Fi is not required.
    pf::Network::SetInternetReachability(pf::NetworkReachability::ReachableViaCarrierDataNetwork);
    popups().back()->ClickAgain();
    EXPECT_EQ(popups().size(), 1u) << "hidden at once";
    EXPECT_EQ(Constant::Instance().GameState, _GameState::Start) << "the pop-up starts nothing";
    Seconds(0.15f);
    EXPECT_EQ(Count("NoNet"), 1) << "destroyed although hidden";
    // With one pop-up left, a click by name is clear again.
    Click("BtnAgain");
    Seconds(0.15f);
    EXPECT_EQ(Count("NoNet"), 0);
    // The level starts only on a new press of the start button.
    Click("BtnStart");
    EXPECT_EQ(Constant::Instance().GameState, _GameState::Game);
    std::vector<std::string> noNet;
    for (const auto& e : events.of("screen"))
        if (e["name"] == "NoNet") noNet.push_back(e["shown"].get<bool>() ? "shown" : "hidden");
    // One hidden report for each pop-up: the destruction after the hiding adds no further event.
    EXPECT_EQ(noNet, (std::vector<std::string>{"shown", "shown", "hidden", "hidden"}));
}

TEST_F(StartView, SettingsSwitchSoundMusicAndVibrationAndShowTheVariant) {
    Play(2);
    // Set before the screen opens, so that its label is built from this variant.
    Constant::Instance().ABVersion = "BaseC";
    Click("BtnSet");
    ASSERT_TRUE(Shown("Set"));
    SetViewUI* set = Find<SetViewUI>();
    EXPECT_EQ(set->ABTest->text, "V1.0.1 #C");
    // The switches and buttons are checked only after a frame has passed.
    Step();
    // The knob stands at 32 when on and at -32 when off, where it is also greyed.
    EXPECT_FLOAT_EQ(set->imgSound->transform()->localPosition().x, 32);
    EXPECT_FLOAT_EQ(set->btnBack->transform()->localPosition().y, -300);
    EXPECT_FLOAT_EQ(set->btnPrivacy->transform()->localPosition().y, -140);
    // Each press must change the stored value, the flag in memory and the knob together; a second
    // press brings all three back.
    set->ClickSound();
    EXPECT_EQ(pf::PlayerPrefs::GetInt("Sound", 1), 0);
    EXPECT_FALSE(Constant::Instance().IsOpenSound);
    EXPECT_FLOAT_EQ(set->imgSound->transform()->localPosition().x, -32);
    EXPECT_EQ(set->imgSound->GetComponent<pf::Image>()->color, (pf::Color{0.5f, 0.5f, 0.5f, 1}));
    set->ClickSound();
    EXPECT_EQ(pf::PlayerPrefs::GetInt("Sound", 1), 1);
    EXPECT_TRUE(Constant::Instance().IsOpenSound);
    EXPECT_EQ(set->imgSound->GetComponent<pf::Image>()->color, (pf::Color{1, 1, 1, 1}));
    set->ClickMusic();
    set->ClickHaptics();
    EXPECT_EQ(pf::PlayerPrefs::GetInt("Music", 1), 0);
    EXPECT_EQ(pf::PlayerPrefs::GetInt("Haptics", 1), 0);
    EXPECT_FALSE(Constant::Instance().isOpenVibrate);
    // A stored value other than 0 or 1 is left alone and shows as off.
    pf::PlayerPrefs::SetInt("Music", 2);
    // The switch only swaps 0 and 1, so a stored 2 comes through unchanged.
    set->ClickMusic();
    EXPECT_EQ(pf::PlayerPrefs::GetInt("Music", 1), 2);
    EXPECT_FLOAT_EQ(set->imgMusic->transform()->localPosition().x, -32);
    Click("btnBack");
    EXPECT_FALSE(Shown("Set"));
    Seconds(0.15f);
    // Closing hides the screen at once and removes the object shortly after.
    EXPECT_EQ(Count("Set"), 0);
}

// "BaseC" gives C, plain "Base" gives V, and a name that does not begin with "Base" is shown
// whole.
TEST_F(StartView, TheVariantLabelNamesTheVariantsLetter) {
    EXPECT_EQ(SetViewUI::VersionLabel("Base"), "V1.0.1 #V");
    EXPECT_EQ(SetViewUI::VersionLabel("BaseA"), "V1.0.1 #A");
    EXPECT_EQ(SetViewUI::VersionLabel("BaseD"), "V1.0.1 #D");
    EXPECT_EQ(SetViewUI::VersionLabel("None"), "V1.0.1 #None");
}

TEST_F(StartView, TheBaseButtonNeedsCurrencyAndTheDebugJumpPastTheLastLevelRefills) {
    Play(2);
    // There is no currency yet, so the press must leave the player in the level.
    start()->ClickBuildBtn();
    Step();
    EXPECT_EQ(engine->scene()->name(), "Lv2");
    Constant& c = Constant::Instance();
    pf::PlayerPrefs::SetInt("Level", 31);
    c.NoLoopLevel.clear();
    // Taken before the jump, to compare with the refilled list.
    const size_t builtIn = c.fetchLevelData.size();
    start()->NextLevel();
    // The first jump finds the list empty, refills it and draws one entry, which leaves one fewer
    // than the full set. The level number stays 31 this time and moves to 32 on the next jump.
    EXPECT_EQ(c.CurLevel, 31);
    EXPECT_EQ(pf::PlayerPrefs::GetInt("Level", 1), 31);
    EXPECT_EQ(c.NoLoopLevel.size(), builtIn - 1);
    EXPECT_EQ(start()->LevelTxt->text, "Level 31");
    start()->NextLevel();
    EXPECT_EQ(pf::PlayerPrefs::GetInt("Level", 1), 32);

    c.CurrencyNumber = 5;
    // A value other than Build, to show that this button leaves the camera's place alone, whereas
    // the continue button after a won level 3 sets it.
    Constant::CamPositionRotation = CamPos::Unlock;
    start()->ClickBuildBtn();
    Step();
    EXPECT_EQ(engine->scene()->name(), "BaseMap1");
    EXPECT_EQ(Constant::CamPositionRotation, CamPos::Unlock);
}

namespace {
// Stands in for the base scene's manager, which the start screen reaches through its link.
class FakeBaseScene : public pf::Component, public BaseSceneManager {
public:
    std::vector<std::string> tips;
    int starts = 0;
    void ShowTip(const std::string& str) override { tips.push_back(str); }
    void StartGame() override { ++starts; }
};
}  // namespace

TEST_F(StartView, AsTheCombatTabItStartsThroughTheBaseSceneAndTipsThere) {
    pf::EventCapture events;
    Play(2, 10);
    auto* base = pf::GameObject::Create("BaseManager")->AddComponent<FakeBaseScene>();
    // From here on the start screen has a base scene to turn to instead of the level's switcher.
    SceneLinks::baseScene = base;
    Constant& c = Constant::Instance();
    c.CurLevel = 5;
    // A closed video ends in a tip, and with 10 gold the upgrade button asks for one.
    sdk()->settings.video = pf::VideoOutcome::Closed;
    Click("PowerBtn");
    Seconds(0.7f);
    EXPECT_EQ(base->tips, std::vector<std::string>{"Video not completed playing"});
    EXPECT_TRUE(Tips(events).empty()) << "the level's switcher is not asked while the base manager lives";
    Click("BtnStart");
    EXPECT_EQ(base->starts, 1);
    EXPECT_EQ(c.GameState, _GameState::Start) << "the level scene's switcher is not asked";
    // Once the manager is gone the level's switcher takes the tips again.
    pf::DestroyImmediate(base->gameObject());
    // The link itself was not cleared, so the screen has to notice that the object behind it is
    // gone before it calls it.
    start()->ClickPowerLvl();
    Seconds(0.7f);
    EXPECT_EQ(Tips(events), std::vector<std::string>{"Video not completed playing"});
    // The link is static and would otherwise carry over into the tests that follow.
    SceneLinks::baseScene = nullptr;
}

TEST_F(StartView, LeavingTheScreenWithinTheSecondHidesTheEffect) {
    Play(2, 2000);
    Click("PowerBtn");
    pf::GameObject* fx = start()->tx_update.get();
    ASSERT_TRUE(fx && fx->activeSelf());
    Obj("Start")->SetActive(false);  // the tab bar switching tabs
    EXPECT_FALSE(fx->activeSelf());
    // Coming back must not bring the old effect back, neither at once nor after the original
    // second has passed.
    Obj("Start")->SetActive(true);
    Seconds(1.2f);
    EXPECT_FALSE(fx->activeSelf());
    Click("PowerBtn");
    EXPECT_TRUE(fx->activeSelf()) << "the next upgrade shows it again";
    // The cut-off effect does not block the next one: it shows and logs again.
    EXPECT_EQ(LevelUps(sdk()), 2);
}

TEST_F(StartView, DebugControlsCameraPathStartAndTheCameraGlideBack) {
    pf::EventCapture events;
    Launch();
    pf::PlayerPrefs::SetInt("Level", 2);
    Constant& c = Constant::Instance();
    c.CurLevel = 2;
    ASSERT_TRUE(engine->LoadSceneNow("Lv2"));
    Step();
    start()->isJumpLevel = true;  // as a debug build's scene sets it
    Step();
    for (const char* name : {"AbTestV", "AbTestA", "AbTestB", "AbTestC", "AbTestD", "UnlockAll"}) EXPECT_TRUE(Shown(name)) << name;
    EXPECT_FALSE(Shown("NextBtn")) << "the level jump belongs to the base scene's levels";

    Click("AbTestC");
    EXPECT_EQ(c.ABVersion, "BaseC");
    // The choice is stored as well as set in memory, since the tip asks for a restart and the
    // stored value is what survives one.
    EXPECT_EQ(pf::PlayerPrefs::GetString("ABTestVersion"), "BaseC");
    EXPECT_EQ(Tips(events), std::vector<std::string>{"Switched to BaseC, please restart the game"});
    Click("UnlockAll");
    // Unlocking fills the list up to the number of weapons by adding to it; the ids 0 and 9 owned
    // before remain first.
    EXPECT_EQ(c.HasWeapon.size(), c.weaponData.size());
    EXPECT_EQ(c.HasWeapon[0], 0);
    EXPECT_EQ(c.HasWeapon[1], 9) << "owned ids keep their place";

    CameraControl* cam = CameraControl::intance.get();
    ASSERT_NE(cam, nullptr);
    pf::Transform* pose = cam->GetStartCameraPos();
    ASSERT_NE(pose, nullptr);
    // Moves and turns the camera well away from the start pose, so that arriving there can only be
    // the work of the glide.
    cam->transform()->SetPosition(pose->position() + pf::Vector3{15, 10, -20});
    cam->transform()->SetEulerAngles({60, 40, 0});
    start()->SetInitCamera();
    Seconds(4);
    // A glide may end close to the pose without matching it exactly, so 0.05 units and half a
    // degree are allowed.
    EXPECT_LT((cam->transform()->position() - pose->position()).magnitude(), 0.05f);
    EXPECT_LT(pf::Quaternion::Angle(cam->transform()->rotation(), pose->rotation()), 0.5f);
    auto* path = pf::GameObject::Create("CameraPath")->AddComponent<CameraAnimationManagement>();
    // One step without motion is enough for the path to play and to report that it began.
    path->cameraActions.emplace_back().motion = MotionType::None;
    // Offline on purpose: the ordinary start button would make the network pop-up here and stay on
    // the start screen.
    pf::Network::SetInternetReachability(pf::NetworkReachability::NotReachable);
    start()->StartGame1();  // no network check on this path
    EXPECT_TRUE(CameraAnimationManagement::IsPlay());
    EXPECT_EQ(events.count("cameraPath"), 1) << "its first step began";
    EXPECT_EQ(c.GameState, _GameState::Game);
    start()->StartGame1();
    EXPECT_EQ(events.count("cameraPath"), 1) << "a second start begins nothing";

}
