// The UI widgets: the 5-pixel click rule, the pop-in and pop-out, count-ups, the coin flight, the typewriter.
#include <gtest/gtest.h>

#include <memory>

#include "menus/widgets/button_handler.h"
#include "menus/widgets/common_ui_pop_out_anime.h"
#include "menus/widgets/count_action_ctr.h"
#include "menus/widgets/move_gold.h"
#include "menus/widgets/typewriter_effect.h"
#include "menus/widgets/ui_curve.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/ui/ui.h"
#include "tests/support/temp_dir.h"

using pf::GameObject;
using pf::PointerEventData;
using pf::Vector2;
using pf::Vector3;

namespace {
// Runs the widgets in a small scene written to a temporary folder, moves time on in fixed frames
// of 1/60 s and checks positions, scales, texts and click counts between frames. The button's
// onClick in the scene calls Hit on this component, so the count tells how many clicks really got
// through. Some tests call a widget's pointer methods directly and bypass the UI, while others
// inject input and let the UI deliver it. Engine and scene are made anew for each test of the
// fixture; the curve test at the end needs neither.
class WidgetClicks : public pf::Component {
public:
    int clicks = 0;
    void Hit() { ++clicks; }
};
}  // namespace

PF_COMPONENT(WidgetClicks) {}
// The scene text names the method as a string, so Hit has to be registered under that name for the
// button to reach it.
PF_INVOKABLE(WidgetClicks, Hit);

namespace {
// Btn has no anchored position and sits at the middle of the 1080 x 1920 canvas, which is why the
// tests press at (540, 960). The panel's ActionType is None, so it does not move until a test
// picks an action.
const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [
     {"type": "RectTransform"}, {"type": "Canvas"},
     {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920]}],
   "children": [
     {"name": "Counter", "components": [{"type": "RectTransform"}, {"type": "WidgetClicks"}]},
     {"name": "Btn", "components": [
        {"type": "RectTransform", "sizeDelta": [300, 120]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Canvas/Counter", "component": "WidgetClicks", "method": "Hit"}]},
        {"type": "ButtonHandler", "IsShowScale": true, "IsPlaySound": false}]},
     {"name": "Panel", "components": [
        {"type": "RectTransform", "sizeDelta": [600, 400], "anchoredPosition": [0, 100]},
        {"type": "CommonUIPopOutAnime", "ActionType": "None", "anime_time": 0.5}]},
     {"name": "Label", "components": [
        {"type": "RectTransform", "sizeDelta": [600, 80], "anchoredPosition": [0, -600]}, {"type": "Text"}, {"type": "CountActionCtr"},
        {"type": "TypewriterEffect"}]},
     {"name": "Coin", "components": [{"type": "RectTransform", "sizeDelta": [64, 64]}, {"type": "MoveGold"}]}
   ]}
]})";

class Widgets : public ::testing::Test {
protected:
    // Steps turn into seconds at 60 to one: 15 steps are 0.25 s and 30 are half a second.
    static constexpr float kDt = 1.0f / 60.0f;
    // The scene file must be written before the engine loads it by name. The closing step runs one
    // frame, so tests begin after the widgets' first showing.
    void SetUp() override {
        pf::Screen::Reset();
        dir.Write("Scenes/Widgets.json", kScene);
        pf::EngineOptions o;
        o.assetsDir = dir.path();
        engine = std::make_unique<pf::Engine>(o);
        ASSERT_TRUE(engine->LoadSceneNow("Widgets"));
        Step();
    }
    // The engine goes before the screen is reset, so no live scene sees the size change; the reset
    // keeps a test's odd size from reaching the next.
    void TearDown() override {
        engine.reset();
        pf::Screen::Reset();
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Step(kDt);
    }
    GameObject* Obj(const std::string& name) { return engine->scene()->FindObject(name, true); }
    template <class T>
    T* Get(const std::string& name) { return Obj(name)->GetComponent<T>(); }
    int clicks() { return Get<WidgetClicks>("Counter")->clicks; }
    static PointerEventData At(Vector2 p) {
        PointerEventData e;
        e.position = p;
        return e;
    }

