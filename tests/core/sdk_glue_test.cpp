// Adverts, analytics and the platform toast through the simulated SDK and the Android stand-in.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "core/constant.h"
#include "core/krelmo_ad_manager.h"
#include "core/report_manager.h"
#include "core/start_scene.h"
#include "platform/android/android.h"
#include "platform/driver/driver.h"
#include "platform/driver/options.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/network.h"
#include "platform/numtext.h"
#include "platform/prefs.h"
#include "platform/sdk/sdk_module.h"
#include "platform/time.h"
#include "tests/support/temp_dir.h"

namespace {

// Counts the callbacks of one show. Keeping the three apart and summing them in total() lets a
// test notice a second outcome as well as a wrong one.
struct Outcomes {
    int watched = 0, closed = 0, failed = 0;
    int total() const { return watched + closed + failed; }
};

// Both callbacks hold a reference to o and may run many frames later, so o has to live until the
// video has ended. The bool tells a video watched to its end from one closed early; a video that
// cannot be shown uses the second callback.
void Show(Outcomes& o) {
    KrelmoAdManager::instance().ShowVideo([&o](bool watched) { ++(watched ? o.watched : o.closed); },
                                          [&o] { ++o.failed; });
}

// A record for reading the remote settings. VisitFields pairs each key with its member, and a key
// that is not supplied leaves the member at the default given here.
struct Remote {
    float reduceCurrencyOutput = 1, newUserShowAdLevel = 5;
    std::string abTest = "None";
    template <class F> void VisitFields(F&& f) {
        f("reduceCurrencyOutput", reduceCurrencyOutput);
        f("newUserShowAdLevel", newUserShowAdLevel);
        f("abTest", abTest);
    }
};

}  // namespace

// Runs a real Engine on a scene without objects, so what the tests see comes from the SDK calls
// and not from game objects.
class SdkGlue : public testing::Test {
protected:
    void SetUp() override {
        // Driver options and the StartScene run state are shared by the whole process, so they are
        // cleared before each test.
        pf::DriverOptions::ResetAll();
        StartScene::ResetRun();
        dir.Write("build.json", R"({"scenes": ["Bare"]})");
        dir.Write("Scenes/Bare.json", R"({"objects": []})");
    }
    // The SDK settings are put in place before the Engine is built. An ASSERT that fails in here
    // leaves this helper only; the test that called it carries on.
    void Launch(const pf::SdkSettings& s, bool fileStore = false) {
        pf::SdkLaunchSettings() = s;
        pf::EngineOptions o;
        o.assetsDir = dir.path();
        // A store with a folder gives the analytics log a place on disk.
        if (fileStore) o.prefs = std::make_shared<pf::PrefStore>(dir.path() + "/data");
        engine = std::make_unique<pf::Engine>(o);
        ASSERT_TRUE(engine->LoadSceneNow("Bare"));
    }
    // Advances the engine by frames times dt: at the default of 0.1, Step(20) is two seconds.
    void Step(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) engine->Step(dt);
    }
    // Valid only after Launch, because it dereferences the live SDK module.
    pf::SdkModule& sdk() { return *pf::PublisherSdk::live(); }
    testing_support::TempDir dir;
    // Declared after dir, so it is destroyed first, while the folder still exists.
    std::unique_ptr<pf::Engine> engine;
};

