// Sounds, vibration and animation callbacks on a small scene with the recording audio backend.
#include <gtest/gtest.h>

#include <memory>

#include "core/animation_call_back.h"
#include "core/animator_manager.h"
#include "core/audio_manager.h"
#include "core/constant.h"
#include "core/start_scene.h"
#include "platform/android/android.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/driver/options.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "tests/support/temp_dir.h"

// Each test gets a small scene written to a temporary directory and an engine whose real clock is
// the fixture's own number. Step moves that clock and the game time together, while a test may
// also set the clock alone to place calls at exact milliseconds.
class AudioAnimation : public testing::Test {
protected:
    void SetUp() override {
        // Options and run state are shared by the whole process, so they are reset first, or one
        // test would inherit what another left.
        pf::DriverOptions::ResetAll();
        StartScene::ResetRun();
        dir.Write("build.json", R"({"scenes": ["Play", "Other"]})");
        // The recording backend notes what is played, so the files have to exist but need not hold
        // real audio.
        dir.Write("Sound/bgm.wav", "not really a sound");
        dir.Write("Sound/button.wav", "not really a sound");
        dir.Write("Scenes/Play.json", R"({"objects": [
            {"name": "Audio", "components": [
                {"type": "AudioSource", "clip": "Sound/bgm", "loop": true},
                {"type": "AudioManager"}]},
            {"name": "Anim", "components": [
                {"type": "Animator", "states": [{"name": "idle", "length": 1, "loop": true},
                                                {"name": "shoot", "length": 1}, {"name": "die", "clip": "death"}]},
                {"type": "AnimationCallBack"}]},
            {"name": "Mgr", "components": [{"type": "AnimatorManager", "animator_": "Anim"}]}
        ]})");
        dir.Write("Scenes/Other.json", R"({"objects": []})");
    }
    void Launch(int music = 1) {
        auto prefs = std::make_shared<pf::PrefStore>();
        // Stored before the engine is made, because the scene looks at the setting when it starts.
        prefs->SetInt("Music", music);
        pf::EngineOptions o;
        o.assetsDir = dir.path();
        o.prefs = prefs;
        o.realClock = [this] { return clock; };
        engine = std::make_unique<pf::Engine>(o);
        ASSERT_TRUE(engine->LoadSceneNow("Play"));
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // An eighth of a second is exact in binary, so four steps are exactly 0.5 and frame
            // counts can be checked without tolerance.
            clock += 0.125;
            engine->Step(0.125f);
        }
    }
    std::vector<std::string> Sounds() const {
        std::vector<std::string> out;
        // Gives entries such as "play:bgm", in the order in which they happened.
        for (const auto& r : pf::AudioModule::current()->headless()->records()) out.push_back(r.action + ":" + r.clip);
        return out;
    }
    pf::Animator* anim() { return engine->scene()->FindObject("Anim")->GetComponent<pf::Animator>(); }
    // Declared before the engine and so destroyed after it: the asset files outlast the engine
    // that reads them.
    testing_support::TempDir dir;
    std::unique_ptr<pf::Engine> engine;
    double clock = 0;
};

TEST_F(AudioAnimation, VibrationsCloserThan101msAreDropped) {
    Launch();
    AudioManager* audio = AudioManager::instance();
    ASSERT_NE(audio, nullptr);
    const double t0 = clock;
    audio->Vibrate(40);
    clock = t0 + 0.100;
    audio->Vibrate(41);  // 100 ms: dropped
    clock = t0 + 0.101;
    audio->Vibrate(42);  // 101 ms after the last one that vibrated
    clock = t0 + 0.202;
    // Again 101 ms after the last accepted one, 202 - 101. The dropped call at 100 ms did not
    // restart the wait, or the one at 101 would have been dropped too.
    audio->Vibrate(43);
    EXPECT_EQ(pf::AndroidStandIn::vibrations(), (std::vector<int>{40, 42, 43}));
}

TEST_F(AudioAnimation, VibrationOffNeitherVibratesNorMovesTheRateLimit) {
    Launch();
    AudioManager* audio = AudioManager::instance();
    const double t0 = clock;
    audio->Vibrate(10);
    Constant::Instance().isOpenVibrate = false;
    clock = t0 + 0.101;
    audio->Vibrate(20);
    Constant::Instance().isOpenVibrate = true;
    clock = t0 + 0.150;
    // 150 ms after the first vibration. Had the silenced call at 101 ms counted, only 49 ms would
    // have passed and this one would be dropped.
    audio->Vibrate(30);
    EXPECT_EQ(pf::AndroidStandIn::vibrations(), (std::vector<int>{10, 30}));
}