    testing_support::TempDir dir;
    std::unique_ptr<pf::Engine> engine;
};
}  // namespace

// The handler is called directly, so the UI never reports a click and the handler must supply it.
// The limit is strict: 4 px and a diagonal of 3 and 3 (about 4.24 px) click, exactly 5 px does
// not.
TEST_F(Widgets, AReleaseWithinFivePixelsOfItsPressClicksOnceWhenTheUiMissedIt) {
    struct Case {
        Vector2 release;
        int clicks;
    };
    const Vector2 press{540, 960};
    const Case cases[] = {
        {{544, 960}, 1},  // 4 px
        {{545, 960}, 0},  // 5 px: not a click
        {{543, 963}, 1},  // 4.24 px
        {{540, 954}, 0},  // 6 px
    };
    ButtonHandler* h = Get<ButtonHandler>("Btn");
    // The counter is never reset between cases, so the expected number is a running total: 1, 1,
    // 2, 2.
    int total = 0;
    for (const Case& c : cases) {
        h->OnPointerDown(At(press));
        EXPECT_EQ(Obj("Btn")->transform()->localScale(), (Vector3{0.9f, 0.9f, 0.9f}));
        h->OnPointerUp(At(c.release));
        EXPECT_EQ(Obj("Btn")->transform()->localScale(), Vector3::one());
        EXPECT_EQ(clicks(), total) << "the click waits for the end of the frame";
        Step(2);
        total += c.clicks;
        EXPECT_EQ(clicks(), total) << c.release.x << "," << c.release.y;
    }
}

TEST_F(Widgets, AClickTheUiReportsIsNeverDoubled) {
    // A real tap: the UI reports the click, so the end-of-frame check stays quiet.
    const Vector2 centre{540, 960};
    pf::Input::InjectPointerDown(centre);
    Step();
    pf::Input::InjectPointerUp(centre + Vector2{2, 0});
    Step(3);
    EXPECT_EQ(clicks(), 1);
    // Reported by hand, between up and the end of the frame.
    ButtonHandler* h = Get<ButtonHandler>("Btn");
    h->OnPointerDown(At(centre));
    h->OnPointerUp(At(centre));
    // The button's own click raises the count to 2, and the handler is told of it as well. If the
    // handler ignored that report, its check at the end of the frame would add a third.
    Get<pf::Button>("Btn")->OnPointerClick(At(centre));
    h->OnPointerClick(At(centre));
    Step();
    EXPECT_EQ(clicks(), 2);
}

// A 1 px move is well inside the click limit, so only the interactable flag can stop this click.
TEST_F(Widgets, ASwitchedOffButtonTakesNoSynthesisedClick) {
    Get<pf::Button>("Btn")->interactable = false;
    ButtonHandler* h = Get<ButtonHandler>("Btn");
    h->OnPointerDown(At({540, 960}));
    h->OnPointerUp(At({541, 960}));
    Step();
    EXPECT_EQ(clicks(), 0);
}

// The first showing was used up in SetUp, so switching the button off and on counts as a later
// one: it starts at 0.9 and is back at full size within 0.25 s.
TEST_F(Widgets, TheFirstShowingDoesNotPopAndLaterOnesDo) {
    GameObject* btn = Obj("Btn");
    EXPECT_FALSE(Get<ButtonHandler>("Btn")->isFristShow);
    EXPECT_EQ(btn->transform()->localScale(), Vector3::one());
    btn->SetActive(false);
    btn->SetActive(true);
    EXPECT_NEAR(btn->transform()->localScale().x, 0.9f, 1e-6f);
    Step(15);  // 0.25 s
    EXPECT_NEAR(btn->transform()->localScale().x, 1.0f, 1e-5f);
}