TEST_F(SdkGlue, EveryShowHasExactlyOneOutcome) {
    struct Case {
        pf::VideoOutcome setting;
        int watched, closed, failed;
        const char* event;
    };
    const Case cases[] = {{pf::VideoOutcome::Watched, 1, 0, 0, "watched"},
                          {pf::VideoOutcome::Closed, 0, 1, 0, "closed"},
                          {pf::VideoOutcome::Unavailable, 0, 0, 1, "unavailable"}};
    for (const Case& k : cases) {
        pf::SdkSettings s;
        s.video = k.setting;
        s.videoDelay = 0.5f;
        Launch(s);
        pf::EventCapture events;
        Outcomes o;
        Show(o);
        // Nothing has been stepped yet, so the total must be 1 for Unavailable and 0 for the other
        // two.
        EXPECT_EQ(o.total(), k.failed);  // only the failure comes inside the call
        // Two seconds is well past the half-second delay, which leaves room for a wrong second
        // outcome to show up.
        Step(20);
        EXPECT_EQ(o.watched, k.watched) << k.event;
        EXPECT_EQ(o.closed, k.closed) << k.event;
        EXPECT_EQ(o.failed, k.failed) << k.event;
        ASSERT_EQ(events.count("video"), 1) << k.event;
        EXPECT_EQ(events.of("video")[0]["outcome"], k.event);
        // Assigning the next engine in Launch would build it before the old one is destroyed.
        // Resetting here keeps the two from existing at once.
        engine.reset();
    }
}

TEST_F(SdkGlue, ASecondShowWhileOneIsPlayingIsRefusedAndTheFirstStillEnds) {
    pf::SdkSettings s;
    s.videoDelay = 1;
    Launch(s);
    Outcomes first, second;
    Show(first);
    Step(2);
    // The first video is 0.2 of its 1 second in, so this show is refused within the call itself
    // and must not disturb the first one's callbacks.
    Show(second);
    EXPECT_EQ(second.failed, 1);
    EXPECT_FALSE(pf::PublisherSdk::IsRewardedVideoAvailable());
    Step(10);
    EXPECT_EQ(first.watched, 1);
    EXPECT_EQ(first.total(), 1);
    EXPECT_EQ(second.total(), 1);
    EXPECT_TRUE(pf::PublisherSdk::IsRewardedVideoAvailable());
    Outcomes third;
    Show(third);
    // Eleven frames give 1.1 seconds, a frame more than the delay, so rounding in the summed time
    // does not matter.
    Step(11);
    EXPECT_EQ(third.watched, 1);
}

TEST_F(SdkGlue, VideosEndInRealTimeWhileTheGameIsPaused) {
    pf::SdkSettings s;
    s.videoDelay = 0.3f;
    Launch(s);
    pf::Time::SetTimeScale(0);
    Outcomes o;
    Show(o);
    // The 0.4 seconds stepped exceed the 0.3 second delay, though scaled game time stands still.
    Step(4);
    EXPECT_EQ(o.watched, 1);
}

TEST_F(SdkGlue, EveryShowToastsTheVariantFirstAndNoVideoCallsOnlyTheFailure) {
    pf::SdkSettings s;
    s.video = pf::VideoOutcome::Unavailable;
    Launch(s);
    Constant::Instance().ABVersion = "BaseC";
    bool rewarded = false;
    int failed = 0;
    KrelmoAdManager::instance().ShowVideo([&](bool) { rewarded = true; }, [&] {
        ++failed;
        // Checked inside the failure callback to prove the order: the toast is already there when
        // the failure is reported. The count of failed calls below proves that this check ran.
        EXPECT_EQ(pf::AndroidStandIn::toasts(), std::vector<std::string>{"BaseC"});
    });
    KrelmoAdManager::instance().ShowVideo(nullptr, nullptr);  // neither callback set: nothing to call
    Step(20);
    EXPECT_FALSE(rewarded);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(pf::AndroidStandIn::toasts(), (std::vector<std::string>{"BaseC", "BaseC"}));
}

