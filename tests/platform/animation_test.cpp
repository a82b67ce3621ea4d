/*
 * Checks that animators, clip players and particle effects advance with the engine's steps and
 * report their state. The fixture writes a small scene to a temporary directory and loads it in a
 * fresh engine; the tests then drive components through Step() and read back times and flags.
 * Expected values are the step count times 1/8 s, divided by the state's length where a normalized
 * time is read.
 */
#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "tests/support/temp_dir.h"

using namespace pf;

namespace {

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("build.json", R"({"scenes": ["Anim"]})");
        // Walk borrows the Idle clip, so three states share two clips. Panel and Sparks are told
        // not to start by themselves, which leaves their first start to the tests.
        dir.Write("Scenes/Anim.json", R"({"objects": [
            {"name": "Gunner", "components": [{"type": "Animator", "defaultState": "Idle", "states": [
                {"name": "Shoot", "length": 0.5},
                {"name": "Idle", "length": 2, "loop": true},
                {"name": "Walk", "clip": "Idle", "length": 1, "loop": true}]}]},
            {"name": "Panel", "components": [{"type": "Animation", "clip": "hit", "playAutomatically": false,
                "clips": [{"name": "hit", "length": 0.5}, {"name": "huadong", "length": 2, "wrapMode": "Loop"}]}]},
            {"name": "Blast", "components": [{"type": "ParticleSystem", "duration": 1, "loop": false}],
             "children": [{"name": "Sparks", "components": [{"type": "ParticleSystem", "playOnAwake": false}]}]}
        ]})");
        EngineOptions o;
        o.assetsDir = dir.path();
        engine = std::make_unique<Engine>(o);
        ASSERT_TRUE(engine->LoadSceneNow("Anim"));
        animator = engine->scene()->FindObject("Gunner")->GetComponent<Animator>();
        ASSERT_NE(animator, nullptr);
    }
    // Steps of 1/8 s keep the sums exact.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Step(0.125f);
    }
    // Declared before the engine and so destroyed after it: the files stay in place for as long as
    // the engine exists.
    testing_support::TempDir dir;
    std::unique_ptr<Engine> engine;
    Animator* animator = nullptr;
};

// Idle is listed second but named as the default, so list order does not decide the start. Walk
// adds no clip name because its clip is Idle again.
TEST_F(AnimationTest, AnimatorStartsInItsDefaultStateAndListsClipsOnce) {
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Idle"));
    EXPECT_FLOAT_EQ(info.length, 2.0f);
    EXPECT_EQ(animator->clipNames(), (std::vector<std::string>{"Shoot", "Idle"}));
}

TEST_F(AnimationTest, PlaySwitchesAtOnceAndANonLoopingStateStopsAtOne) {
    // Some time in Idle first, so that the zero read after Play shows a fresh start and not an
    // animator that never moved.
    Step(2);
    animator->Play("Shoot");
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Shoot"));
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.0f);

    // Shoot is 0.5 s long: two steps give 0.25 / 0.5 = 0.5, two more reach 1, and the ten after
    // that must leave it there.
    Step(2);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
    Step(2);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.0f);
    Step(10);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.0f);

    // A looping state counts its rounds past 1; the time scale slows it.
    animator->Play("Walk");
    // Walk's own length of 1 s counts, not the 2 s of the Idle state: 12 * 0.125 = 1.5 rounds.
    Step(12);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.5f);
    Time::SetTimeScale(0.0f);
    Step(4);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.5f);
}

TEST_F(AnimationTest, UnknownStateIsLoggedAndNothingSwitches) {
    animator->Play("Shoot");
    Step(2);
    LogCapture log;
    animator->Play("Jump");
    animator->CrossFade("Jump", 0.2f);
    // Each refused request logs its own line, hence two. Shoot keeps the 0.25 s it had run, and
    // the refused fade leaves no transition open.
    EXPECT_EQ(log.count("no state \"Jump\""), 2);
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Shoot"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
    EXPECT_FALSE(animator->IsInTransition());
}

TEST_F(AnimationTest, DisabledAnimatorSwitchesAndReportsButStandsStill) {
    animator->SetEnabled(false);
    animator->Play("Shoot");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().length, 0.5f);
    // These steps would take an enabled animator to 0.75. The one step after enabling adds only
    // 0.125 / 0.5 = 0.25, so disabled time is not made up.
    Step(3);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.0f);
    animator->SetEnabled(true);
    Step(1);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);
}

