// Delayed actions, value tweens and scene singletons, in-process on a bare scene.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/single_base.h"
#include "core/static_utils.h"
#include "core/tween_value.h"
#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/time.h"
#include "tests/support/temp_dir.h"

namespace {

// An empty component, there so that delays and tweens have an owner to be tied to.
class Holder : public pf::Component {};

// The hooks count their calls: awakes belongs to one instance, while destroys is shared so that it
// can still be read after the instance that raised it is gone.
class Solo : public SingleBase<Solo> {
public:
    int awakes = 0;
    // Static state outlives a test, so a test that checks this count sets it to zero first.
    static inline int destroys = 0;

protected:
    void MyAwake() override { ++awakes; }
    void MyDestroy() override { ++destroys; }
};

}  // namespace

PF_COMPONENT(Holder) {}
PF_COMPONENT(Solo) {}

class Services : public testing::Test {
protected:
    // The owner is created after the scene is loaded, because a scene load drops the objects that
    // were there before it.
    void SetUp() override {
        dir.Write("build.json", R"({"scenes": ["Bare"]})");
        dir.Write("Scenes/Bare.json", R"({"objects": []})");
        pf::EngineOptions o;
        o.assetsDir = dir.path();
        engine = std::make_unique<pf::Engine>(o);
        ASSERT_TRUE(engine->LoadSceneNow("Bare"));
        owner = pf::GameObject::Create("Owner")->AddComponent<Holder>();
    }
    // dt is unscaled: ten default steps are one second of real time, and one second of game time
    // only at time scale 1.
    void Step(int frames = 1, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) engine->Step(dt);
    }
    // Declared before the engine, so it is destroyed after it and the assets folder outlasts its
    // reader.
    testing_support::TempDir dir;
    std::unique_ptr<pf::Engine> engine;
    Holder* owner = nullptr;
};

TEST_F(Services, ZeroDelayWaitsAFrameInGameTimeAndRunsAtOnceInRealTime) {
    int scaled = 0, real = 0;
    StaticUtils::DelayToDo(owner, 0, [&] { ++scaled; });
    StaticUtils::DelayToDo(owner, 0, [&] { ++real; }, true);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    Step();
    EXPECT_EQ(scaled, 1);
    // Further frames show that a finished action is not repeated.
    Step(3);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(real, 1);
}

TEST_F(Services, ScaledDelaysStallAtTimeScaleZeroWhileRealTimeAndStopTweensRun) {
    int scaled = 0, real = 0;
    std::vector<float> progress;
    StaticUtils::DelayToDo(owner, 0.25f, [&] { ++scaled; });
    StaticUtils::DelayToDo(owner, 0.25f, [&] { ++real; }, true);
    TweenValue::StopTween(owner->gameObject(), 0.4f, [&](float v) { progress.push_back(v); });
    pf::Time::SetTimeScale(0);
    // Ten steps pass 1 s of real time, beyond both 0.25 s and 0.4 s, but no game time, so the
    // scaled delay has not moved.
    Step(10);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(owner->GetComponent<TweenValue>(), nullptr);
    pf::Time::SetTimeScale(1);
    // 0.3 s of game time now covers the whole 0.25 s wait.
    Step(3);
    EXPECT_EQ(scaled, 1);
}

TEST_F(Services, DelaysDieWithTheirOwnerButNotWithADisabledComponent) {
    // Each action adds its own power of ten, so the sum tells which ones ran: 100 means the third
    // alone.
    int ran = 0;
    auto* child = pf::GameObject::Create("Child", owner->transform())->AddComponent<Holder>();
    StaticUtils::DelayToDo(child, 0.2f, [&] { ran += 1; });
    // Switching the parent off ends the child's delay for good; switching it on again in the same
    // frame does not bring it back.
    owner->gameObject()->SetActive(false);  // through the parent
    owner->gameObject()->SetActive(true);
    auto* other = pf::GameObject::Create("Other")->AddComponent<Holder>();
    StaticUtils::DelayToDo(other, 0.2f, [&] { ran += 10; });
    pf::Destroy(other->gameObject());
    auto* third = pf::GameObject::Create("Third")->AddComponent<Holder>();
    StaticUtils::DelayToDo(third, 0.2f, [&] { ran += 100; });
    third->SetEnabled(false);
    pf::TaskHandle stopped = StaticUtils::DelayToDo(owner, 0.2f, [&] { ran += 1000; });
    stopped.Stop();
    // Stopping a handle twice is allowed and changes nothing.
    stopped.Stop();
    Step(5);
    EXPECT_EQ(ran, 100);
    owner->gameObject()->SetActive(false);
    // On an inactive owner even a zero real-time delay, which would otherwise run inside the call,
    // is refused, and the handle comes back not running.
    EXPECT_FALSE(StaticUtils::DelayToDo(owner, 0, [&] { ran += 1; }, true).running());
    EXPECT_EQ(ran, 100);
}