TEST_F(SdkGlue, CustomEventsGoOutOnlyUpToLevel100) {
    Launch({});
    pf::LogCapture log;
    for (int level : {1, 100, 101, 250}) {
        // ReportEvent gets nothing but a text, so the level it is limited by has to be set here
        // first.
        Constant::Instance().CurLevel = level;
        ReportManager::Instance().ReportEvent("enterLv" + pf::NumText(level));
        ReportManager::Instance().LevelStart(level);
    }
    std::vector<std::string> got;
    for (const auto& a : sdk().analytics()) got.push_back(a.kind + ":" + (a.kind == "event" ? a.name : a.level));
    // Levels 100 and 101 mark the edge: the custom event stops after 100, while the start of a
    // level is still reported at 101 and 250.
    EXPECT_EQ(got, (std::vector<std::string>{"event:enterLv1", "start:1", "event:enterLv100", "start:100", "start:101",
                                             "start:250"}));
    // An event that is held back is not logged either, so four attempts leave two lines.
    EXPECT_EQ(log.count("eventName ================"), 2);
    EXPECT_TRUE(log.contains("eventName ================enterLv100"));
    EXPECT_FALSE(log.contains("enterLv101"));
}

TEST_F(SdkGlue, AWonLevelSendsItsEventsInOrderWithPlainNumbers) {
    Launch({}, true);
    Constant::Instance().CurLevel = 7;
    const int level = 7;
    // These are floats on purpose: in the event names they have to appear as 3 and 2, without
    // decimals.
    const float shells = 3, perfect = 2;
    ReportManager& r = ReportManager::Instance();
    r.ReportEvent("perfect_kill" + pf::NumText(level) + "_" + pf::NumText(perfect));
    r.ReportEvent("level_win_" + pf::NumText(level) + "_bullet_" + pf::NumText(shells));
    r.ReportEvent("level_win_" + pf::NumText(level));
    r.LevelFinish(true, shells, level);
    const auto& a = sdk().analytics();
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0].name, "perfect_kill7_2");
    EXPECT_EQ(a[1].name, "level_win_7_bullet_3");
    EXPECT_EQ(a[2].name, "level_win_7");
    EXPECT_EQ(a[3].kind, "finish");
    EXPECT_TRUE(a[3].completed);
    EXPECT_EQ(a[3].score, 3.0f);
    EXPECT_EQ(a[3].level, "7");
    EXPECT_EQ(pf::NumText(20.6f), "20.6");

    // The same four lines, appended to the data folder's log.
    std::ifstream in(sdk().analyticsPath());
    ASSERT_TRUE(in) << sdk().analyticsPath();
    std::vector<pf::Json> lines;
    // The log holds one JSON object per line, so each line is parsed by itself.
    for (std::string line; std::getline(in, line);) lines.push_back(pf::Json::parse(line));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1]["name"], "level_win_7_bullet_3");
    EXPECT_EQ(lines[3]["kind"], "finish");
    EXPECT_EQ(lines[3]["level"], "7");
}

TEST_F(SdkGlue, InitialisationComesOnceAndLateSubscribersAreCalledAtOnce) {
    pf::SdkSettings s;
    s.initDelay = 0.5f;
    Launch(s);
    int early = 0, late = 0;
    pf::PublisherSdk::SubscribeInitFinished([&](const pf::SdkInitResult&) { ++early; });
    // Four frames make 0.4 seconds, just short of the 0.5 second delay; the fifth frame reaches
    // it.
    Step(4);
    EXPECT_EQ(early, 0);
    Step(1);
    EXPECT_EQ(early, 1);
    pf::PublisherSdk::SubscribeInitFinished([&](const pf::SdkInitResult&) { ++late; });
    // There is no Step between subscribing and this check, so the callback must have run inside
    // the subscription call.
    EXPECT_EQ(late, 1);
    Step(20);
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 1);
}

TEST_F(SdkGlue, PrivacyCrossPromoAndBannerCallsAreRecorded) {
    Launch({});
    KrelmoAdManager& ads = KrelmoAdManager::instance();
    ads.ShowCrossPromo();
    ads.HideCrossPromo();
    ads.ShowGDPRSettings();
    ads.ShowBanner();
    ads.HideBanner();
    // ShowCrossPromo leaves no entry in this list, and ShowGDPRSettings appears under the SDK's
    // own name, ShowPrivacySettings.
    EXPECT_EQ(sdk().calls(), (std::vector<std::string>{"HideCrossPromo", "ShowPrivacySettings", "ShowBanner", "HideBanner"}));
    Step(1);  // the privacy screen's closing callback does nothing
}

