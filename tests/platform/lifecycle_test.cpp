/*
 * Runs an engine on small scenes written to a temporary folder and checks when component
 * callbacks, delayed tasks, destruction and scene changes take effect. Probe components append
 * their label and the callback's name to one shared trace; a test loads a scene, steps frames and
 * then looks at the order of the entries. SetUp empties the trace and builds the engine but loads
 * nothing, so a test can add files before it loads. The Tasks tests start with scene A loaded and
 * use the probe on Kid as the owner of their tasks. Other tests cover handles to dead objects,
 * nested templates and the refusal of bad files.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "tests/support/temp_dir.h"

using namespace pf;

namespace {
// Global because the engine creates the probes from scene files, leaving a test no chance to hand
// them a list of its own. Tests clear it midway to look at later frames only.
std::vector<std::string> g_trace;

// Fields registered below are filled in before Awake runs, which is why the first entry for a
// loaded probe already carries its label.
class Probe : public Component {
public:
    std::string label = "?";
    // Written in a file as the path of an object, such as "Root", or "." for the object that holds
    // the component.
    Handle<GameObject> other;
    // Not registered as a field, so only a test's code can set it.
    bool destroySelfInUpdate = false;
    int priority = 0;
    int executionOrder() const override { return priority; }

protected:
    void Awake() override { g_trace.push_back(label + ".Awake"); }
    void OnEnable() override { g_trace.push_back(label + ".OnEnable"); }
    void Start() override { g_trace.push_back(label + ".Start"); }
    void Update() override {
        g_trace.push_back(label + ".Update");
        // Comes after the trace entry and does not end the object at once: it stays valid until
        // the frame is over, so this call may return normally.
        if (destroySelfInUpdate) Destroy(gameObject());
    }
    void OnDisable() override { g_trace.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_trace.push_back(label + ".OnDestroy"); }
};

class LateProbe : public Probe {
public:
    // Fixed at -10, whatever priority holds, so it runs ahead of a plain Probe at its default of
    // 0.
    int executionOrder() const override { return -10; }
};

// Late and fixed callbacks only, and none at all: the frame loop stops visiting each for what it lacks.
class AfterProbe : public Component {
public:
    std::string label = "?";

protected:
    void LateUpdate() override { g_trace.push_back(label + ".LateUpdate"); }
    void FixedUpdate() override { g_trace.push_back(label + ".FixedUpdate"); }
};
class QuietProbe : public Component {};
}  // namespace

// Makes the type creatable by name from a scene or template file and lists the keys it accepts
// there. A key that is not registered makes the file be refused.
PF_COMPONENT(Probe) {
    r.Field("label", &Probe::label);
    r.Field("other", &Probe::other);
    r.Field("priority", &Probe::priority);
}
PF_COMPONENT(LateProbe) { r.Field("label", &LateProbe::label); }
PF_COMPONENT(AfterProbe) { r.Field("label", &AfterProbe::label); }
PF_COMPONENT(QuietProbe) {}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        g_trace.clear();
        // The position in this list is the scene's build index: A is 0, B is 1.
        dir.Write("build.json", R"({"scenes": ["A", "B"]})");
        // Covers three situations at once: a parent, a child that refers back to its parent, and a
        // child that starts inactive and so must not wake with the others.
        dir.Write("Scenes/A.json", R"({"objects": [
            {"name": "Root", "components": [{"type": "Probe", "label": "root"}],
             "children": [
                {"name": "Kid", "components": [{"type": "Probe", "label": "kid", "other": "Root"}]},
                {"name": "Sleeper", "active": false, "components": [{"type": "Probe", "label": "sleeper"}]}
             ]}
        ]})");
        dir.Write("Scenes/B.json", R"({"objects": [{"name": "New", "components": [{"type": "Probe", "label": "new"}]}]})");
        EngineOptions o;
        o.assetsDir = dir.path();
        engine = std::make_unique<Engine>(o);
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Step(1.0f / 60.0f);
    }
    bool Traced(const std::string& s) const { return std::find(g_trace.begin(), g_trace.end(), s) != g_trace.end(); }
    // Position of the first match, so later frames do not shift it. A missing entry gives -1,
    // which a test can use to show that a callback never ran.
    int Index(const std::string& s) const {
        auto it = std::find(g_trace.begin(), g_trace.end(), s);
        return it == g_trace.end() ? -1 : static_cast<int>(it - g_trace.begin());
    }
    testing_support::TempDir dir;
    std::unique_ptr<Engine> engine;
};

TEST_F(Lifecycle, CreationRunsInFileOrderAndStartWaitsForTheNextFrame) {
    ASSERT_TRUE(engine->LoadSceneNow("A"));
    // Each object gets Awake and OnEnable together before the next one is touched, parent before
    // child. No Start appears until a frame is stepped.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"root.Awake", "root.OnEnable", "kid.Awake", "kid.OnEnable"}));
    auto* kid = engine->scene()->FindObject("Kid")->GetComponent<Probe>();
    EXPECT_EQ(kid->other.get(), engine->scene()->FindObject("Root"));
    Step();
    // Root comes first in the file, yet its Update must wait until Kid too has had its Start: all
    // Starts of a frame precede the first Update.
    EXPECT_LT(Index("kid.Start"), Index("root.Update"));
    EXPECT_FALSE(Traced("sleeper.Awake"));
}

TEST_F(Lifecycle, InactiveObjectAwakesOnFirstActivationThroughAnAncestor) {
    ASSERT_TRUE(engine->LoadSceneNow("A"));
    Step();
    GameObject* root = engine->scene()->FindObject("Root");
    // The second argument makes the search include inactive objects.
    GameObject* sleeper = engine->scene()->FindObject("Sleeper", true);
    root->SetActive(false);
    EXPECT_TRUE(Traced("kid.OnDisable"));
    // Sleeper was never enabled, so switching off its parent has nothing to undo.
    EXPECT_FALSE(Traced("sleeper.OnDisable"));
    g_trace.clear();
    sleeper->SetActive(true);  // parent still inactive: nothing yet
    EXPECT_TRUE(g_trace.empty());
    root->SetActive(true);
    EXPECT_TRUE(Traced("sleeper.Awake"));
    EXPECT_TRUE(Traced("kid.OnEnable"));
    EXPECT_FALSE(Traced("sleeper.Start"));  // never inside the call that enabled it
    Step();
    EXPECT_TRUE(Traced("sleeper.Start"));
}

TEST_F(Lifecycle, DestroyInsideOwnUpdateIsDeferredToTheEndOfTheFrame) {
    ASSERT_TRUE(engine->LoadSceneNow("A"));
    GameObject* kidObj = engine->scene()->FindObject("Kid");
    // The handle can be asked about the object after its death; the raw pointer must not be used
    // once the frame below has run.
    Handle<GameObject> kid = kidObj;
    kidObj->GetComponent<Probe>()->destroySelfInUpdate = true;
    Step();
    EXPECT_FALSE(kid.alive());
    EXPECT_EQ(kid.get(), nullptr);
    EXPECT_LT(Index("kid.Update"), Index("kid.OnDisable"));
    EXPECT_LT(Index("kid.OnDisable"), Index("kid.OnDestroy"));
    EXPECT_EQ(engine->scene()->FindObject("Kid"), nullptr);
    g_trace.clear();
    Step();
    EXPECT_FALSE(Traced("kid.Update"));
}

TEST_F(Lifecycle, SceneChangeDestroysEveryOldObjectBeforeTheFirstNewOne) {
    ASSERT_TRUE(engine->LoadSceneNow("A"));
    Step();
    Handle<GameObject> root = engine->scene()->FindObject("Root");
    // Only queues the change, unlike LoadSceneNow, so the old scene lives on until the step below
    // ends.
    ASSERT_TRUE(SceneManager::LoadScene("B"));
    EXPECT_TRUE(root.alive());  // deferred to the end of the frame
    g_trace.clear();
    Step();
    EXPECT_FALSE(root.alive());
    int newAwake = Index("new.Awake");
    ASSERT_GE(newAwake, 0);
    EXPECT_LT(Index("root.OnDestroy"), newAwake);
    EXPECT_LT(Index("kid.OnDestroy"), newAwake);
    EXPECT_LT(Index("sleeper.OnDestroy"), 0);  // never awoken, so no callbacks
    EXPECT_EQ(engine->scene()->name(), "B");
    EXPECT_EQ(engine->scene()->buildIndex(), 1);
}

TEST_F(Lifecycle, UnknownSceneIsRefusedAndTheSceneStays) {
    ASSERT_TRUE(engine->LoadSceneNow("A"));
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    // A path is refused as well as an unknown name.
    EXPECT_FALSE(SceneManager::LoadScene("../A"));
    Step();
    EXPECT_EQ(engine->scene()->name(), "A");
    EXPECT_TRUE(log.contains("Nowhere"));
}

TEST_F(Lifecycle, ExecutionOrderRunsLowerPriorityFirst) {
    // The early probe is listed second, so file order alone would give the opposite result.
    dir.Write("Scenes/C.json", R"({"objects": [
        {"name": "X", "components": [{"type": "Probe", "label": "late"}]},
        {"name": "Y", "components": [{"type": "LateProbe", "label": "early"}]}]})");
    ASSERT_TRUE(engine->LoadSceneNow("C"));
    Step();
    EXPECT_LT(Index("early.Start"), Index("late.Start"));
    EXPECT_LT(Index("early.Update"), Index("late.Update"));
}

TEST_F(Lifecycle, PerFrameCallbacksKeepTheirOrderWhileComponentsWithoutThemDropOut) {
    // Quiet components stand between the others so that dropping them must not disturb the
    // neighbours. Among the probes y has -5 and x has 0; both AfterProbes share the default order
    // and therefore keep file order.
    dir.Write("Scenes/C.json", R"({"objects": [
        {"name": "Q1", "components": [{"type": "QuietProbe"}]},
        {"name": "X", "components": [{"type": "Probe", "label": "x"}, {"type": "AfterProbe", "label": "xa"}]},
        {"name": "Q2", "components": [{"type": "QuietProbe"}]},
        {"name": "Y", "components": [{"type": "AfterProbe", "label": "ya"}, {"type": "Probe", "label": "y", "priority": -5}]}]})");
    ASSERT_TRUE(engine->LoadSceneNow("C"));
    Step(3);  // the components without a callback have been met and dropped
    // A later component joins each list at its place; one disabled and enabled again keeps its callbacks.
    Probe* mid = engine->scene()->CreateObject("Z")->AddComponent<Probe>();
    mid->label = "z";
    // Set after AddComponent but before the next frame, and it must still count: -1 places z
    // between y at -5 and x at 0.
    mid->priority = -1;
    Probe* x = engine->scene()->FindObject("X")->GetComponent<Probe>();
    // Misses one frame while disabled, then has to return to its old place at the end, neither
    // lost nor listed twice.
    x->SetEnabled(false);
    Step();
    x->SetEnabled(true);
    g_trace.clear();
    for (int frame = 0; frame < 6; ++frame) {  // 0.1 s: five fixed steps of 0.02 s
        engine->Step(1.0f / 60.0f);
    }
    std::vector<std::string> updates, lates, fixeds;
    for (const auto& t : g_trace) {
        // The dot matters: "xa.LateUpdate" also ends in "Update" but not in ".Update".
        if (t.ends_with(".Update")) updates.push_back(t);
        if (t.ends_with(".LateUpdate")) lates.push_back(t);
        if (t.ends_with(".FixedUpdate")) fixeds.push_back(t);
    }
    // Three probes times six frames; each group of three is one frame and must read y, z, x.
    ASSERT_EQ(updates.size(), 18u);
    for (size_t i = 0; i < updates.size(); i += 3)
        EXPECT_EQ((std::vector<std::string>{updates[i], updates[i + 1], updates[i + 2]}),
                  (std::vector<std::string>{"y.Update", "z.Update", "x.Update"}));
    // Two AfterProbes times six frames.
    ASSERT_EQ(lates.size(), 12u);
    for (size_t i = 0; i < lates.size(); i += 2)
        EXPECT_EQ((std::vector<std::string>{lates[i], lates[i + 1]}),
                  (std::vector<std::string>{"xa.LateUpdate", "ya.LateUpdate"}));
    EXPECT_EQ(fixeds.size() % 2, 0u);
    // Five fixed steps would give ten entries. Eight, or four steps, are accepted because time
    // carried between frames and float rounding can move a step across the edge.
    EXPECT_GE(fixeds.size(), 8u);
    for (size_t i = 0; i < fixeds.size(); i += 2)
        EXPECT_EQ((std::vector<std::string>{fixeds[i], fixeds[i + 1]}),
                  (std::vector<std::string>{"xa.FixedUpdate", "ya.FixedUpdate"}));
}

TEST_F(Lifecycle, TimedDestroyRunsOnInactiveObjects) {
    ASSERT_TRUE(engine->LoadSceneNow("A"));
    GameObject* kid = engine->scene()->FindObject("Kid");
    Handle<GameObject> h = kid;
    // 0.1 s is six frames at 60 per second. The object is checked after five (0.083 s) and after
    // seven (0.117 s), leaving out the sixth, where rounding could decide either way.
    Destroy(kid, 0.1f);
    kid->SetActive(false);
    Step(5);
    EXPECT_TRUE(h.alive());
    Step(2);
    EXPECT_FALSE(h.alive());
}

// ---- waiting tasks ----

class Tasks : public Lifecycle {
protected:
    // The base SetUp must come first because it creates the engine. No frame is stepped here, so
    // the owner is awake but has not had its Start.
    void SetUp() override {
        Lifecycle::SetUp();
        ASSERT_TRUE(engine->LoadSceneNow("A"));
        owner = engine->scene()->FindObject("Kid")->GetComponent<Probe>();
    }
    Probe* owner = nullptr;
};

TEST_F(Tasks, ZeroScaledDelayRunsOnALaterFrameAndZeroRealDelayAtOnce) {
    int scaled = 0, real = 0;
    owner->StartDelay(0.0f, [&] { ++scaled; });
    // The third argument selects real time. With a delay of zero the function runs inside this
    // very call, before any frame.
    owner->StartDelay(0.0f, [&] { ++real; }, true);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    Step();
    EXPECT_EQ(scaled, 1);
}

TEST_F(Tasks, ScaledDelayCompletesWhenAccumulatedTimeReachesIt) {
    int done = 0;
    owner->StartDelay(0.5f, [&] { ++done; });
    // 29 frames make 0.483 s, just short of the delay. Two more follow instead of one, since
    // thirty float steps may add up to slightly less than 0.5.
    for (int i = 0; i < 29; ++i) engine->Step(1.0f / 60.0f);
    EXPECT_EQ(done, 0);
    engine->Step(1.0f / 60.0f);
    engine->Step(1.0f / 60.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(Tasks, TimeScaleZeroStallsScaledButNotRealTime) {
    int scaled = 0, real = 0;
    owner->StartDelay(0.0f, [&] { ++scaled; });
    owner->StartDelay(0.1f, [&] { ++real; }, true);
    Time::SetTimeScale(0.0f);
    // Thirty frames make 0.5 s, well past the real delay of 0.1 s, while scaled time stands still
    // and holds back even a delay of zero.
    Step(30);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    Time::SetTimeScale(1.0f);
    Step();
    EXPECT_EQ(scaled, 1);
}

TEST_F(Tasks, DeactivatingTheOwnerCancelsForGoodButDisablingDoesNot) {
    int a = 0, b = 0;
    owner->StartDelay(0.05f, [&] { ++a; });
    // Disabling the component leaves its tasks running: 0.05 s is three frames, so ten are ample.
    owner->SetEnabled(false);
    Step(10);
    EXPECT_EQ(a, 1);
    owner->SetEnabled(true);
    TaskHandle h = owner->StartDelay(0.05f, [&] { ++b; });
    // Off and on again with no frame between: the task is cancelled at the moment of deactivation
    // and does not come back.
    owner->gameObject()->SetActive(false);
    owner->gameObject()->SetActive(true);
    Step(10);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(h.running());
    h.Stop();  // idempotent
    h.Stop();
    // Nothing starts on an inactive owner.
    owner->gameObject()->SetActive(false);
    // A real delay of zero would otherwise run at once, so this shows that the inactive owner is
    // checked first.
    EXPECT_FALSE(owner->StartDelay(0.0f, [&] { ++b; }, true).running());
    EXPECT_EQ(b, 0);
}

TEST_F(Tasks, StepFunctionYieldsFramesAndSeconds) {
    std::vector<int> frames;
    int n = 0;
    // The function is called afresh for each step and its return value says when to call it next.
    // Calls one and two ask for the next frame, the third is done, so five frames leave exactly
    // three entries.
    owner->StartCoroutine([&]() -> Wait {
        frames.push_back(Time::frameCount());
        return ++n < 3 ? Wait::NextFrame() : Wait::Done();
    });
    Step(5);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1], frames[0] + 1);
    EXPECT_EQ(frames[2], frames[0] + 2);
}

// ---- handles and templates ----

TEST_F(Lifecycle, DeadHandleReadsAsNoneAndCallIsALoggedNoOp) {
    ASSERT_TRUE(engine->LoadSceneNow("A"));
    Handle<Probe> h = engine->scene()->FindObject("Kid")->GetComponent<Probe>();
    // Takes effect at once, without waiting for the end of the frame as Destroy does.
    DestroyImmediate(h.get()->gameObject());
    EXPECT_FALSE(h);
    EXPECT_TRUE(h == nullptr);
    LogCapture log;
    bool called = false;
    // On a dead handle the function is skipped, and the name given here appears in the log line.
    h.call([&](Probe&) { called = true; }, "probe");
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.contains("dead probe"));
    // The frame loop must also cope with an object that vanished between frames.
    Step();
}

TEST_F(Lifecycle, TemplatesNestAndCopiesRemapInnerReferences) {
    // "." has to be resolved anew for each copy; otherwise every copy would point at the same
    // object.
    dir.Write("Prefabs/Inner.json", R"({"name": "Inner", "components": [{"type": "Probe", "label": "inner", "other": "."}],
        "children": [{"name": "Leaf", "position": [0, 1, 0]}]})");
    // Overrides the nested template by matching: the Probe gets a new label but keeps its
    // reference, and the child named Leaf gets a new scale but keeps its position.
    dir.Write("Prefabs/Outer.json", R"({"name": "Outer", "children": [
        {"name": "Inner", "template": "Prefabs/Inner", "position": [2, 0, 0],
         "components": [{"type": "Probe", "label": "overridden"}],
         "children": [{"name": "Leaf", "scale": [3, 3, 3]}]}]})");
    ASSERT_TRUE(engine->LoadSceneNow("A"));
    const Template* t = Resources::LoadTemplate("Prefabs/Outer");
    ASSERT_NE(t, nullptr);
    GameObject* a = Instantiate(t, Vector3{10, 0, 0}, Quaternion::identity());
    GameObject* b = Instantiate(t, Vector3{20, 0, 0}, Quaternion::identity());
    auto* pa = a->GetComponentInChildren<Probe>();
    auto* pb = b->GetComponentInChildren<Probe>();
    ASSERT_NE(pa, nullptr);
    EXPECT_EQ(pa->label, "overridden");
    EXPECT_EQ(pa->other.get(), pa->gameObject());
    EXPECT_EQ(pb->other.get(), pb->gameObject());
    Transform* leaf = a->transform()->Find("Inner/Leaf");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->localScale(), Vector3(3, 3, 3));
    // x is 10 from the copy plus 2 from Inner, and y is 1 from Leaf's own position.
    EXPECT_EQ(leaf->position(), Vector3(12, 1, 0));
    EXPECT_TRUE(Traced("overridden.Awake"));
}

TEST_F(Lifecycle, BadFilesAreRefusedWithOneErrorNamingTheSpot) {
    struct Case {
        const char* body;
        const char* expect;
    };
    // Each body holds one mistake, with the fragment its error line must contain.
    const Case cases[] = {
        {R"({"name": "T", "components": [{"type": "Nope"}]})", "unknown component \"Nope\""},
        {R"({"name": "T", "components": [{"type": "Probe", "bogus": 1}]})", "unknown field \"bogus\""},
        {R"({"name": "T", "components": [{"type": "Probe", "label": 3}]})", "field label: expected a string"},
        {R"({"name": "T", "children": [{"name": "C", "components": [{"type": "Probe", "other": "Gone"}]}]})",
         "object T/C: component Probe: field other: no object at \"Gone\""},
        {R"({"name": "T", "template": "Prefabs/Missing"})", "template \"Prefabs/Missing\""},
        {R"({"name": "T", "position": [1, 2]})", "position"},
        {R"({"name": "T",)", "not valid JSON"},
    };
    ASSERT_TRUE(engine->LoadSceneNow("A"));
    int i = 0;
    for (const Case& c : cases) {
        std::string path = "Prefabs/Bad" + std::to_string(i++);
        dir.Write(path + ".json", c.body);
        // Created inside the loop so that it holds the lines of one case only.
        LogCapture log;
        EXPECT_EQ(Resources::LoadTemplate(path), nullptr) << c.body;
        std::vector<std::string> errors;
        for (const auto& l : log.lines())
            if (l.find(c.expect) != std::string::npos) errors.push_back(l);
        // Exactly one line: the levels above the mistake must not report it again.
        ASSERT_EQ(errors.size(), 1u) << c.body;
        EXPECT_NE(errors[0].find(path + ".json"), std::string::npos);
    }
    // A scene with a bad object is refused whole; the current scene stays.
    dir.Write("Scenes/Broken.json", R"({"objects": [{"name": "Fine"}, {"name": "X", "components": [{"type": "Nope"}]}]})");
    EXPECT_FALSE(engine->LoadSceneNow("Broken"));
    EXPECT_EQ(engine->scene()->name(), "A");
}
