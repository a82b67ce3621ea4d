/*
 * Runs tweens on a real engine that is stepped by hand, so that time moves only when a test says
 * so. The fixture loads an empty scene and makes one object; a test starts tweens on its transform
 * or on a plain value, steps some frames, then compares positions, values and completion counts.
 * Completion callbacks count into locals of the test, which shows a callback that fires twice as
 * well as one that never fires. The ease curves are checked apart from this, by calling EaseValue
 * with no engine.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "tests/support/temp_dir.h"

using namespace pf;

namespace {

TEST(Ease, ValuesAtFixedPoints) {
    struct Row {
        Ease ease;
        float at[4];  // t = 0, 0.25, 0.5, 1
    };
    // With t = 0.25, InOutQuad gives 2 * 0.0625 = 0.125 and OutQuad gives 1 - 0.75 * 0.75 =
    // 0.4375. OutBack passes 1 before it settles, hence 1.0876975 at the half.
    const Row rows[] = {
        {Ease::Linear, {0.0f, 0.25f, 0.5f, 1.0f}},
        {Ease::OutCirc, {0.0f, 0.6614378f, 0.8660254f, 1.0f}},
        {Ease::InOutQuad, {0.0f, 0.125f, 0.5f, 1.0f}},
        {Ease::OutBack, {0.0f, 0.8174097f, 1.0876975f, 1.0f}},
        {Ease::OutQuad, {0.0f, 0.4375f, 0.75f, 1.0f}},
    };
    const float ts[4] = {0.0f, 0.25f, 0.5f, 1.0f};
    for (const Row& r : rows)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(EaseValue(r.ease, ts[i]), r.at[i], 1e-6f) << "ease " << int(r.ease) << " at " << ts[i];
    // Every ease starts at 0 and ends at 1.
    for (int e = 0; e <= int(Ease::InOutBounce); ++e) {
        // The ends are compared exactly, with no tolerance, because a tween must land on its end
        // value and not merely near it.
        EXPECT_EQ(EaseValue(Ease(e), 0.0f), 0.0f) << e;
        EXPECT_EQ(EaseValue(Ease(e), 1.0f), 1.0f) << e;
        EXPECT_TRUE(std::isfinite(EaseValue(Ease(e), 0.3f))) << e;
    }
}

class TweenTest : public ::testing::Test {
protected:
    // The scene file has to be on disk before the load, and the object is created after it, in the
    // loaded scene.
    void SetUp() override {
        dir.Write("Scenes/Empty.json", R"({"objects": []})");
        EngineOptions o;
        o.assetsDir = dir.path();
        engine = std::make_unique<Engine>(o);
        ASSERT_TRUE(engine->LoadSceneNow("Empty"));
        go = GameObject::Create("Coin");
        t = go->transform();
    }
    // Steps of 1/8 s keep the sums exact.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Step(0.125f);
    }
    testing_support::TempDir dir;
    std::unique_ptr<Engine> engine;
    GameObject* go = nullptr;
    Transform* t = nullptr;
};

TEST_F(TweenTest, MoveReachesItsEndExactlyAndCompletesOnce) {
    int completions = 0;
    t->SetPosition({0.1f, 0, 0});
    Tween tw = Tween::Move(t, {0.3f, 0, 1}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    // Four steps are 0.5 s, half of the way from 0.1 to 0.3, so x is 0.2.
    Step(4);
    EXPECT_NEAR(t->position().x, 0.2f, 1e-6f);
    EXPECT_TRUE(tw.active());
    Step(4);
    EXPECT_EQ(t->position(), Vector3(0.3f, 0, 1));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tw.active());
    // Neither more frames nor Kill(true) on a finished tween may complete it a second time.
    Step(4);
    tw.Kill(true);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, LoopsRestartOrPingPong) {
    int completions = 0;
    Tween::Scale(t, 0.0f, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completions; });
    std::vector<float> restart;
    Tween::Value(0.0f, 1.0f, 0.5f, [&](float v) { restart.push_back(v); }).SetEase(Ease::Linear).SetLoops(2);
    std::vector<float> yoyo;
    for (int i = 0; i < 8; ++i) {
        Step();
        yoyo.push_back(t->localScale().x);
    }
    EXPECT_EQ(yoyo, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    // At the fourth step the first loop is over and the value already reads 0, the start of the
    // second; only the last loop stays at 1.
    EXPECT_EQ(restart, (std::vector<float>{0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(completions, 1);

    // For ever: never completes.
    Tween forever = Tween::Scale(t, 0.9f, 0.25f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });
    Step(100);
    EXPECT_TRUE(forever.active());
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ZeroDurationAppliesTheEndAtOnceEvenOnAStoppedClock) {
    int completions = 0;
    Tween::Move(t, {1, 2, 3}, 0.0f).OnComplete([&] { ++completions; });
    Time::SetTimeScale(0.0f);
    float value = -1.0f;
    Tween::Value(0.0f, 5.0f, 0.0f, [&](float v) { value = v; });
    Step();
    EXPECT_EQ(t->position(), Vector3(1, 2, 3));
    EXPECT_EQ(value, 5.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DeadTargetEndsSilently) {
    int completions = 0;
    Tween move = Tween::Move(t, {10, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    GameObject* owner = GameObject::Create("Owner");
    int updates = 0;
    Tween value = Tween::Value(0.0f, 1.0f, 1.0f, [&](float) { ++updates; })
                      .SetTarget(owner)
                      .OnComplete([&] { ++completions; });
    Step(2);
    Destroy(go);
    Destroy(owner);
    Step();  // the destroys land at the end of this frame
    // Counted after the frame of the destroys, since the callback may still run during that frame.
    const int updatesBefore = updates;
    Step(20);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_FALSE(move.active());
    EXPECT_FALSE(value.active());
}

TEST_F(TweenTest, RealTimeTweenRunsWhileTheTimeScaleIsZero) {
    Time::SetTimeScale(0.0f);
    float real = -1.0f, scaled = -1.0f;
    Tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUpdate(true);
    Tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    Step(4);
    EXPECT_FLOAT_EQ(real, 0.5f);
    // The scaled tween does run its callback, with no progress: the value is 0, no longer the
    // initial -1.
    EXPECT_FLOAT_EQ(scaled, 0.0f);
}

TEST_F(TweenTest, DelayTakesTheStartWhenTheTweenStarts) {
    Tween::Move(t, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f);
    Step();
    t->SetPosition({-1, 0, 0});  // moved during the delay
    Step();
    EXPECT_EQ(t->position(), Vector3(-1, 0, 0));
    // The delay used up two steps. Four more are half of the second from -1 to 1, which gives 0; a
    // start taken at creation would give 0.5.
    Step(4);
    EXPECT_FLOAT_EQ(t->position().x, 0.0f);
}

TEST_F(TweenTest, KillByTargetStopsOrCompletesEveryTweenOnIt) {
    int completions = 0;
    Tween::Move(t, {8, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Tween::Scale(t, 2.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Step(2);
    EXPECT_TRUE(Tween::IsTweening(t));
    // Both tweens were made on the transform, yet killing by its game object finds them.
    EXPECT_EQ(Tween::KillTarget(go, true), 2);
    EXPECT_EQ(t->position(), Vector3(8, 0, 0));
    EXPECT_EQ(t->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(Tween::IsTweening(t));

    Tween::Move(t, {0, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Step(4);
    EXPECT_EQ(Tween::KillTarget(t), 1);
    Step(8);
    // Without completion the position stays where the kill found it, halfway from 8 to 0.
    EXPECT_FLOAT_EQ(t->position().x, 4.0f);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, RotateGoesTheShortWayRound) {
    t->SetEulerAngles({0, 350, 0});
    Tween::Rotate(t, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    Step(4);
    const float yaw = t->eulerAngles().y;
    // Halfway from 350 to 10 the yaw may read as just above 0 or just below 360; the minimum
    // accepts both. The long way round would read 180.
    EXPECT_NEAR(std::min(yaw, 360.0f - yaw), 0.0f, 1e-3f);
    Step(4);
    EXPECT_NEAR(t->eulerAngles().y, 10.0f, 1e-3f);
}

TEST_F(TweenTest, ATweenMadeInACompletionRunsFromTheNextFrame) {
    // The coin's hop then flight: 0.25 s then 0.5 s makes 0.75 s in all.
    int arrived = 0;
    Tween::Move(t, {1, 0, 0}, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
        Tween::Move(t, {1, 1, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++arrived; });
    });
    // The hop ends at step 2, so steps 3 to 5 give the flight 0.375 s of its 0.5 s: y is 0.75.
    Step(5);
    EXPECT_EQ(arrived, 0);
    EXPECT_FLOAT_EQ(t->position().y, 0.75f);
    Step();
    EXPECT_EQ(arrived, 1);
}

}  // namespace
