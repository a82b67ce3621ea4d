// "Lv1" played through the driver's script, as a player's finger would: press, drag, release, aim, fire and
// the offer's buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/constant.h"
#include "core/data_manager.h"
#include "platform/prefs.h"
#include "tests/support/script_play.h"

using pf::Json;
using testing_support::Played;

namespace {

// The shells of Lv1, each fired where the crosshair rests (open ground: nobody is hurt).
std::string Volley(int shells) {
    std::string s;
    for (int i = 0; i < shells; ++i) s += "fire\n";
    return s;
}

class ScriptPlay : public testing_support::ScriptPlayTest {
protected:
    // atLevel: the progress the level scene is played at (set once the scene is loaded, before its first frame).
    Played Play(const std::string& script, float seconds, std::vector<std::pair<std::string, std::string>> extra = {},
                const std::string& scene = "Lv1", int atLevel = 0, float gold = -1) {
        pf::RunSettings s = testing_support::ScriptRun(scene, script, seconds);
        s.extra = std::move(extra);
        return testing_support::PlayToEnd(s, [&] {
            if (gold >= 0) {
                // The saved weapons and their prices, as the start-up reads them.
                DataManager::Instance().InitLocalData();
                Constant::Instance().GatherWeaponAttributes();
            }
            if (atLevel > 0) {
                Constant::Instance().CurLevel = atLevel;
                pf::PlayerPrefs::SetInt("Level", atLevel);
            }
            if (gold >= 0) {
                Constant::Instance().CurGoldNum = gold;
                pf::PlayerPrefs::SetFloat("Gold", gold);
            }
        });
    }
};

float Time(const Json& e) { return e["t"].get<float>(); }

}  // namespace

TEST_F(ScriptPlay, PressDragAndHeldReleasePanAndFireThenTheCameraRidesAndReturns) {
    const Played p = Play(
        "at 0.5 press 540 700\n"
        "+0.05 move 540 760\n"
        "+0.05 move 540 900   # two thirds of the radius toward the top: the view pans north\n"
        "+1 release 540 900\n",
        14);
    ASSERT_EQ(p.status, 0) << p.failure;
    ASSERT_EQ(p.count("shot"), 1);
    const Json shot = p.of("shot")[0];
    // The overlook's crosshair starts on (0, 5); about a second at two thirds of 20 units a second (less the
    // tilt's share of the camera's up axis) carried it north.
    EXPECT_NEAR(shot["aim"][0].get<float>(), 0, 0.5f);
    EXPECT_GT(shot["aim"][2].get<float>(), 5 + 10.0f);
    EXPECT_EQ(p.count("hud", "shells", 11.0), 1);  // one shell fewer

    // The camera: aiming pose at the order, the ride, the stop to watch, and the overlook after the blast.
    std::vector<std::string> poses;
    float overlookAt = -1;
    for (const Json& e : p.of("camera"))
        if (Time(e) >= Time(shot)) {
            poses.push_back(e["pose"]);
            if (e["pose"] == "overlook") overlookAt = Time(e);
        }
    EXPECT_EQ(poses, (std::vector<std::string>{"aim", "ride", "watch", "overlook"}));
    ASSERT_EQ(p.count("explosion"), 1);
    const float boom = Time(p.of("explosion")[0]);
    EXPECT_NEAR(overlookAt - boom, 3.5f, 0.1f);
    // Back where the pan left it: tilted 55 degrees at height 50, the camera stands 15.76 behind its aim.
    const Json back = p.of("camera").back();
    EXPECT_NEAR(back["y"].get<float>(), 50, 0.01f);
    EXPECT_NEAR(back["z"].get<float>() + 15.76f, shot["aim"][2].get<float>(), 0.1f);
}

