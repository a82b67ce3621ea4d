// Screen points of named objects for the headless driver's "@NAME" and "click NAME", and its "snapshot".
#include "platform/camera.h"
#include "platform/driver/script.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_module.h"

namespace pf::ui {
namespace {
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// The second search runs only when the first finds nothing, and serves only to choose between the
// two reasons. It also sees inactive objects, so a hit there means the name exists but is switched
// off.
GameObject* FindActive(const std::string& name, std::string& why) {
    Scene* s = SceneManager::GetActiveScene();
    if (!s) {
        why = "no scene is loaded";
        return nullptr;
    }
    if (GameObject* go = s->FindObject(name)) return go;
    why = s->FindObject(name, true) ? Quoted(name) + " is inactive" : "no object named " + Quoted(name);
    return nullptr;
}

// The mean of the four corners, which is also right for a rotated quad. Corners (10,10), (10,30),
// (50,30) and (50,10) sum to (120,80), giving (30,20).
Vector2 Centre(const GraphicPlacement& p) {
    return (p.quad[0] + p.quad[1] + p.quad[2] + p.quad[3]) * 0.25f;
}

// Lays out first so that depth and placement match the current state of the UI. The layout pass
// numbers listed graphics from 0, so a negative depth means there is no placement to use; the
// point then comes from the rectangle itself, which lets a plain container be named too.
bool UiPoint(const RectTransform* rt, Vector2& out, std::string& why, const std::string& name) {
    UIModule* m = UIModule::get();
    if (m) m->Layout();
    const Graphic* g = rt->parts().graphic;
    if (g && g->depth() >= 0) {
        if (!g->placement().onScreenSide) {
            why = Quoted(name) + " is behind its canvas camera";
            return false;
        }
        out = Centre(g->placement());
        return true;
    }
    if (!rt->ScreenCenter(out)) {
        why = Quoted(name) + " is behind its canvas camera";
        return false;
    }
    return true;
}
}  // namespace

bool ScreenPointOf(const std::string& name, Vector2& out, std::string& why) {
    GameObject* go = FindActive(name, why);
    if (!go) return false;
    // Only a rectangle under a canvas takes the UI path. One without a canvas is located through
    // the main camera like an ordinary scene object.
    if (const RectTransform* rt = RectTransform::Find(go); rt && rt->canvas()) return UiPoint(rt, out, why, name);
    const Camera* cam = Camera::main();
    if (!cam) {
        why = "no camera to see " + Quoted(name);
        return false;
    }
    const Vector3 s = cam->WorldToScreenPoint(go->transform()->position());
    if (s.z <= 0.0f) {
        why = Quoted(name) + " is behind the camera";
        return false;
    }
    out = {s.x, s.y};
    return true;
}

bool ClickTarget(const std::string& name, Vector2& out, std::string& why) {
    GameObject* go = FindActive(name, why);
    if (!go) return false;
    return ClickPoint(go, out, why);
}

// Checks run from the most specific reason to the most general, so the script learns why a press
// would miss before the raycast is tried. The result is written to out only on success; a failure
// leaves it untouched and fills why.
bool ClickPoint(GameObject* go, Vector2& out, std::string& why) {
    const std::string& name = go->name;
    // A modal screen takes every press, so nothing of the game under it would get this one.
    if (const Engine* e = Engine::current())
        if (const char* cover = e->InputCover()) {
            why = Quoted(name) + " is covered by " + cover;
            return false;
        }
    UIModule* m = UIModule::get();
    const RectTransform* rt = RectTransform::Find(go);
    const Graphic* g = rt ? rt->parts().graphic : nullptr;
    if (!m || !g || !g->isActiveAndEnabled() || !g->raycastTarget || !rt->canvas()) {
        why = Quoted(name) + " is not a raycast target";
        return false;
    }
    // Must come before depth, clip and corners are read, since this pass fills them in.
    m->Layout();
    const GraphicPlacement& p = g->placement();
    if (g->depth() < 0) {
        why = Quoted(name) + " is not drawn (its canvas is off)";
        return false;
    }
    if (!p.blocksRaycasts) {
        why = Quoted(name) + " is not a raycast target (a canvas group lets pointers through)";
        return false;
    }
    if (!p.onScreenSide) {
        why = Quoted(name) + " is behind its canvas camera";
        return false;
    }
    const Vector2 c = Centre(p);
    // The right and top limits are exclusive: on a screen 800 wide, x = 799.5 is accepted and x =
    // 800 is off the screen.
    if (c.x < 0.0f || c.y < 0.0f || c.x >= static_cast<float>(Screen::width()) || c.y >= static_cast<float>(Screen::height())) {
        why = Quoted(name) + " is off the screen";
        return false;
    }
    // Only the centre counts, because that is where the press lands. A graphic partly cut off by a
    // mask still passes while its centre is inside the clip.
    if (p.clipped && !p.clip.Contains(c)) {
        why = Quoted(name) + " is clipped by a mask at its centre";
        return false;
    }
    const Graphic* top = m->Raycast(c);
    if (!top) {
        why = "nothing takes a press at the centre of " + Quoted(name);
        return false;
    }
    // A hit on a descendant is accepted, so a label lying over its button does not count as a
    // cover. A sibling or a parent's graphic on top does.
    if (top != g && !top->transform()->IsChildOf(go->transform())) {
        why = Quoted(name) + " is covered by " + Quoted(top->gameObject()->name);
        return false;
    }
    out = c;
    return true;
}

namespace {
std::string UiPathOf(const GameObject* go) {
    std::string path = go->name;
    for (const Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name + "/" + path;
    return path;
}

// Goes depth first, listing a parent before its children. An inactive object ends its whole
// branch, while one that merely has no drawn graphic is left out and its children are still
// searched.
void Collect(GameObject* go, Json& out) {
    if (!go->activeInHierarchy()) return;
    const RectTransform* rt = RectTransform::Find(go);
    const Graphic* g = rt ? rt->parts().graphic : nullptr;
    if (rt && rt->canvas() && g && g->isActiveAndEnabled() && g->depth() >= 0 && g->placement().onScreenSide) {
        const Rect& b = g->placement().bounds;
        // The rect is written as two opposite corners, not as a corner and a size: x 10, y 20,
        // width 40, height 30 becomes 10, 20, 50, 50. It is copied out before ClickPoint below,
        // which lays out again and rewrites the placement that b refers to.
        Json e = {{"name", go->name}, {"path", UiPathOf(go)}, {"rect", {b.x, b.y, b.x + b.width, b.y + b.height}}};
        if (const auto* text = dynamic_cast<const Text*>(g)) e["text"] = text->text;
        Vector2 at;
        std::string why;
        // Uses the same test as a scripted click, so the flag agrees with what "click" would do on
        // this object. The point and the reason are dropped.
        e["click"] = ClickPoint(go, at, why);
        out.push_back(std::move(e));
    }
    for (int i = 0; i < go->transform()->childCount(); ++i) Collect(go->transform()->GetChild(i)->gameObject(), out);
}

// "snapshot": what a player sees of the UI this frame, as one "ui" event.
class SnapshotCommand : public ScriptCommand {
public:
    bool Step(Driver&, std::string&) override {
        // Collect reads depth and placement before its first call to ClickPoint, so the layout has
        // to be current by then.
        if (UIModule* m = UIModule::get()) m->Layout();
        Json objects = Json::array();
        if (Scene* s = SceneManager::GetActiveScene())
            for (GameObject* root : s->GetRootGameObjects()) Collect(root, objects);
        Events::Emit("ui", {{"objects", std::move(objects)}});
        return true;
    }
};

// The driver finds named points through the UI once this layer is linked in.
[[maybe_unused]] const bool g_installed = [] {
    // Runs during static initialisation; the returned true only gives the constant a value. The
    // factory below reports bad arguments by setting error and returning null.
    SetScreenPointResolver(&ScreenPointOf);
    SetClickResolver(&ClickTarget);
    ScriptCommands::Register("snapshot", [](const std::vector<std::string>& args, std::string& error)
                                             -> std::unique_ptr<ScriptCommand> {
        if (!args.empty()) {
            error = "snapshot takes no arguments";
            return nullptr;
        }
        return std::make_unique<SnapshotCommand>();
    });
    return true;
}();
}  // namespace

}  // namespace pf::ui