TEST_F(AudioAnimation, WithoutTheAndroidClassNothingVibrates) {
    // Done before Launch, so the classes are already absent when the scene starts.
    pf::AndroidStandIn::SetClassesAvailable(false);
    Launch();
    AudioManager::instance()->Vibrate(40);
    AudioManager::instance()->VibrateShort();
    EXPECT_TRUE(pf::AndroidStandIn::calls().empty());
}

TEST_F(AudioAnimation, MusicOffAtTheStartStopsTheMusicAndPlayBgmStartsItAgain) {
    Launch(0);
    // The scene's source starts by itself even with music off and is stopped afterwards, so both
    // records appear, in this order.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"play:bgm", "stop:bgm"}));
    AudioManager::instance()->PlayBgm();
    EXPECT_EQ(Sounds().back(), "play:bgm");
}

TEST_F(AudioAnimation, MusicOnLeavesTheSceneMusicPlaying) {
    Launch(1);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"play:bgm"}));
}

TEST_F(AudioAnimation, OneShotsPlayOverTheMusicOnlyWithSoundOnAndAnExistingClip) {
    Launch();
    AudioManager* audio = AudioManager::instance();
    audio->AudioPlayByRes("button");
    audio->AudioPlayByRes("Missing");
    audio->AudioPlay(nullptr);
    Constant::Instance().IsOpenSound = false;
    audio->AudioPlayByRes("button");
    // The clip is a valid one, so the sound switch alone keeps it silent.
    audio->AudioPlay(pf::AudioClip::Load("Sound/button"));
    // Five requests leave one record: the missing clip, the null clip and the two with sound off
    // add nothing, and the music is not stopped.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"play:bgm", "oneshot:button"}));
}

TEST_F(AudioAnimation, PlayAnimationCallsBackAfterTheNewStatesLengthTimesTheFactor) {
    Launch();
    AnimatorManager* mgr = AnimatorManager::Instance();
    ASSERT_NE(mgr, nullptr);
    int done = 0, never = 0;
    mgr->PlayAnimation(anim(), "shoot", [&] { ++done; }, 0.5f);
    // With no animator there is nothing to wait for, and the callback must not run, neither at
    // once nor later.
    mgr->PlayAnimation(nullptr, "shoot", [&] { ++never; });
    EXPECT_TRUE(anim()->GetCurrentAnimatorStateInfo().IsName("shoot"));
    Step(3);
    EXPECT_EQ(done, 0);
    Step(1);  // 0.5 s: half of the 1 s state
    EXPECT_EQ(done, 1);
    // Another 1.25 s, past the full length of the state, to show that the callback does not come a
    // second time.
    Step(10);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(never, 0);
    // The list holds clip names: "die" names its clip "death", while the two states without a clip
    // appear under their own names.
    EXPECT_EQ(AnimatorManager::GetAnimatonClipArray(anim()), (std::vector<std::string>{"idle", "shoot", "death"}));
    EXPECT_TRUE(AnimatorManager::GetAnimatonClipArray(nullptr).empty());
}

TEST_F(AudioAnimation, APendingAnimationCallbackDiesWithTheScene) {
    Launch();
    int done = 0;
    AnimatorManager::Instance()->PlayAnimation(anim(), "shoot", [&] { ++done; });
    ASSERT_TRUE(engine->LoadSceneNow("Other"));
    // 2.5 s, well past the 1 s after which the callback would have come had the scene stayed.
    Step(20);
    EXPECT_EQ(done, 0);
    // The new scene has no managers, so the instances must be null and not point at the destroyed
    // ones.
    EXPECT_EQ(AnimatorManager::Instance(), nullptr);
    EXPECT_EQ(AudioManager::instance(), nullptr);
}

TEST_F(AudioAnimation, AnimationCallBackRepeatsTheFirstPointUntilTheSecondRunsOnce) {
    Launch();
    auto* cb = engine->scene()->FindObject("Anim")->GetComponent<AnimationCallBack>();
    pf::LogCapture log;
    int first = 0, second = 0, firstAfterSecond = 0;
    // The first callback also notes whether the second has already run, which checks their order
    // and not just their counts.
    cb->SetAniCallBack([&] { ++first; if (second) ++firstAfterSecond; }, [&] { ++second; });
    anim()->Play("shoot");
    // 1.5 s, so the 1 s state passes its end with frames to spare, in which a repeated second
    // callback would show.
    Step(12);
    EXPECT_EQ(second, 1);
    EXPECT_GE(first, 3);  // every frame from 0.5 to 1 of the state
    EXPECT_EQ(firstAfterSecond, 0);
    // One log line for each call, so the log must agree with the counter.
    EXPECT_EQ(log.count("_animator ====== Progess=========="), first);
    EXPECT_EQ(log.count("_animator ====== Complete=========="), 1);
}