TEST_F(SdkGlue, TheAndroidClassAnswersItsMethodsByName) {
    Launch({});
    pf::EventCapture events;
    auto tool = pf::AndroidJavaClass::Find("com.tools.common.VibratorTool");
    ASSERT_TRUE(tool);
    EXPECT_FALSE(pf::AndroidJavaClass::Find("com.tools.common.Other"));
    EXPECT_TRUE(tool->CallStatic("CVibrate", 40));
    EXPECT_TRUE(tool->CallStatic("CVibrateShort"));
    EXPECT_TRUE(tool->CallStatic("CVibrateLong"));
    EXPECT_TRUE(tool->CallStatic("CCancelVibrate"));
    EXPECT_TRUE(tool->CallStatic("AndroidTip", std::string("hello")));
    pf::LogCapture log;
    // The name exists but the duration is missing, so the call is refused in the same way as an
    // unknown method. Each refusal logs one line, and neither is counted in calls().
    EXPECT_FALSE(tool->CallStatic("CVibrate"));
    EXPECT_FALSE(tool->CallStatic("Explode"));
    EXPECT_EQ(log.count("VibratorTool"), 2);
    // Just the call with a duration is listed here, while the event count below also covers the
    // short, long and cancel calls.
    EXPECT_EQ(pf::AndroidStandIn::vibrations(), std::vector<int>{40});
    EXPECT_EQ(pf::AndroidStandIn::calls().size(), 5u);
    ASSERT_EQ(events.count("vibrate"), 4);
    EXPECT_EQ(events.of("vibrate")[0]["ms"], 40);
    EXPECT_EQ(events.of("toast")[0]["text"], "hello");

    pf::AndroidStandIn::SetClassesAvailable(false);
    EXPECT_FALSE(pf::AndroidJavaClass::Find("com.tools.common.VibratorTool"));
    KrelmoAdManager::instance().ShowTip("nobody hears");
    // With the class gone the tip is dropped quietly, so the list still holds the earlier toast
    // alone.
    EXPECT_EQ(pf::AndroidStandIn::toasts(), std::vector<std::string>{"hello"});
}

