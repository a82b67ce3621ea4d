/*
 * Exercises the UI through whole frames: JSON scenes are written to a temporary asset folder,
 * loaded into an engine, fed with injected pointer and key events, and stepped. Input is delivered
 * inside a step, so a test injects first, then steps, then looks at the result. Probe components
 * on the scene's objects append what they receive to one shared event list, and tests compare that
 * list in order. Layout tests read screen rectangles after a step has placed them, and graphics
 * tests read the generated vertices. The last driver test runs script text instead of stepping the
 * fixture's engine.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/builder.h"
#include "platform/driver/driver.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "platform/texture.h"
#include "platform/time.h"
#include "platform/ui/ui.h"
#include "tests/support/temp_dir.h"

using namespace pf;

namespace {
// One list for all probes, so the order of events across different objects can be checked. It
// lives outside the components and therefore keeps the events of objects that are destroyed during
// a test.
std::vector<std::string> g_events;

// Records every pointer event it receives as "label:kind".
class UiProbe : public Component,
                public IPointerDownHandler,
                public IPointerUpHandler,
                public IPointerClickHandler,
                public IBeginDragHandler,
                public IDragHandler,
                public IEndDragHandler {
public:
    std::string label = "?";
    // Off by default because it adds an entry in every frame. The shared scene turns it on for the
    // button, to show where input falls relative to Update.
    bool traceUpdate = false;
    // The movement carried by each drag event, in order of arrival.
    std::vector<Vector2> deltas;
    void OnPointerDown(const PointerEventData&) override { g_events.push_back(label + ":down"); }
    void OnPointerUp(const PointerEventData&) override { g_events.push_back(label + ":up"); }
    void OnPointerClick(const PointerEventData&) override { g_events.push_back(label + ":click"); }
    void OnBeginDrag(const PointerEventData&) override { g_events.push_back(label + ":begin"); }
    void OnDrag(const PointerEventData& e) override {
        g_events.push_back(label + ":drag");
        deltas.push_back(e.delta);
    }
    void OnEndDrag(const PointerEventData&) override { g_events.push_back(label + ":end"); }

protected:
    void Update() override {
        if (traceUpdate) g_events.push_back(label + ":update");
    }
};

// Presses only: drags pass on to whatever handles them above.
class UiTapProbe : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    std::string label = "?";
    void OnPointerDown(const PointerEventData&) override { g_events.push_back(label + ":down"); }
    void OnPointerUp(const PointerEventData&) override { g_events.push_back(label + ":up"); }
    void OnPointerClick(const PointerEventData&) override { g_events.push_back(label + ":click"); }
};

// Records enter and exit.
class UiHover : public Component, public IPointerEnterHandler, public IPointerExitHandler {
public:
    std::string label = "?";
    void OnPointerEnter(const PointerEventData&) override { g_events.push_back(label + ":enter"); }
    void OnPointerExit(const PointerEventData&) override { g_events.push_back(label + ":exit"); }
};

// Destroys its own object at once when pressed.
class UiVanish : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    // The event is recorded before the destroy, because this component goes with its object and
    // must not be touched afterwards.
    void OnPointerDown(const PointerEventData&) override {
        g_events.push_back("vanish:down");
        DestroyImmediate(gameObject());
    }
    void OnPointerUp(const PointerEventData&) override { g_events.push_back("vanish:up"); }
};

// Receives the calls that scene files attach to buttons and toggles. The count shows how often a
// call ran, and the flag shows which argument it was given.
class UiTarget : public Component {
public:
    int hits = 0;
    bool flag = false;
    void Hit() { ++hits; }
    void SetFlag(bool on) { flag = on; }
};

// Doubles its graphic's triangles with a copy moved 5 units right.
class UiTwin : public BaseMeshEffect {
public:
    // A switched-off effect leaves the list as it came. Otherwise the list doubles: 6 vertices
    // become 12, the originals first.
    void ModifyMesh(std::vector<UIVertex>& verts) override {
        if (!IsActive()) return;
        // The size is fixed before the loop, which would never end if it ran up to the growing
        // size.
        const size_t n = verts.size();
        for (size_t i = 0; i < n; ++i) {
            // Copied by value, since push_back may move the storage and leave a reference into it
            // dangling.
            UIVertex v = verts[i];
            v.position.x += 5.0f;
            verts.push_back(v);
        }
    }
};
}  // namespace

// Registration makes the type known to scene files by its name, and a field can be set from a file
// under the name given here.
PF_COMPONENT(UiProbe) {
    r.Field("label", &UiProbe::label);
    r.Field("traceUpdate", &UiProbe::traceUpdate);
}
PF_COMPONENT(UiTapProbe) { r.Field("label", &UiTapProbe::label); }
PF_COMPONENT(UiHover) { r.Field("label", &UiHover::label); }
PF_COMPONENT(UiVanish) {}
PF_COMPONENT(UiTarget) {}
PF_COMPONENT(UiTwin) {}
// A method can be named in an authored call only if it is registered like this; a scene that names
// another one fails to load.
PF_INVOKABLE(UiTarget, Hit);
PF_INVOKABLE(UiTarget, SetFlag);

namespace {
// At the reference size the button spans x 390..690 and y 900..1020, and the cover spans x
// 530..630 and y 910..1010. So (600, 960) lies in both, (450, 960) only in the button, and the
// button's own centre (540, 960) is under the cover. The cover has zero alpha but still takes
// presses. Many tests depend on these numbers.
const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [
     {"type": "RectTransform"}, {"type": "Canvas"},
     {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920]}],
   "children": [
     {"name": "TopLeft", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [200, 100],
         "anchoredPosition": [20, -30]}, {"type": "Image"}],
      "children": [{"name": "Corner", "components": [
        {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [50, 20]}]}]},
     {"name": "Bottom", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [-40, 150],
         "anchoredPosition": [0, 10]}]},
     {"name": "Target", "components": [{"type": "RectTransform"}, {"type": "UiTarget"}]},
     {"name": "Button", "components": [
        {"type": "RectTransform", "sizeDelta": [300, 120]}, {"type": "Image"},
        {"type": "Button", "onClick": [
           {"target": "Canvas/Target", "component": "UiTarget", "method": "Hit"},
           {"target": "Canvas/Target", "component": "UiTarget", "method": "SetFlag", "arg": true}]},
        {"type": "UiProbe", "label": "button", "traceUpdate": true}],
      "children": [{"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "Fire"}]}]},
     {"name": "Cover", "components": [
        {"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [40, 0]},
        {"type": "Image", "color": [1, 1, 1, 0]}, {"type": "UiProbe", "label": "cover"}]}
   ]}
]})";

class UiTest : public ::testing::Test {
protected:
    // The screen size and the event list outlive a test, so both are put back here. No scene is
    // loaded yet, which lets a test set another screen size or write more files first.
    void SetUp() override {
        Screen::Reset();
        g_events.clear();
        dir.Write("Scenes/Ui.json", kScene);
        EngineOptions o;
        o.assetsDir = dir.path();
        engine = std::make_unique<Engine>(o);
    }
    // The engine goes first, while the screen is still as the test left it.
    void TearDown() override {
        engine.reset();
        Screen::Reset();
    }
    // A failed ASSERT in a helper leaves only the helper; the calling test carries on with its
    // next line.
    void Load(const std::string& name = "Ui") { ASSERT_TRUE(engine->LoadSceneNow(name)); }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Step(1.0f / 60.0f);
    }
    // Returns null when there is no such object. Inactive objects are found too, which is needed
    // to switch one back on by name.
    GameObject* Obj(const std::string& name) { return engine->scene()->FindObject(name, true); }
    RectTransform* Rt(const std::string& name) { return RectTransform::Find(Obj(name)); }
    // The object's rectangle on the screen: min and max corners.
    Rect ScreenRect(const std::string& name) {
        Vector3 c[4];
        Rt(name)->GetWorldCorners(c);
        // The corners run from bottom-left through top-left and top-right to bottom-right, so
        // numbers 0 and 2 are opposite each other and give the origin and the size.
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
    // Each of these three helpers takes one frame, so a Press and a Release fall in different
    // frames. For both in one frame, inject them directly and step once.
    void Press(Vector2 p) { Input::InjectPointerDown(p); Step(); }
    void MoveTo(Vector2 p) { Input::InjectPointerMove(p); Step(); }
    void Release(Vector2 p) { Input::InjectPointerUp(p); Step(); }
    // Keeps the events that start with the prefix, in order, and drops the per-frame update
    // entries. An empty prefix keeps the events of every label.
    std::vector<std::string> Only(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : g_events)
            if (e.rfind(prefix, 0) == 0 && e.find(":update") == std::string::npos) out.push_back(e);
        return out;
    }

    // Declared before the engine so that it is destroyed after it; the asset folder outlasts its
    // user.
    testing_support::TempDir dir;
    std::unique_ptr<Engine> engine;
};

using Events = std::vector<std::string>;

// The tolerance is needed because scale factors such as 720 / 1080 have no exact float value.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

// Twice the signed area of the triangle in the xy plane; z is ignored.
float Cross(Vector3 a, Vector3 b, Vector3 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Reads the list as separate triangles, three vertices each, and ignores their winding.
// Overlapping triangles count twice, so a mesh that covers a spot twice shows up as too large. An
// empty list gives 0.
float Area(const std::vector<UIVertex>& v) {
    float a = 0.0f;
    for (size_t i = 0; i + 2 < v.size(); i += 3) a += std::fabs(Cross(v[i].position, v[i + 1].position, v[i + 2].position)) * 0.5f;
    return a;
}
}  // namespace

// ---------------- layout ----------------

TEST_F(UiTest, AnchorsAndPivotsPlaceRectanglesOnTwoScreenSizes) {
    struct Case {
        int w, h;
        float s;  // the scaler's factor: the width over 1080
    } screens[] = {{1080, 1920, 1.0f}, {720, 1280, 720.0f / 1080.0f}, {1440, 2960, 1440.0f / 1080.0f}};
    for (const auto& sc : screens) {
        // The size is set before the load, so each pass builds the layout for its own screen from
        // the start.
        Screen::SetSize(sc.w, sc.h);
        Load();
        Step();
        const float W = static_cast<float>(sc.w), H = static_cast<float>(sc.h), s = sc.s;
        SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
        // On 720 x 1280 the factor is 2/3: the left edge is at 13.33, and the bottom edge is 30 +
        // 100 units below the top, at 1280 - 86.67 = 1193.33.
        ExpectRect(ScreenRect("TopLeft"), 20 * s, H - 130 * s, 200 * s, 100 * s);
        ExpectRect(ScreenRect("Corner"), 170 * s, H - 130 * s, 50 * s, 20 * s);  // bottom-right of TopLeft
        // With anchors on both sides, a sizeDelta of -40 means 40 units narrower than the parent,
        // and the middle pivot splits that into 20 on each side.
        ExpectRect(ScreenRect("Bottom"), 20 * s, 10 * s, W - 40 * s, 150 * s);
        ExpectRect(ScreenRect("Button"), W / 2 - 150 * s, H / 2 - 60 * s, 300 * s, 120 * s);
        // Same rectangle as the button, because the label's anchors span its parent and its
        // sizeDelta is zero.
        ExpectRect(ScreenRect("Label"), W / 2 - 150 * s, H / 2 - 60 * s, 300 * s, 120 * s);
        // Rectangles are in canvas units; the canvas is the screen over the scale factor.
        EXPECT_NEAR(Rt("Bottom")->rect().width, W / s - 40, 1e-2f);
        EXPECT_NEAR(Rt("Canvas")->rect().height, H / s, 1e-2f);
        Vector2 centre;
        std::string why;
        ASSERT_TRUE(ui::ScreenPointOf("Button", centre, why)) << why;
        EXPECT_NEAR(centre.x, W / 2, 1e-3f);
        EXPECT_NEAR(centre.y, H / 2, 1e-3f);
    }
}

TEST_F(UiTest, AScreenChangeKeepsAnchoredPositionsAndMovesGameCodeWritesAlong) {
    Load();
    Step();
    RectTransform* tl = Rt("TopLeft");
    // Game code moves the object itself: the anchored position follows.
    tl->transform()->SetLocalPosition(tl->transform()->localPosition() + Vector3{5, -5, 0});
    // The file gave (20, -30), and the move of (5, -5) is added to it.
    EXPECT_EQ(tl->anchoredPosition(), (Vector2{25, -35}));
    // The width is still 1080, so the scale factor stays 1 and only the anchoring to the top edge
    // comes into play.
    Screen::SetSize(1080, 2400);  // taller: the top edge moves up by 480 pixels
    Step();
    EXPECT_EQ(tl->anchoredPosition(), (Vector2{25, -35}));
    ExpectRect(ScreenRect("TopLeft"), 25, 2400 - 135, 200, 100);
    // Overlay world positions are screen pixels.
    Vector3 p = Obj("Corner")->transform()->position();
    // The object's position is that of its pivot, here the bottom-right corner: 25 + 200 = 225.
    EXPECT_NEAR(p.x, 225, 1e-3f);
    EXPECT_NEAR(p.y, 2400 - 135, 1e-3f);
}

TEST_F(UiTest, CopiesKeepTheirAnchoredPositionUnderANewParent) {
    Load();
    Step();
    // No position is given, so the copy keeps its anchored position and not its place on the
    // screen. It must turn up in the corner of its new parent.
    GameObject* copy = Instantiate(Obj("Corner"), Obj("Bottom")->transform());
    ASSERT_NE(copy, nullptr);
    RectTransform* rt = RectTransform::Find(copy);
    EXPECT_EQ(rt->anchoredPosition(), Vector2::zero());
    Step();
    // Bottom-right corner of "Bottom" (20..1060 wide, 10..160 high).
    Vector3 c[4];
    rt->GetWorldCorners(c);
    EXPECT_NEAR(c[3].x, 1060, 1e-3f);
    EXPECT_NEAR(c[3].y, 10, 1e-3f);
    // A copy given a world position keeps that position.
    GameObject* placed = Instantiate(Obj("Corner"), Vector3{300, 400, 0}, Quaternion::identity(), Obj("Canvas")->transform());
    // The layout of this frame must not pull the copy back to the place its old anchored position
    // would give.
    Step();
    EXPECT_NEAR(placed->transform()->position().x, 300, 1e-3f);
    EXPECT_NEAR(placed->transform()->position().y, 400, 1e-3f);
}

TEST_F(UiTest, GridLayoutPlacesChildrenInCellsAndFollowsCellSizeChanges) {
    dir.Write("Scenes/Grid.json", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Grid", "components": [
           {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [750, 900]},
           {"type": "GridLayoutGroup", "cellSize": [215, 290], "spacing": [10, 6], "padding": [5, 5, 8, 8],
            "constraint": "FixedColumnCount", "constraintCount": 3}],
         "children": [{"name": "C0"}, {"name": "C1"}, {"name": "Hidden", "active": false}, {"name": "C2"}, {"name": "C3"}]}
      ]}]})");
    // Children need rectangles; files usually give them, here AddComponent does.
    Load("Grid");
    // The inactive child gets a rectangle as well, so that it is skipped for being inactive and
    // not for lacking one.
    for (const char* n : {"C0", "C1", "C2", "C3", "Hidden"}) RectTransform::Of(Obj(n));
    Step();
    const float top = 1920.0f;
    // One column is 215 + 10 = 225 wide and one row is 290 + 6 = 296 high. The padding puts the
    // first cell 5 from the left and 8 from the top.
    ExpectRect(ScreenRect("C0"), 5, top - 8 - 290, 215, 290);
    ExpectRect(ScreenRect("C1"), 5 + 225, top - 8 - 290, 215, 290);
    ExpectRect(ScreenRect("C2"), 5 + 450, top - 8 - 290, 215, 290);  // the inactive child takes no cell
    ExpectRect(ScreenRect("C3"), 5, top - 8 - 296 - 290, 215, 290);
    // Written straight to the field with no further call; the next step has to notice it. Three
    // columns of 670 are far wider than the 750 of the grid, but the fixed column count still
    // keeps C1 beside C0.
    Obj("Grid")->GetComponent<GridLayoutGroup>()->cellSize = {670, 45};
    Step();
    ExpectRect(ScreenRect("C1"), 5 + 680, top - 8 - 45, 670, 45);
}

TEST_F(UiTest, AContentSizeFitterStacksSectionsOfAVerticalList) {
    dir.Write("Scenes/List.json", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Content", "components": [
           {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0]},
           {"type": "VerticalLayoutGroup", "spacing": 4},
           {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}],
         "children": [
           {"name": "Title", "components": [{"type": "RectTransform", "sizeDelta": [750, 45]}]},
           {"name": "Cards", "components": [{"type": "RectTransform", "sizeDelta": [750, 888]}]}]}
      ]}]})");
    Load("List");
    Step();
    // The file gives a height of 0, and the fitter raises it to the children plus one gap, 937.
    // The pivot is at the top, so the list grows downwards from the top of the screen.
    EXPECT_NEAR(Rt("Content")->rect().height, 45 + 4 + 888, 1e-3f);
    ExpectRect(ScreenRect("Title"), 0, 1920 - 45, 750, 45);
    ExpectRect(ScreenRect("Cards"), 0, 1920 - 45 - 4 - 888, 750, 888);
}

// ---------------- pointer routing ----------------

TEST_F(UiTest, APressGoesToTheTopRaycastTargetAndBubblesFromAChild) {
    Load();
    Step();
    const Vector2 overlap{600, 960}, buttonOnly{450, 960};  // the cover spans x 530..630
    Press(overlap);
    Release(overlap);
    EXPECT_EQ(g_events.empty() ? "" : Only("cover").front(), "cover:down");
    EXPECT_TRUE(Only("button").empty());
    std::string why;
    Vector2 at;
    // ClickTarget aims at the centre, (540, 960), which the cover hides. It refuses and names the
    // object in the way instead of clicking that one.
    EXPECT_FALSE(ui::ClickTarget("Button", at, why));
    EXPECT_EQ(why, "\"Button\" is covered by \"Cover\"");
    // The label drawn over the button is the hit; the press bubbles up to the button.
    g_events.clear();
    Press(buttonOnly);
    Release(buttonOnly);
    EXPECT_EQ(Only("button"), (Events{"button:down", "button:up", "button:click"}));
    // Without its raycast target the cover lets presses through.
    Obj("Cover")->GetComponent<Image>()->raycastTarget = false;
    g_events.clear();
    Press(overlap);
    Release(overlap);
    EXPECT_EQ(Only("button"), (Events{"button:down", "button:up", "button:click"}));
    EXPECT_TRUE(Only("cover").empty());
    EXPECT_TRUE(ui::ClickTarget("Button", at, why)) << why;
    EXPECT_EQ(at, (Vector2{540, 960}));
}

TEST_F(UiTest, DrawOrderFollowsSiblingOrderAndSoDoPresses) {
    Load();
    Step();
    // Lists the graphics of the first canvas from back to front. Objects without a graphic, such
    // as "Bottom" and "Target", do not appear.
    auto order = [] {
        std::vector<std::string> names;
        for (Graphic* g : UIModule::get()->drawOrder().front().graphics) names.push_back(g->gameObject()->name);
        return names;
    };
    EXPECT_EQ(order(), (Events{"TopLeft", "Button", "Label", "Cover"}));
    Obj("Button")->transform()->SetAsLastSibling();  // the button and its label now draw over the cover
    const Vector2 overlap{600, 960};
    Press(overlap);
    Release(overlap);
    // The label moves along with its parent, straight after it, so the pair passes the cover as
    // one block.
    EXPECT_EQ(order(), (Events{"TopLeft", "Cover", "Button", "Label"}));
    EXPECT_EQ(Only("button"), (Events{"button:down", "button:up", "button:click"}));
    EXPECT_TRUE(Only("cover").empty());
}

TEST_F(UiTest, DragAndUpReachThePressedObjectOutsideItsRect) {
    Load();
    Step();
    Press({450, 960});
    MoveTo({455, 960});   // within the drag threshold: no drag yet
    MoveTo({100, 300});   // far outside the button
    MoveTo({90, 310});
    Release({80, 320});
    // The move that crosses the threshold gives both begin and drag. The release gives up before
    // end, adds no drag of its own and makes no click.
    EXPECT_EQ(Only("button"), (Events{"button:down", "button:begin", "button:drag", "button:drag", "button:up", "button:end"}));
    const auto& d = Obj("Button")->GetComponent<UiProbe>()->deltas;
    ASSERT_EQ(d.size(), 2u);
    // 100 - 455 = -355 and 300 - 960 = -660. The small move before it made no drag event, yet it
    // still counts as the previous position.
    EXPECT_EQ(d[0], (Vector2{-355, -660}));  // since the previous event, not the press
    EXPECT_EQ(d[1], (Vector2{-10, 10}));
}

TEST_F(UiTest, AnObjectDisabledWhilePressedGetsNoUp) {
    Load();
    Step();
    Press({450, 960});
    // Switched off between press and release, the object must get no drag, up or click, although
    // the pointer moves far enough for a drag.
    Obj("Button")->SetActive(false);
    MoveTo({300, 300});
    Release({300, 300});
    EXPECT_EQ(Only("button"), (Events{"button:down"}));
    // Re-enabled, it takes the next press as usual.
    Obj("Button")->SetActive(true);
    g_events.clear();
    Press({450, 960});
    Obj("Button")->GetComponent<UiProbe>()->SetEnabled(false);  // the handler alone
    Release({450, 960});
    EXPECT_EQ(Only("button"), (Events{"button:down"}));
    // The count is one and not two, because the first press was lost when the whole object went
    // inactive.
    EXPECT_EQ(Obj("Target")->GetComponent<UiTarget>()->hits, 1);  // the Button itself still clicked
}

TEST_F(UiTest, ClickFollowsUpInTheSameFrameBeforeUpdate) {
    Load();
    Step();
    Press({450, 960});
    g_events.clear();
    Release({450, 960});
    // The whole list is compared here, update entry included, which proves that input is handled
    // before the components' Update.
    EXPECT_EQ(g_events, (Events{"button:up", "button:click", "button:update"}));
    // Released elsewhere: up without a click.
    g_events.clear();
    Press({450, 960});
    // The release lies above the button, whose top is at 1020. No move was injected in between, so
    // there are no drag events either.
    Release({450, 1500});
    EXPECT_EQ(Only("button"), (Events{"button:down", "button:up"}));
    // Press and release within one frame still deliver down, up and click in order.
    g_events.clear();
    // Both events wait for the same step, and neither may swallow the other.
    Input::InjectPointerDown({450, 960});
    Input::InjectPointerUp({450, 960});
    Step();
    EXPECT_EQ(g_events, (Events{"button:down", "button:up", "button:click", "button:update"}));
}

TEST_F(UiTest, AuthoredAndRunTimeClickListenersRunInOrder) {
    Load();
    Step();
    auto* button = Obj("Button")->GetComponent<Button>();
    auto* target = Obj("Target")->GetComponent<UiTarget>();
    std::vector<int> order;
    // Stores the hit count at the moment of the call: 1 means that the authored Hit had already
    // run, 0 would mean that the listener came first. The lambda refers to locals, so it must not
    // be invoked after this test.
    button->onClick.AddListener([&] { order.push_back(target->hits); });
    Press({450, 960});
    Release({450, 960});
    EXPECT_EQ(target->hits, 1);
    EXPECT_TRUE(target->flag);
    EXPECT_EQ(order, (std::vector<int>{1}));  // after the authored call
    // Rebinding removes the run-time listener, never the authored calls.
    button->onClick.RemoveAllListeners();
    // The hit count goes up to 2 while the listener's list stays at one entry.
    button->onClick.Invoke();
    EXPECT_EQ(target->hits, 2);
    EXPECT_EQ(order.size(), 1u);
    // A non-interactable button swallows the press and does nothing.
    button->interactable = false;
    Press({450, 960});
    Release({450, 960});
    EXPECT_EQ(target->hits, 2);
}

TEST_F(UiTest, ACanvasGroupLetsPointersThroughOrSwitchesControlsOff) {
    Load();
    Step();
    auto* group = Obj("Cover")->AddComponent<CanvasGroup>();
    // Takes the cover out of the hit test, although its image is still a raycast target.
    group->blocksRaycasts = false;
    Press({600, 960});
    Release({600, 960});
    EXPECT_EQ(Only("button"), (Events{"button:down", "button:up", "button:click"}));
    EXPECT_EQ(Obj("Target")->GetComponent<UiTarget>()->hits, 1);
    auto* off = Obj("Button")->AddComponent<CanvasGroup>();
    // This group sits on the button itself and stops its click action, so the count stays at 1.
    off->interactable = false;
    Press({450, 960});
    Release({450, 960});
    EXPECT_EQ(Obj("Target")->GetComponent<UiTarget>()->hits, 1);
}

TEST_F(UiTest, AFileWithAnUnknownClickMethodIsRefused) {
    dir.Write("Scenes/Bad.json", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "T", "components": [{"type": "UiTarget"}]},
        {"name": "B", "components": [{"type": "Image"}, {"type": "Button", "onClick": [
           {"target": "Canvas/T", "component": "UiTarget", "method": "Miss"}]}]}]}]})");
    // Must exist before the load, since it is the load that writes the message.
    LogCapture log;
    // The wrong name is found while the scene loads, not later at the first click.
    EXPECT_FALSE(engine->LoadSceneNow("Bad"));
    EXPECT_TRUE(log.contains("no method UiTarget.Miss is registered for UI calls")) << log.lines().back();
}

TEST_F(UiTest, AToggleFlipsAndPassesItsValueToAnAuthoredCall) {
    dir.Write("Scenes/Toggle.json", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "T", "components": [{"type": "UiTarget"}]},
        {"name": "Slowmo", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "Image"},
           {"type": "Toggle", "isOn": false, "graphic": "Canvas/Slowmo/Check",
            "onValueChanged": [{"target": "Canvas/T", "component": "UiTarget", "method": "SetFlag"}]}],
         "children": [{"name": "Check", "components": [{"type": "Image", "raycastTarget": false}]}]}]}]})");
    Load("Toggle");
    Step();
    auto* t = Obj("T")->GetComponent<UiTarget>();
    auto* check = Obj("Check")->GetComponent<Image>();
    // The toggle starts off, so it has disabled its check mark by now.
    EXPECT_FALSE(check->enabled());
    Press({540, 960});
    Release({540, 960});
    EXPECT_TRUE(Obj("Slowmo")->GetComponent<Toggle>()->isOn());
    // The authored call has no "arg" in the file, so the method gets the toggle's new value: true
    // here, false after the second click.
    EXPECT_TRUE(t->flag);
    EXPECT_TRUE(check->enabled());
    Press({540, 960});
    Release({540, 960});
    EXPECT_FALSE(t->flag);
}

TEST_F(UiTest, ADragInAScrollViewCancelsTheButtonPressedInIt) {
    dir.Write("Scenes/Scroll.json", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "View", "components": [
           {"type": "RectTransform", "sizeDelta": [600, 800]}, {"type": "Image"}, {"type": "RectMask2D"},
           {"type": "ScrollRect", "content": "Canvas/View/Content", "horizontal": false, "movementType": "Clamped",
            "inertia": false}],
         "children": [{"name": "Content", "components": [
           {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 2000]}],
           "children": [
             {"name": "Item", "components": [
               {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                "sizeDelta": [400, 100], "anchoredPosition": [0, -20]},
               {"type": "Image"}, {"type": "Button"}, {"type": "UiTapProbe", "label": "item"}]},
             {"name": "Far", "components": [
               {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                "sizeDelta": [400, 100], "anchoredPosition": [0, -1500]},
               {"type": "Image"}]}]}]}]}]})");
    // The item carries the probe that handles presses only. One that handled drags would take the
    // drag itself, and the list above it would never see it.
    Load("Scroll");
    Step();
    auto* scroll = Obj("View")->GetComponent<ScrollRect>();
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);  // at the top
    // The view spans y 560..1360; the item sits just below its top.
    Press({540, 1300});
    // The item spans y 1240..1340, so the press at 1300 hit it. This move of 30 crosses the drag
    // threshold and starts the scroll.
    MoveTo({540, 1330});
    MoveTo({540, 1500});
    // The up comes without a click, so a button in a list is not set off by scrolling.
    EXPECT_EQ(Only("item"), (Events{"item:down", "item:up"}));  // cancelled when the list took the drag
    Release({540, 1500});
    EXPECT_EQ(Only("item"), (Events{"item:down", "item:up"}));
    // The list follows the finger from where the drag began (1330), not from the press.
    EXPECT_NEAR(Rt("Content")->anchoredPosition().y, 170, 1e-3f);
    // The content is 2000 high and the view 800, which leaves 1200 to scroll. Position 1 is the
    // top and 0 the bottom.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 170.0f / 1200.0f, 1e-4f);
    // Clamped at the end of the list.
    Press({540, 700});
    MoveTo({540, 1350});
    // Unclamped, the content would stand at 170 + (3000 - 1350) = 1820; it stops at 1200.
    MoveTo({540, 3000});
    Release({540, 3000});
    EXPECT_NEAR(Rt("Content")->anchoredPosition().y, 1200, 1e-3f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(Rt("Content")->anchoredPosition().y, 600, 1e-3f);
    // Items scrolled out of the view are clipped away from presses.
    Step();
    Vector2 at;
    std::string why;
    // Scrolled by 600, the item spans y 1840..1940. Its centre is still on the screen but above
    // the view's top edge at 1360, so the mask is what rules it out.
    EXPECT_FALSE(ui::ClickTarget("Item", at, why));
}

TEST_F(UiTest, AScreenSpaceCameraCanvasTakesPressesThroughItsCamera) {
    dir.Write("Scenes/Cam.json", R"({"objects": [
      {"name": "UICamera", "position": [0, 0, -50], "components": [{"type": "Camera", "fieldOfView": 40}]},
      {"name": "Canvas", "components": [
         {"type": "Canvas", "renderMode": "ScreenSpaceCamera", "worldCamera": "UICamera", "planeDistance": 30}],
       "children": [
         {"name": "Corner", "components": [
            {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [100, 100]},
            {"type": "Image"}, {"type": "UiProbe", "label": "corner"}]}]}]})");
    // The camera stands at z -50 and the canvas 30 in front of it, so the canvas has to end up at
    // z -20.
    Load("Cam");
    Step();
    Vector2 at;
    std::string why;
    ASSERT_TRUE(ui::ClickTarget("Corner", at, why)) << why;
    // The corner square is 100 wide, so its centre is 50 in from the right and bottom edges. The
    // tolerance is wider than elsewhere because the point passes through the camera's projection.
    EXPECT_NEAR(at.x, 1030, 1e-2f);
    EXPECT_NEAR(at.y, 50, 1e-2f);
    Press(at);
    Release(at);
    EXPECT_EQ(Only("corner"), (Events{"corner:down", "corner:up", "corner:click"}));
    // The canvas stands planeDistance in front of its camera.
    EXPECT_NEAR(Obj("Canvas")->transform()->position().z, -20, 1e-3f);
}

TEST_F(UiTest, DriverPointsNameWhyTheyFail) {
    dir.Write("Scenes/World.json", R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Tank", "position": [0, 0, 10]},
      {"name": "Ghost", "position": [0, 0, -10]},
      {"name": "Sleeper", "active": false},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Plain", "components": [{"type": "RectTransform"}]},
        {"name": "Deco", "components": [{"type": "Image", "raycastTarget": false}]}]}]})");
    Load("World");
    Step();
    Vector2 at;
    std::string why;
    // An object outside the canvas gets its point through the main camera. The tank is straight
    // ahead of it, so the point is the middle of the screen.
    ASSERT_TRUE(ui::ScreenPointOf("Tank", at, why)) << why;
    EXPECT_NEAR(at.x, 540, 1e-3f);
    EXPECT_NEAR(at.y, 960, 1e-3f);
    EXPECT_TRUE(ui::ScreenPointOf("Plain", at, why)) << why;
    EXPECT_EQ(at, (Vector2{540, 960}));
    // The flag picks the function under test. Asking for a click is stricter than asking for a
    // point: "Tank" has a point but takes no clicks.
    struct Case {
        const char* name;
        bool click;
        const char* why;
    } cases[] = {
        {"Nobody", false, "no object named \"Nobody\""},
        {"Sleeper", false, "\"Sleeper\" is inactive"},
        {"Ghost", false, "\"Ghost\" is behind the camera"},
        {"Nobody", true, "no object named \"Nobody\""},
        {"Sleeper", true, "\"Sleeper\" is inactive"},
        {"Tank", true, "\"Tank\" is not a raycast target"},
        {"Deco", true, "\"Deco\" is not a raycast target"},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_FALSE(c.click ? ui::ClickTarget(c.name, at, reason) : ui::ScreenPointOf(c.name, at, reason)) << c.name;
        EXPECT_EQ(reason, c.why);
    }
}

TEST_F(UiTest, KeysComeFromInjectedEvents) {
    Load();
    // Injected events take effect in the next step, so the key is queried after it.
    Input::InjectKey(KeyCode::W, true);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    Step();
    // The down state lasts one frame, while the held state stays until the key is let go.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    Input::InjectKey(KeyCode::W, false);
    Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

// ---------------- graphics ----------------

TEST_F(UiTest, RadialFillsCoverTheirShareOfTheRectangle) {
    Load();
    auto* img = Obj("TopLeft")->GetComponent<Image>();  // 200 x 100, pivot at its top-left corner
    img->type = Image::Type::Filled;
    // The rectangle is relative to the pivot. With the pivot at the top-left, x runs from 0 to 200
    // and y from -100 to 0.
    const Rect r = Rt("TopLeft")->rect();
    const float cx = r.x + r.width / 2, cy = r.y + r.height / 2, area = r.width * r.height;
    // Area and box are needed together: the right area alone could lie on the wrong side, and an
    // empty mesh would stay inside any box.
    struct Case {
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount, share;
        Rect box;  // in 0..1 of the rectangle
    } cases[] = {
        {Image::FillMethod::Radial360, 0, true, 0.25f, 0.25f, {0, 0, 0.5f, 0.5f}},     // from the bottom towards the left
        {Image::FillMethod::Radial360, 0, true, 0.5f, 0.5f, {0, 0, 0.5f, 1}},          // the left half
        {Image::FillMethod::Radial360, 0, false, 0.25f, 0.25f, {0.5f, 0, 0.5f, 0.5f}},  // towards the right
        {Image::FillMethod::Radial360, 2, true, 0.5f, 0.5f, {0.5f, 0, 0.5f, 1}},        // from the top: the right half
        {Image::FillMethod::Radial360, 0, true, 0.125f, 0.125f, {0, 0, 0.5f, 0.5f}},
        {Image::FillMethod::Radial360, 0, true, 1.0f, 1.0f, {0, 0, 1, 1}},
        {Image::FillMethod::Radial360, 0, true, 0.0f, 0.0f, {0, 0, 0, 0}},
        {Image::FillMethod::Radial180, 0, true, 0.5f, 0.5f, {0, 0, 0.5f, 1}},
        {Image::FillMethod::Radial90, 0, true, 0.5f, 0.5f, {0, 0, 1, 1}},
        {Image::FillMethod::Horizontal, 0, true, 0.3f, 0.3f, {0, 0, 0.3f, 1}},
        {Image::FillMethod::Horizontal, 1, true, 0.3f, 0.3f, {0.7f, 0, 0.3f, 1}},
        {Image::FillMethod::Vertical, 1, true, 0.25f, 0.25f, {0, 0.75f, 1, 0.25f}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(k.method)) + " origin " + std::to_string(k.origin) + " amount " +
                     std::to_string(k.amount));
        img->fillMethod = k.method;
        img->fillOrigin = k.origin;
        img->fillClockwise = k.clockwise;
        img->SetFillAmount(k.amount);
        // Fetched again for each case, after the fill settings have changed.
        const auto& mesh = img->mesh();
        EXPECT_NEAR(Area(mesh), k.share * area, 1e-2f);
        for (const auto& v : mesh) {
            // Position as a fraction of the rectangle, so that one set of boxes serves whatever
            // its size.
            const float u = (v.position.x - r.x) / r.width, w = (v.position.y - r.y) / r.height;
            EXPECT_GE(u, k.box.x - 1e-5f);
            EXPECT_LE(u, k.box.x + k.box.width + 1e-5f);
            EXPECT_GE(w, k.box.y - 1e-5f);
            EXPECT_LE(w, k.box.y + k.box.height + 1e-5f);
            // Texture coordinates follow the position.
            EXPECT_NEAR(v.uv0.x, u, 1e-5f);
            EXPECT_NEAR(v.uv0.y, w, 1e-5f);
        }
    }
    // The eighth of a Radial360 from the bottom is the triangle centre, bottom middle, bottom-left corner.
    img->fillMethod = Image::FillMethod::Radial360;
    // The direction is not set again: it is still clockwise from the last case in the table.
    img->fillOrigin = 0;
    img->SetFillAmount(0.125f);
    const auto& tri = img->mesh();
    // The triangle is half of the lower left quarter: 100 * 50 / 2 = 2500, an eighth of 20000.
    ASSERT_EQ(tri.size(), 3u);
    EXPECT_EQ(tri[0].position, (Vector3{cx, cy, 0}));
    EXPECT_EQ(tri[1].position, (Vector3{cx, r.y, 0}));
    EXPECT_NEAR(tri[2].position.x, r.x, 1e-3f);
    EXPECT_NEAR(tri[2].position.y, r.y, 1e-3f);
    // Amounts above 1 are cut to 1.
    img->SetFillAmount(1.7f);
    EXPECT_EQ(img->fillAmount(), 1.0f);
}

TEST_F(UiTest, MeshEffectsReworkTheVertexList) {
    Load();
    GameObject* go = Obj("TopLeft");
    auto* img = go->GetComponent<Image>();
    // A plain image is one quad, that is two triangles.
    EXPECT_EQ(img->mesh().size(), 6u);
    auto* shadow = go->AddComponent<Shadow>();
    shadow->effectDistance = {2, -3};
    const auto& v = img->mesh();
    // The shadow adds a moved copy of the six vertices.
    ASSERT_EQ(v.size(), 12u);
    const Rect r = Rt("TopLeft")->rect();
    EXPECT_EQ(v[0].position, (Vector3{r.x + 2, r.y - 3, 0}));  // the shadow first, drawn under
    EXPECT_EQ(v[0].color, (Color32{0, 0, 0, 128}));
    EXPECT_EQ(v[6].position, (Vector3{r.x, r.y, 0}));
    go->AddComponent<UiTwin>();
    // The second effect works on the shadow's result as well: 12 vertices become 24.
    EXPECT_EQ(img->mesh().size(), 24u);
    // Without the shadow the twin has only the image's six vertices to double.
    shadow->SetEnabled(false);
    EXPECT_EQ(img->mesh().size(), 12u);
}

TEST_F(UiTest, AMissingSpriteLeavesNoneAndNamesItsPathOnce) {
    Texture2D tex(16, 8);
    // Puts the folder in place before the picture is saved into it.
    dir.Write("UI/game/readme.txt", "");
    ASSERT_TRUE(tex.SavePng(dir.path() + "/UI/game/btn.png"));
    dir.Write("Scenes/Sprites.json", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Good", "components": [{"type": "Image", "sprite": "UI/game/btn"}]},
        {"name": "Bad", "components": [{"type": "Image", "sprite": "UI/game/no_such_picture"}]}]}]})");
    LogCapture log;
    Load("Sprites");
    EXPECT_EQ(Obj("Bad")->GetComponent<Image>()->sprite, nullptr);
    // Asking again for a path that already failed must return null without logging it a second
    // time.
    EXPECT_EQ(Sprite::Load("UI/game/no_such_picture"), nullptr);
    EXPECT_EQ(log.count("UI/game/no_such_picture"), 1);
    auto* good = Obj("Good")->GetComponent<Image>();
    ASSERT_NE(good->sprite, nullptr);
    EXPECT_EQ(good->sprite->size(), (Vector2{16, 8}));
    // Loading the same path twice gives the same sprite object, not an equal one.
    EXPECT_EQ(Sprite::Load("UI/game/btn"), good->sprite);
    good->SetNativeSize();
    // One canvas unit per pixel of the picture.
    EXPECT_EQ(Rt("Good")->sizeDelta(), (Vector2{16, 8}));
    EXPECT_EQ(good->sprite->texture().width(), 16);
}

TEST_F(UiTest, ATemplateButtonBindsItsCallsInsideEachCopy) {
    dir.Write("UI/FireButton.json", R"({"name": "FireButton", "components": [
        {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
         "sizeDelta": [220, 220], "anchoredPosition": [-40, 160]},
        {"type": "Image", "sprite": "UI/game/btn_fire_missing"},
        {"type": "Button", "onClick": [{"target": ".", "component": "UiTarget", "method": "Hit"}]},
        {"type": "UiTarget"}],
      "children": [{"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "FIRE", "fontSize": 40, "alignment": "MiddleCenter", "color": "#FFFFFFFF",
         "raycastTarget": false}]}]})");
    Load();
    const Template* t = Resources::LoadTemplate("UI/FireButton");
    ASSERT_NE(t, nullptr);
    GameObject* a = Instantiate(t, Obj("Canvas")->transform());
    // The click helper looks objects up by name, so this copy needs a name of its own.
    a->name = "FireA";
    // The copy has to be laid out before a point on it can be worked out.
    Step();
    Vector2 at;
    std::string why;
    ASSERT_TRUE(ui::ClickTarget("FireA", at, why)) << why;
    // The right edge is at 1080 - 40 = 1040 and the bottom edge at 160. Half of 220 inwards from
    // both gives (930, 270).
    EXPECT_EQ(at, (Vector2{1080 - 40 - 110, 160 + 110}));
    Press(at);
    Release(at);
    EXPECT_EQ(a->GetComponent<UiTarget>()->hits, 1);
    // A second copy calls its own component, not the first one's.
    GameObject* b = Instantiate(t, Obj("Bottom")->transform());
    // Called directly, with no pointer or layout involved. The target "." stands for the object
    // that holds the button, so each copy reaches its own component.
    b->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(b->GetComponent<UiTarget>()->hits, 1);
    EXPECT_EQ(a->GetComponent<UiTarget>()->hits, 1);
    EXPECT_EQ(a->transform()->Find("Label")->gameObject()->GetComponent<Text>()->alignment, TextAnchor::MiddleCenter);
}

TEST_F(UiTest, EnterAndExitFollowTheHitChain) {
    Load();
    Obj("Button")->AddComponent<UiHover>()->label = "button";
    Obj("Label")->AddComponent<UiHover>()->label = "label";
    Obj("Cover")->AddComponent<UiHover>()->label = "cover";
    Step();
    g_events.clear();
    MoveTo({450, 960});  // over the label, inside the button
    // The pointer over the label is over its parent too. Entering goes from parent to child.
    EXPECT_EQ(Only(""), (Events{"button:enter", "label:enter"}));
    g_events.clear();
    MoveTo({600, 960});  // the cover: both leave
    // Leaving goes from child to parent, and it is finished before the new object is entered.
    EXPECT_EQ(Only(""), (Events{"label:exit", "button:exit", "cover:enter"}));
    g_events.clear();
    Press({600, 960});
    Release({600, 960});
    // There is no second enter, because the pointer was already over the cover. The exit comes
    // last, after the click.
    EXPECT_EQ(Only("cover"), (Events{"cover:down", "cover:up", "cover:click", "cover:exit"}));  // the finger lifts
}

TEST_F(UiTest, SlicedImagesKeepTheirBordersAndTextsCountCharacters) {
    Texture2D tex(30, 30);
    // The border comes from a file beside the picture with the same base name, written before the
    // sprite is first loaded.
    dir.Write("UI/panel.sprite.json", R"({"border": [10, 10, 10, 10]})");
    ASSERT_TRUE(tex.SavePng(dir.path() + "/UI/panel.png"));
    Load();
    auto* img = Obj("TopLeft")->GetComponent<Image>();
    img->sprite = Sprite::Load("UI/panel");
    ASSERT_NE(img->sprite, nullptr);
    EXPECT_EQ(img->sprite->border, (Vector4{10, 10, 10, 10}));
    img->type = Image::Type::Sliced;
    const auto& mesh = img->mesh();
    EXPECT_EQ(mesh.size(), 54u);  // nine quads
    EXPECT_NEAR(Area(mesh), 200 * 100, 1e-2f);
    img->fillCenter = false;
    // Borders of 10 on all sides leave a centre of 180 x 80. Without it 20000 - 14400 = 5600
    // remains.
    EXPECT_NEAR(Area(img->mesh()), 200 * 100 - 180 * 80, 1e-2f);
    EXPECT_EQ(Text::CharacterCount("Build your base to unlock more weapons!"), 39);
    // Characters are counted, not bytes: these two take six bytes in UTF-8.
    EXPECT_EQ(Text::CharacterCount("再这"), 2);
    auto* label = Obj("Label")->GetComponent<Text>();
    label->text = "a\nbcd";
    label->fontSize = 20;
    // The longer line has three characters of 10 each, and two lines of 24 make the height.
    EXPECT_EQ(label->preferredSize(), (Vector2{30, 48}));
}

TEST_F(UiTest, TheDriverClicksNamedObjectsOrSaysWhyNot) {
    engine.reset();  // the driver makes its own
    // Runs one script to its end and hands back the failure text, which is empty if every command
    // worked. The loop stops only when Frame returns false, so both scripts finish with a quit.
    auto run = [&](const std::string& script, std::string& failure) {
        RunSettings s;
        s.headless = true;
        s.memoryPrefs = true;
        s.assetsDir = dir.path();
        s.scene = "Ui";
        s.scriptText = script;
        Driver d(s);
        std::string err;
        EXPECT_TRUE(d.Start(err)) << err;
        while (d.Frame()) {
        }
        failure = d.failure();
    };
    std::string failure;
    run("+0.1 click Button\n+0.1 quit\n", failure);
    EXPECT_NE(failure.find("click Button: \"Button\" is covered by \"Cover\""), std::string::npos) << failure;
    g_events.clear();
    // A click is refused when its object is covered, but a plain press at @Label only borrows the
    // label's centre and goes to whatever is on top there.
    run("+0.1 click Cover\n+0.1 press @Label\n+0.05 release @Label\n+0.1 quit\n", failure);
    EXPECT_EQ(failure, "");
    // The label's centre lies under the cover too, so the plain press there goes to the cover as well.
    EXPECT_EQ(Only("cover"), (Events{"cover:down", "cover:up", "cover:click", "cover:down", "cover:up", "cover:click"}));
    EXPECT_TRUE(Only("button").empty());
}

TEST_F(UiTest, AnObjectDestroyedByItsOwnPressGetsNothingMore) {
    Load();
    // The cover now has two handlers for the press: the probe from the scene file, which also
    // takes drags, and this one.
    Obj("Cover")->AddComponent<UiVanish>();
    Step();
    Press({600, 960});
    // Far enough for a drag, so a destroyed object that was still remembered as pressed would show
    // up here.
    MoveTo({300, 300});
    Release({300, 300});
    EXPECT_EQ(Obj("Cover"), nullptr);
    EXPECT_EQ(Only("vanish"), (Events{"vanish:down"}));
    EXPECT_EQ(Only("cover"), (Events{"cover:down"}));  // the probe beside it took the same press
    // The button that was under it takes the next press.
    Press({600, 960});
    Release({600, 960});
    // The list was not cleared, so this also shows that the first press did not fall through to
    // the button when the cover vanished.
    EXPECT_EQ(Only("button"), (Events{"button:down", "button:up", "button:click"}));
}