TEST_F(Widgets, AMovingPanelHeadsForTheMiddleOfTheScreenInWholePixels) {
    // An odd width makes the rounding visible: the middle of 1081 is 540.5 and the panel must stop
    // at 540.
    pf::Screen::SetSize(1081, 1920);
    Step();
    auto* anime = Get<CommonUIPopOutAnime>("Panel");
    pf::Transform* t = Obj("Panel")->transform();
    const float y = t->position().y;
    anime->ActionType = ViewActionType::Move;
    anime->StartAnime();
    EXPECT_GT(t->position().x, 1081.0f) << "pushed off the right side";
    // 40 frames are about 0.67 s, past the panel's 0.5 s run. The scale run below is checked
    // halfway, at 0.25 s, and again at 0.75 s.
    Step(40);
    EXPECT_FLOAT_EQ(t->position().x, 540.0f);
    EXPECT_FLOAT_EQ(t->position().y, y);
    EXPECT_FLOAT_EQ(t->position().z, 0.0f);

    anime->ActionType = ViewActionType::Scale;
    anime->StartAnime();
    EXPECT_LT(t->localScale().x, 0.1f);
    Step(15);
    EXPECT_GT(t->localScale().x, 0.0f);
    EXPECT_LT(t->localScale().x, 1.0f);
    Step(30);
    EXPECT_EQ(t->localScale(), Vector3::one());
}

TEST_F(Widgets, HidingThePanelStopsItsRun) {
    auto* anime = Get<CommonUIPopOutAnime>("Panel");
    pf::Transform* t = Obj("Panel")->transform();
    anime->ActionType = ViewActionType::Move;
    anime->StartAnime();
    Step(5);
    const float x = t->position().x;
    Obj("Panel")->SetActive(false);
    // Long enough for the whole run to finish, so an unchanged x means that hiding stopped it, not
    // that it was slow.
    Step(40);
    EXPECT_FLOAT_EQ(t->position().x, x);
}

// 100 over 1.5 s is 90 frames, or 1.11 a frame, which becomes a whole step of 2. The text
// therefore reads +98 after 49 frames and lands on 100 at the 50th, sooner than the 1.5 s asked
// for.
TEST_F(Widgets, ATextCountUpAddsWholeStepsAndLandsOnItsTarget) {
    auto* count = Get<CountActionCtr>("Label");
    auto* text = Get<pf::Text>("Label");
    count->CountAction(static_cast<int>(CountActionType::TextType), 0, 100, 1.5f);
    Step();
    EXPECT_EQ(text->text, "+2");
    Step(48);
    EXPECT_EQ(text->text, "+98");
    EXPECT_TRUE(count->isStartAction);
    Step();
    EXPECT_EQ(text->text, "+100");
    EXPECT_FALSE(count->isStartAction);
}

// A bar takes fractional steps, so 30 of 60 frames fill half of it. The extra frame after the
// second half leaves room for rounding in the sum.
TEST_F(Widgets, ABarCountUpFillsAndAZeroTargetOrDurationFinishesAtOnce) {
    auto* count = Get<CountActionCtr>("Label");
    auto* bar = Obj("Label")->AddComponent<pf::Image>();
    count->imgPro = bar;
    bar->SetFillAmount(0);
    count->CountAction(static_cast<int>(CountActionType::ImageType), 0, 10, 1);
    Step(30);
    EXPECT_NEAR(bar->fillAmount(), 0.5f, 1e-4f);
    Step(31);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
    EXPECT_FALSE(count->isStartAction);

    // A zero target has no fraction to show and a zero duration no frames to divide by; both must
    // end on the next frame with a full bar and the value at its target.
    for (auto [target, time] : {std::pair{0.0f, 1.0f}, std::pair{10.0f, 0.0f}}) {
        bar->SetFillAmount(0);
        count->CountAction(static_cast<int>(CountActionType::ImageType), 0, target, time);
        Step();
        EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
        EXPECT_FALSE(count->isStartAction);
        EXPECT_FLOAT_EQ(count->currentValue, target);
    }
}