TEST_F(AnimationTest, CrossFadeSwitchesAndReportsTheFadeUntilItEnds) {
    // The last argument is the normalized start, so Walk is current at 0.5 before any step. The
    // two steps below add up to 0.25 s, by which time the fade has ended.
    animator->CrossFade("Walk", 0.25f, 0, 0.5f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Walk"));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
    EXPECT_TRUE(animator->IsInTransition());
    Step(2);
    EXPECT_FALSE(animator->IsInTransition());
}

TEST_F(AnimationTest, ParametersKeepTheirValues) {
    animator->SetBool("Isshoot", true);
    animator->SetFloat("Speed", 2.5f);
    animator->SetInteger("Combo", 3);
    animator->SetTrigger("Hit");
    EXPECT_TRUE(animator->GetBool("Isshoot"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2.5f);
    EXPECT_EQ(animator->GetInteger("Combo"), 3);
    // A trigger reads back through GetBool, as does a name that was never set, which gives false.
    EXPECT_TRUE(animator->GetBool("Hit"));
    animator->ResetTrigger("Hit");
    EXPECT_FALSE(animator->GetBool("Hit"));
    EXPECT_FALSE(animator->GetBool("Unknown"));
}

TEST_F(AnimationTest, ClipPlayerPlaysOnceAndSamplesByHand) {
    auto* anim = engine->scene()->FindObject("Panel")->GetComponent<Animation>();
    EXPECT_FALSE(anim->isPlaying());
    ASSERT_TRUE(anim->Play("hit"));
    EXPECT_FLOAT_EQ(anim->state("hit")->length, 0.5f);
    Step(2);
    EXPECT_TRUE(anim->IsPlaying("hit"));
    // Playing a clip that plays does not rewind it.
    anim->Play("hit");
    EXPECT_FLOAT_EQ(anim->state("hit")->time, 0.25f);
    // Two more steps reach the clip's 0.5 s. A clip that plays once then stops and its time
    // returns to 0.
    Step(2);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(anim->state("hit")->time, 0.0f);

    // Set by hand on real time while the game is paused: a looping clip wraps.
    Time::SetTimeScale(0.0f);
    AnimationState* roll = anim->state("huadong");
    EXPECT_EQ(roll->wrapMode, WrapMode::Loop);
    // Sample() works on the time set here, without Play or a step: 2.5 s in a 2 s loop leaves 0.5.
    roll->time = 2.5f;
    anim->Sample();
    EXPECT_FLOAT_EQ(roll->sampledTime, 0.5f);

    LogCapture log;
    EXPECT_FALSE(anim->Play("bloodtween"));
    EXPECT_TRUE(log.contains("no clip \"bloodtween\""));
    EXPECT_EQ(anim->state("bloodtween"), nullptr);
}

TEST_F(AnimationTest, EffectPlaysWithItsChildrenAndEnds) {
    GameObject* blast = engine->scene()->FindObject("Blast");
    auto* root = blast->GetComponent<ParticleSystem>();
    auto* sparks = blast->transform()->Find("Sparks")->gameObject()->GetComponent<ParticleSystem>();
    EXPECT_TRUE(root->isPlaying());
    EXPECT_FALSE(sparks->isPlaying());
    Step(8);
    EXPECT_FALSE(root->isPlaying());
    // Play and Stop on the root carry down to its children, so Sparks runs here although its
    // playOnAwake is false.
    root->Play();
    EXPECT_TRUE(sparks->isPlaying());
    EmitParams at;
    at.position = Vector3(1, 2, 3);
    sparks->Emit(at, 1);
    sparks->Emit(2);
    EXPECT_EQ(sparks->emittedCount(), 3);
    root->Stop();
    EXPECT_FALSE(sparks->isPlaying());
}

TEST_F(AnimationTest, AnEffectTemplatePlaysWhereItIsMadeStopsAndIsDestroyed) {
    dir.Write("Prefabs/Effect/Smoke.json", R"({"name": "Smoke",
        "components": [{"type": "ParticleSystem", "duration": 0.5, "loop": false}],
        "children": [{"name": "Puff", "components": [{"type": "ParticleSystem", "duration": 2}]}]})");
    const Template* smoke = Resources::LoadTemplate("Prefabs/Effect/Smoke");
    ASSERT_NE(smoke, nullptr);
    // Handles rather than raw pointers, since the checks at the end ask about objects that are
    // already destroyed.
    std::vector<Handle<GameObject>> made;
    for (int i = 0; i < 2; ++i) {
        GameObject* fx = Instantiate(smoke, Vector3(static_cast<float>(i), 0, 0), Quaternion::identity());
        ASSERT_NE(fx, nullptr);
        EXPECT_TRUE(fx->GetComponent<ParticleSystem>()->isPlaying());
        EXPECT_TRUE(fx->transform()->Find("Puff")->gameObject()->GetComponent<ParticleSystem>()->isPlaying());
        made.emplace_back(fx);
    }
    // A quarter second is within both durations, so the first Puff stops because of its root. The
    // second copy plays on: instances do not share their playing state.
    Step(2);
    GameObject* first = made[0].get();
    first->GetComponent<ParticleSystem>()->Stop();
    EXPECT_FALSE(first->transform()->Find("Puff")->gameObject()->GetComponent<ParticleSystem>()->isPlaying());
    EXPECT_TRUE(made[1]->transform()->Find("Puff")->gameObject()->GetComponent<ParticleSystem>()->isPlaying());
    // One step later, at 0.125 s, only the object destroyed without a delay is gone. Four more
    // steps make 0.625 s, past the 0.5 s delay of the first.
    Destroy(first, 0.5f);
    Destroy(made[1].get());
    Step(1);
    EXPECT_FALSE(made[1].alive());
    EXPECT_TRUE(made[0].alive());
    Step(4);  // the timed destroy, and systems ticking on around the gone ones
    EXPECT_FALSE(made[0].alive());
}

}  // namespace