TEST_F(ScriptPlay, AimingAtEachTargetWinsTheLevel) {
    const Played p = Play(
        "at 0.5 aim Soldier_1\nfire\naim Soldier_2\nfire\n"
        "aim Tank_1\nfire\n",  // one shell kills the tank; aiming at it dead would fail the run
        70);
    ASSERT_EQ(p.status, 0) << p.failure;
    ASSERT_EQ(p.count("levelEnd"), 1);
    EXPECT_TRUE(p.of("levelEnd")[0]["win"].get<bool>());
    EXPECT_EQ(p.count("death"), 3);
    for (const Json& e : p.of("shot")) EXPECT_NEAR(e["aim"][1].get<float>(), 0, 0.01f);  // on the ground
    // The start of play and the win are heard: "Gogogo" at once, "MissionCompleted" half a second after.
    EXPECT_EQ(p.count("sound", "clip", "Gogogo"), 1);
    ASSERT_EQ(p.count("sound", "clip", "MissionCompleted"), 1);
    float heard = 0;
    for (const Json& e : p.of("sound"))
        if (e["clip"] == "MissionCompleted") heard = Time(e);
    EXPECT_NEAR(heard - Time(p.of("levelEnd")[0]), 0.5f, 0.05f);
}

// Aiming at a missing or dead target fails at once, saying which, instead of steering until the limit.
TEST_F(ScriptPlay, AimFailsForAMissingObjectOrADeadTarget) {
    struct Case {
        const char* script;
        const char* failure;
    } cases[] = {{"at 0.5 aim Nobody\n", "script line 1: aim Nobody: no such object"},
                 {"at 0.5 aim Soldier_1\nfire\n+6 aim Soldier_1\n", "script line 3: aim Soldier_1: the target is dead"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        SetUp();
        const Played p = Play(c.script, 30);
        EXPECT_EQ(p.status, 2);
        EXPECT_EQ(p.failure, c.failure);
        EXPECT_EQ(p.count("quit"), 1);
    }
}

// The last shell's check opens the offer; each video outcome then plays out. After a failed video the panel
// stays open, and its close button loses the level.
TEST_F(ScriptPlay, TheOfferAfterTheLastShellByVideoOutcome) {
    struct Case {
        const char* video;
        const char* tip;
        bool thenClose;
    } cases[] = {{"watched", "Successfully received", false},
                 {"closed", "Video not completed playing", false},
                 {"unavailable", "Video loading failed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video);
        SetUp();
        const std::string end = c.thenClose ? "+3 click BtnClose\n+4 quit\n" : "+3 quit\n";
        const Played p = Play("at 0.5 " + Volley(12) + "+8 click BtnFree\n" + end, 200, {{"--video", c.video}});
        ASSERT_EQ(p.status, 0) << p.failure;
        EXPECT_EQ(p.count("shot"), 12);
        EXPECT_EQ(p.count("hud", "shells", 0.0), 1);
        ASSERT_EQ(p.count("offer", "state", "open"), 1);
        EXPECT_EQ(p.count("offer", "outcome", c.video), 1);
        EXPECT_EQ(p.count("tip", "text", c.tip), 1);
        const bool watched = std::string(c.video) == "watched";
        EXPECT_EQ(p.count("offer", "state", "granted"), watched ? 1 : 0);
        const float opened = Time(p.of("offer")[0]);
        int granted = 0;
        for (const Json& e : p.of("hud")) granted += Time(e) > opened && e.value("shells", -1.0f) == 10.0f;
        EXPECT_EQ(granted, watched ? 1 : 0);  // X10 after the grant
        if (!c.thenClose) {
            EXPECT_EQ(p.count("levelEnd"), 0);
            continue;
        }
        EXPECT_EQ(p.count("offer", "state", "declined"), 1);
        ASSERT_EQ(p.count("levelEnd"), 1);
        EXPECT_FALSE(p.of("levelEnd")[0]["win"].get<bool>());
        EXPECT_EQ(p.count("tip", "text", "No Ammo Left!"), 1);
    }
}

TEST_F(ScriptPlay, FiveOffersWatchedThenTheSixthEmptyCheckLoses) {
    std::string script = "at 0.5 " + Volley(12);
    for (int offer = 0; offer < 5; ++offer) script += "+8 click BtnFree\n" + Volley(10);
    script += "+8 quit\n";
    const Played p = Play(script, 900);
    ASSERT_EQ(p.status, 0) << p.failure;
    EXPECT_EQ(p.count("shot"), 62);
    EXPECT_EQ(p.count("offer", "state", "open"), 5);
    EXPECT_EQ(p.count("offer", "state", "granted"), 5);
    EXPECT_EQ(p.count("offer", "state", "exhausted"), 1);
    ASSERT_EQ(p.count("levelEnd"), 1);
    EXPECT_FALSE(p.of("levelEnd")[0]["win"].get<bool>());
    EXPECT_EQ(p.of("levelEnd")[0]["failIndex"].get<int>(), 0);
}

// Levels 2 and 3 open on the start screen; its button starts play, and the crosshair brought onto each
// standing target kills it (the walkers of their routes are only chased: a shell needs a lead to hit them).
TEST_F(ScriptPlay, LevelsTwoAndThreeStartFromTheirScreenAndPlay) {
    struct Case {
        const char* scene;
        int level;
        std::vector<const char*> standing;
        const char* walker;
    } cases[] = {{"Lv2", 2, {"Car_1", "Tank_1"}, "Soldier_1"},
                 {"Lv3", 3, {"Soldier_2", "Soldier_3", "Car_1", "Tank_1", "FuelDrum_1", "Boss_1"}, "Soldier_1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        SetUp();
        std::string script = "at 0.5 click BtnStart\n";
        for (const char* t : c.standing) script += std::string("aim ") + t + "\nfire\n";
        script += std::string("aim ") + c.walker + "\n+0.5 quit\n";
        const Played p = Play(script, 300, {}, c.scene, c.level);
        ASSERT_EQ(p.status, 0) << p.failure;
        EXPECT_EQ(p.count("gameStart"), 1);
        for (const char* t : c.standing) EXPECT_EQ(p.count("death", "name", t), 1) << t;
        EXPECT_EQ(p.count("death", "role", "Hostage"), 0);
        EXPECT_EQ(p.count("levelEnd", "win", false), 0);
    }
}

// Short of gold, the start screen's upgrade plays a video. The video is modal: START under it cannot be
// clicked (the run fails saying so), `await` waits for it to close, and the upgrade lands before play.
TEST_F(ScriptPlay, TheUpgradeVideoCoversTheStartScreenUntilItsOutcome) {
    const Played blocked = Play("at 0.5 click PowerBtn\n+0.5 click BtnStart\n+1 quit\n", 30, {{"--video-delay", "3"}},
                                "Lv2", 2, 100);
    EXPECT_EQ(blocked.status, 2);
    EXPECT_NE(blocked.failure.find("click BtnStart: \"BtnStart\" is covered by the advert"), std::string::npos)
        << blocked.failure;
    EXPECT_EQ(blocked.count("gameStart"), 0);

    SetUp();
    // Taps at START while the video plays reach nothing; the await then waits for the outcome.
    const Played waited = Play("at 0.5 click PowerBtn\n+0.5 tap @BtnStart\n+0.5 tap @BtnStart\nawait BtnStart\n"
                               "click BtnStart\n+1 quit\n",
                               30, {{"--video-delay", "3"}}, "Lv2", 2, 100);
    ASSERT_EQ(waited.status, 0) << waited.failure;
    ASSERT_EQ(waited.count("video", "outcome", "watched"), 1);
    ASSERT_EQ(waited.count("gameStart"), 1);
    ASSERT_EQ(waited.count("reward", "reason", "upgradeVideo"), 1);
    const float outcome = Time(waited.of("video")[0]);
    EXPECT_GE(outcome, 3.5f);
    EXPECT_GT(Time(waited.of("gameStart")[0]), outcome);
    EXPECT_LE(Time(waited.of("reward")[0]), Time(waited.of("gameStart")[0]));
}