TEST(SdkOptions, BadValuesAreRefusedAndGoodOnesApplied) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> extra;
        bool ok;
    };
    // A time must be a number that is not negative, though --sdk-init also takes the word "never".
    // A --remote value needs both a key and an equals sign, so "abTest" and "=x" fail for opposite
    // reasons.
    const Case cases[] = {
        {{{"--sdk-init", "soon"}}, false}, {{{"--sdk-init", "-1"}}, false},  {{{"--video", "maybe"}}, false},
        {{{"--remote", "abTest"}}, false}, {{{"--remote", "=x"}}, false},    {{{"--network", "up"}}, false},
        {{{"--video-delay", "x"}}, false}, {{{"--sdk-init", "never"}}, true}, {{{"--network", "off"}}, true},
    };
    testing_support::TempDir dir;
    dir.Write("build.json", R"({"scenes": ["Bare"]})");
    dir.Write("Scenes/Bare.json", R"({"objects": []})");
    for (const Case& k : cases) {
        pf::RunSettings s;
        s.headless = true;
        s.memoryPrefs = true;
        s.assetsDir = dir.path();
        s.extra = k.extra;
        pf::Driver d(s);
        std::string error;
        EXPECT_EQ(d.Start(error), k.ok) << k.extra[0].first << " " << k.extra[0].second << ": " << error;
    }

    // Applied for one run, and the next run starts from the defaults.
    const auto run = [&](std::vector<std::pair<std::string, std::string>> extra) {
        pf::RunSettings s;
        s.headless = true;
        s.memoryPrefs = true;
        s.assetsDir = dir.path();
        s.extra = std::move(extra);
        auto d = std::make_unique<pf::Driver>(s);
        std::string error;
        EXPECT_TRUE(d->Start(error)) << error;
        return d;
    };
    {
        // Each --remote adds one key. The value is read with its quotes, so "Group C" arrives as
        // text without them.
        auto d = run({{"--video", "closed"}, {"--video-delay", "2"}, {"--android", ""}, {"--network", "off"},
                      {"--remote", "abTest=\"Group C\""}, {"--remote", "reduceCurrencyOutput=0.25"}});
        pf::SdkModule* m = pf::PublisherSdk::live();
        EXPECT_EQ(m->settings.video, pf::VideoOutcome::Closed);
        EXPECT_EQ(m->settings.videoDelay, 2.0f);
        EXPECT_TRUE(pf::IsAndroid());
        EXPECT_FALSE(pf::Network::reachable());
        Remote r = pf::PublisherSdk::GetRemoteRecord<Remote>();
        EXPECT_EQ(r.abTest, "Group C");
        EXPECT_EQ(r.reduceCurrencyOutput, 0.25f);
        // This key was not given, so the default from Remote stands.
        EXPECT_EQ(r.newUserShowAdLevel, 5);
    }
    {
        auto d = run({});
        pf::SdkModule* m = pf::PublisherSdk::live();
        EXPECT_EQ(m->settings.video, pf::VideoOutcome::Watched);
        EXPECT_EQ(m->settings.initDelay, 1.0f);
        EXPECT_TRUE(m->settings.remote.empty());
        EXPECT_FALSE(pf::IsAndroid());
        EXPECT_TRUE(pf::Network::reachable());
    }
}

TEST(SdkOptions, AScriptChangesLaterVideosAndTheNetworkMidRun) {
    testing_support::TempDir dir;
    dir.Write("build.json", R"({"scenes": ["Bare"]})");
    dir.Write("Scenes/Bare.json", R"({"objects": []})");
    const auto settings = [&](const std::string& script) {
        pf::RunSettings s;
        s.headless = true;
        s.memoryPrefs = true;
        s.assetsDir = dir.path();
        s.scriptText = script;
        return s;
    };
    // Each script has a missing or wrong argument. It must be turned down by Start with status 2,
    // before a frame is run.
    for (const char* bad : {"video\n", "video maybe\n", "video closed soon\n", "network\n", "network up\n"}) {
        pf::Driver d(settings(bad));
        std::string error;
        EXPECT_FALSE(d.Start(error)) << bad;
        EXPECT_EQ(d.startStatus(), 2) << bad;
    }

    pf::Driver d(settings("at 1 video closed 0.2\nat 2 network off\nat 3 network on\n"));
    std::string error;
    ASSERT_TRUE(d.Start(error)) << error;
    // Runs frames up to time t. The small tolerance avoids an extra frame when summed frame times
    // land just under t, and the loop also ends if Frame returns false.
    const auto runTo = [&](float t) {
        while (d.engine().time() < t - 1e-4f && d.Frame()) {
        }
    };
    Outcomes playing, after;
    runTo(0.5f);
    // Started at 0.5, it ends at about 1.5. The script changes the setting at 1, so the checks at
    // 1.2 and 1.6 lie on either side of that end.
    Show(playing);  // the default: watched, after a second
    runTo(1.2f);
    EXPECT_EQ(playing.total(), 0);  // the change does not touch a video already playing
    runTo(1.6f);
    EXPECT_EQ(playing.watched, 1);
    // Started at about 1.6 with the new delay of 0.2, it ends at about 1.8 as closed, before the
    // check at 1.9.
    Show(after);
    runTo(1.9f);
    EXPECT_EQ(after.closed, 1);
    EXPECT_TRUE(pf::Network::reachable());
    runTo(2.5f);
    EXPECT_FALSE(pf::Network::reachable());
    runTo(3.5f);
    EXPECT_TRUE(pf::Network::reachable());
}