TEST_F(Widgets, ACoinFlightTakesNearlyHalfASecondAndRunsItsActionOnce) {
    GameObject* coin = Obj("Coin");
    // The coin is destroyed when it arrives, so the handle, not the raw pointer, is used to ask
    // whether it still exists.
    pf::Handle<GameObject> alive(coin);
    int arrived = 0;
    const Vector3 start = coin->transform()->position();
    coin->GetComponent<MoveGold>()->MoveToAction([&] { ++arrived; }, start, {100, 200, 0});
    Step(9);  // 0.15 s: the hop ends inside the box around the start
    const Vector3 hop = coin->transform()->position();
    EXPECT_GE(hop.x, start.x - 70);
    EXPECT_LE(hop.x, start.x + 70);
    EXPECT_GE(hop.y, start.y - 70);
    EXPECT_LE(hop.y, start.y + 150);
    // Frame 26 is at 0.433 s and frame 28 at 0.467 s, so the arrival falls between these two
    // checks.
    Step(17);  // 0.433 s
    EXPECT_EQ(arrived, 0);
    Step(2);   // 0.467 s
    EXPECT_EQ(arrived, 1);
    EXPECT_FALSE(alive.alive());
    Step(30);
    EXPECT_EQ(arrived, 1);
}

TEST_F(Widgets, TheTypewriterShowsACharacterEveryThirdFrame) {
    auto* type = Get<TypewriterEffect>("Label");
    auto* text = Get<pf::Text>("Label");
    type->myText = text;
    const std::string words = "Build your base to unlock more weapons!";
    ASSERT_EQ(words.size(), 39u);
    int done = 0;
    type->StartEffect(words, [&] { ++done; });
    int frames = 0;
    std::vector<size_t> lengths;
    // The frame limit ends the loop if the callback never comes, so a failure shows as a wrong
    // count and not as a hang.
    while (done == 0 && frames < 500) {
        Step();
        ++frames;
        lengths.push_back(text->text.size());
    }
    // One character every third frame gives 39 x 3 = 117 frames. In the list, index 2 is the third
    // frame and index 5 the sixth.
    EXPECT_EQ(frames, 117);
    EXPECT_EQ(lengths[0], 0u);
    EXPECT_EQ(lengths[1], 0u);
    EXPECT_EQ(lengths[2], 1u);
    EXPECT_EQ(lengths[5], 2u);
    EXPECT_EQ(text->text, words);
    EXPECT_FALSE(type->enabled());
    EXPECT_FALSE(type->isActive);
    EXPECT_EQ(type->currentPos, 0);
}

TEST_F(Widgets, TheTypewriterCountsCharactersAndFinishesAnEmptyTextAtItsFirstStep) {
    auto* type = Get<TypewriterEffect>("Label");
    auto* text = Get<pf::Text>("Label");
    int done = 0;
    type->StartEffect("", [&] { ++done; });
    // An empty text still waits for the first typing step, three frames in, before its callback
    // runs.
    Step(3);
    EXPECT_EQ(done, 1);
    // Typing again after a finished run needs the component enabled first.
    type->SetEnabled(true);
    type->StartEffect("héllo", [&] { ++done; });
    // Six frames type two characters. The é takes two bytes in UTF-8, so counting bytes would cut
    // it in half here; nine more frames finish the five characters.
    Step(3 * 2);
    EXPECT_EQ(text->text, "hé");
    Step(3 * 3);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(text->text, "héllo");
}

// A default curve is the straight line from 0 to 1 and holds its end values outside that range.
// Keys may pass 1, so a pop can overshoot before it settles. With flat ends the curve still
// crosses 0.5 halfway but lies below the line near the start.
TEST(UICurveTest, KeysInterpolateAndTheEndsHold) {
    const UICurve line;
    EXPECT_FLOAT_EQ(line.Evaluate(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(line.Evaluate(2.0f), 1.0f);
    const UICurve overshoot({{0, 0}, {0.7f, 1.1f}, {1, 1}});
    EXPECT_FLOAT_EQ(overshoot.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(overshoot.Evaluate(0.7f), 1.1f);
    EXPECT_FLOAT_EQ(overshoot.Evaluate(1), 1);
    EXPECT_GT(overshoot.Evaluate(0.85f), 1.0f);
    const UICurve flat({{0, 0, 0, 0, true}, {1, 1, 0, 0, true}});
    EXPECT_NEAR(flat.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_LT(flat.Evaluate(0.1f), 0.1f);  // eases in
}