TEST_F(Services, TweenWaitsItsDelayThenRisesToOneAndRemovesItself) {
    std::vector<std::pair<float, float>> calls;  // (game time, progress)
    TweenValue::Tween(owner->gameObject(), 0.5f, [&](float v) { calls.emplace_back(pf::Time::time(), v); }, 1);
    Step(10);  // one second
    EXPECT_TRUE(calls.empty());
    EXPECT_NE(owner->GetComponent<TweenValue>(), nullptr);
    Step(10);
    // A 0.5 s tween at 0.1 s a step gives about five calls; asking for four leaves room for
    // rounding.
    ASSERT_GE(calls.size(), 4u);
    for (size_t i = 1; i < calls.size(); ++i) EXPECT_GE(calls[i].second, calls[i - 1].second);
    EXPECT_LT(calls.front().second, 0.5f);
    EXPECT_GT(calls.front().first, 1.0f);
    EXPECT_EQ(calls.back().second, 1.0f);
    EXPECT_EQ(owner->GetComponent<TweenValue>(), nullptr);
}

TEST_F(Services, ZeroDurationTweenPassesOneEvenOnAFrameWithoutTime) {
    std::vector<float> calls;
    TweenValue::Tween(owner->gameObject(), 0, [&](float v) { calls.push_back(v); });
    pf::Time::SetTimeScale(0);
    // At scale 0 this frame adds no game time, yet a tween without a duration must still deliver
    // its final 1 once.
    Step();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], 1.0f);
    Step();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(owner->GetComponent<TweenValue>(), nullptr);
}

TEST_F(Services, TwoTweensOnOneObjectRunSideBySide) {
    float a = 0, b = 0;
    TweenValue::Tween(owner->gameObject(), 0.2f, [&](float v) { a = v; });
    TweenValue::Tween(owner->gameObject(), 0.4f, [&](float v) { b = v; });
    EXPECT_EQ(owner->gameObject()->GetComponents<TweenValue>().size(), 2u);
    // After 0.3 s the 0.2 s tween is done and removed, while the 0.4 s one stands at about three
    // quarters.
    Step(3);
    EXPECT_EQ(a, 1.0f);
    EXPECT_LT(b, 1.0f);
    EXPECT_EQ(owner->gameObject()->GetComponents<TweenValue>().size(), 1u);
}

TEST_F(Services, TheLaterSingletonWinsAndEitherDestructionClearsIt) {
    Solo::destroys = 0;
    auto* first = pf::GameObject::Create("First")->AddComponent<Solo>();
    EXPECT_EQ(Solo::Instance(), first);
    EXPECT_EQ(first->awakes, 1);
    auto* second = pf::GameObject::Create("Second")->AddComponent<Solo>();
    EXPECT_EQ(Solo::Instance(), second);
    pf::Destroy(first->gameObject());
    // The results are read after a frame, so the test does not rely on Destroy taking effect
    // inside the call.
    Step();
    EXPECT_EQ(Solo::Instance(), nullptr);
    EXPECT_EQ(Solo::destroys, 1);
    EXPECT_TRUE(second->alive());
}

TEST_F(Services, ASingletonDoesNotOutliveItsScene) {
    pf::GameObject::Create("Only")->AddComponent<Solo>();
    ASSERT_NE(Solo::Instance(), nullptr);
    ASSERT_TRUE(engine->LoadSceneNow("Bare"));
    EXPECT_EQ(Solo::Instance(), nullptr);
}
