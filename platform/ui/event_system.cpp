// Pointer routing: from injected finger events to the handler interfaces of UI components.
#include <algorithm>

#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_module.h"

namespace pf {

PF_MODULE(UIModule, -90);

namespace {
// A component takes part simply by deriving from I, since the interface is looked up at run time.
// A dead, disabled or inactive one counts as having no handler, so searches pass over it.
template <class I>
bool HandlesNow(const Component* c) {
    return c->alive() && c->isActiveAndEnabled() && dynamic_cast<const I*>(c) != nullptr;
}

template <class I>
bool HasHandler(const GameObject* go) {
    for (const auto& c : go->components())
        if (HandlesNow<I>(c.get())) return true;
    return false;
}

// The nearest object, from go upwards, with an active handler of I.
template <class I>
GameObject* HandlerOf(GameObject* go) {
    if (!go || !go->alive()) return nullptr;
    // The walk starts at go itself and stops at the first match, so a handler on a child hides the
    // same handler on its parents.
    for (Transform* t = go->transform(); t; t = t->parent())
        if (HasHandler<I>(t->gameObject())) return t->gameObject();
    return nullptr;
}

// Calls every active handler of I on the object; each is checked again just before its call, as an earlier
// one may have switched it off.
template <class I, class F>
bool Send(GameObject* go, F&& call) {
    if (!go || !go->alive()) return false;
    // The targets are gathered as handles before any call, because a handler may add or remove
    // components and upset a loop over components() itself.
    std::vector<Handle<Component>> targets;
    for (const auto& c : go->components())
        if (HandlesNow<I>(c.get())) targets.emplace_back(c.get());
    for (auto& h : targets)
        if (Component* c = h.get(); c && c->isActiveAndEnabled()) call(*dynamic_cast<I*>(c));
    // True when there was a handler at the start, even if an earlier one switched the others off
    // before their turn.
    return !targets.empty();
}

// Only the nearest object with a handler gets the call; it does not bubble further. The object is
// picked before the handlers run, so Press tests alive() on the result.
template <class I, class F>
GameObject* SendUp(GameObject* go, F&& call) {
    if (!go || !go->alive()) return nullptr;
    GameObject* target = HandlerOf<I>(go);
    if (target) Send<I>(target, call);
    return target;
}

// In seconds of unscaled time, measured from press to press.
constexpr float kDoubleClickTime = 0.3f;
}  // namespace

UIModule* UIModule::get() {
    Engine* e = Engine::current();
    return e ? e->module<UIModule>() : nullptr;
}

void UIModule::MarkStructureDirty() {
    if (UIModule* m = get()) m->dirty_ = true;
}

// Adding a canvas twice keeps one entry, yet still marks the structure dirty.
void UIModule::AddCanvas(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
    dirty_ = true;
}

void UIModule::RemoveCanvas(Canvas* c) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end());
    dirty_ = true;
}

// A press or drag in progress is dropped without up, exit or end-drag calls, and the click history
// goes with it.
void UIModule::SceneUnloading(Scene&) {
    data_ = PointerEventData{};
    pressed_ = false;
}

void UIModule::AfterLateUpdate() { Layout(); }

void UIModule::Input() {
    const auto& events = pf::Input::frameEvents();
    if (events.empty()) return;
    // Handlers are found by screen position, so the layout is brought up to date before the first
    // event is routed. Frames without events leave it to AfterLateUpdate.
    Layout();
    for (const auto& e : events) RouteEvent(e);
}

// A single disabled raycaster closes the whole canvas to hits, while a canvas with none at all
// still takes them.
bool UIModule::CanvasTakesHits(const Canvas* c) const {
    for (const GraphicRaycaster* r : c->gameObject()->GetComponents<GraphicRaycaster>())
        if (!r->enabled()) return false;
    return true;
}

// Both lists are walked backwards because what is drawn later lies on top; the first graphic to
// pass is therefore the topmost. The flags are tested before the geometry.
Graphic* UIModule::Raycast(Vector2 p) {
    EnsureLayout();
    for (auto d = draws_.rbegin(); d != draws_.rend(); ++d) {
        if (!d->canvas->isActiveAndEnabled() || !CanvasTakesHits(d->canvas)) continue;
        for (auto it = d->graphics.rbegin(); it != d->graphics.rend(); ++it) {
            Graphic* g = *it;
            if (g->raycastTarget && g->placement().blocksRaycasts && g->isActiveAndEnabled() && g->ContainsScreenPoint(p))
                return g;
        }
    }
    return nullptr;
}

// Uses the same order and tests as Raycast without stopping, so the first element is what Raycast
// would return. A change to the tests in one must be made in the other.
std::vector<Graphic*> UIModule::RaycastAll(Vector2 p) {
    EnsureLayout();
    std::vector<Graphic*> out;
    for (auto d = draws_.rbegin(); d != draws_.rend(); ++d) {
        if (!d->canvas->isActiveAndEnabled() || !CanvasTakesHits(d->canvas)) continue;
        for (auto it = d->graphics.rbegin(); it != d->graphics.rend(); ++it) {
            Graphic* g = *it;
            if (g->raycastTarget && g->placement().blocksRaycasts && g->isActiveAndEnabled() && g->ContainsScreenPoint(p))
                out.push_back(g);
        }
    }
    return out;
}

void UIModule::RouteEvent(const pf::Input::PointerEvent& e) {
    EnsureLayout();
    Graphic* g = Raycast(e.position);
    // A handle: a handler may destroy the object before the next step uses it.
    const Handle<GameObject> hit = g ? g->gameObject() : nullptr;
    // Must come before position is overwritten: going from (10, 10) to (13, 14) gives (3, 4). The
    // first event has nothing to compare with and gives zero.
    data_.delta = seenPointer_ ? e.position - data_.position : Vector2::zero();
    data_.position = e.position;
    seenPointer_ = true;
    data_.pointerCurrentRaycast = {hit, e.position};
    using K = pf::Input::PointerEvent::Kind;
    switch (e.kind) {
        case K::Down:
            // One finger: a second press without a release first lets go of the first.
            if (pressed_) Release(hit.get());
            // Enter handlers run before the down handlers. They may destroy the object, hence the
            // second hit.get() for Press.
            EnterExit(hit.get());
            Press(hit.get());
            break;
        case K::Move:
            EnterExit(hit.get());
            if (pressed_) Move();
            break;
        case K::Up:
            // The release goes first, so up and click arrive while the object still counts as
            // entered.
            if (pressed_) Release(hit.get());
            // The finger leaves the screen.
            EnterExit(nullptr);
            break;
    }
}

void UIModule::Press(GameObject* hitObject) {
    PointerEventData& d = data_;
    // Handlers may destroy what was hit; look it up again after each of them.
    const Handle<GameObject> hit = hitObject;
    d.pressPosition = d.position;
    d.delta = Vector2::zero();
    d.eligibleForClick = true;
    d.dragging = false;
    // Reset before the handlers run, so that one of them can turn the threshold off for this press
    // alone.
    d.useDragThreshold = true;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    GameObject* press = SendUp<IPointerDownHandler>(hit.get(), [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    if (press && !press->alive()) press = nullptr;
    // An object with only a click handler still becomes the press target, which Release needs in
    // order to click it.
    if (!press) press = HandlerOf<IPointerClickHandler>(hit.get());
    const float now = Time::unscaledTime();
    // Each press restarts the interval, so presses at 1.0, 1.2 and 1.4 s on one object count 1, 2,
    // 3. Another object or a longer gap starts again at 1.
    if (press && d.lastPress.get() == press && now - d.clickTime < kDoubleClickTime) ++d.clickCount;
    else d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress = press;
    d.rawPointerPress = hit;
    // Looked up apart from the press target, so a button may take the press while an object above
    // it takes the drag.
    d.pointerDrag = HandlerOf<IDragHandler>(hit.get());
    if (GameObject* drag = d.pointerDrag.get())
        Send<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
    pressed_ = true;
}

void UIModule::Move() {
    PointerEventData& d = data_;
    GameObject* drag = d.pointerDrag.get();
    // Without a drag target a move leaves the press alone, so a finger that slides and comes back
    // can still click.
    if (!drag || !d.IsPointerMoving()) return;
    if (!d.dragging) {
        const float t = pixelDragThreshold;
        // Squares are compared, measured from where the press began. With a threshold of 10, an
        // offset of (6, 7) gives 85 and waits; (6, 8) gives 100 and starts the drag.
        if (d.useDragThreshold && (d.position - d.pressPosition).sqrMagnitude() < t * t) return;
        Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
    }
    // A drag taken by another object cancels the press: its up now, and no click.
    if (GameObject* press = d.pointerPress.get(); press != drag) {
        if (press) Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        // Together with the cleared pointerPress this keeps Release from sending a second up or a
        // click. When press and drag are the same object, the click stays possible.
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

// The order is up, then click or drop, then end of drag; the state is cleared last because the
// handlers read it through d.
void UIModule::Release(GameObject* hitObject) {
    PointerEventData& d = data_;
    const Handle<GameObject> hit = hitObject;
    Handle<GameObject> pressed = d.pointerPress;
    if (GameObject* press = pressed.get()) Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* press = pressed.get();
    // A click needs the nearest click handler under the release point to be the pressed object
    // itself. One that took the down without a click handler gets no click, even if its parent has
    // one.
    GameObject* clickTarget = HandlerOf<IPointerClickHandler>(hit.get());
    if (press && press == clickTarget && d.eligibleForClick)
        Send<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    else if (d.dragging && d.pointerDrag.alive())
        SendUp<IDropHandler>(hit.get(), [&](IDropHandler& h) { h.OnDrop(d); });
    // Sent whether or not anything took the drop.
    if (GameObject* drag = d.pointerDrag.get(); drag && d.dragging)
        Send<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    // Null when a drag cancelled the press, so the next press counts as 1.
    d.lastPress = pressed;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.dragging = false;
    d.eligibleForClick = false;
    pressed_ = false;
}

void UIModule::EnterExit(GameObject* target) {
    PointerEventData& d = data_;
    GameObject* old = d.pointerEnter.get();
    if (old == target) return;
    // Objects above both keep the pointer; the rest of the old chain is left, the rest of the new one entered.
    Transform* common = nullptr;
    // Climbs from the new target to the first object that old lies under. Going from C in A/B/C to
    // D in A/D finds A: C and B are left, D is entered, and A hears nothing.
    if (old && target)
        for (Transform* t = target->transform(); t && !common; t = t->parent())
            if (old->transform()->IsChildOf(t)) common = t;
    // Both chains are recorded before any handler runs, as a handler may reparent or destroy
    // objects on them.
    std::vector<Handle<GameObject>> leaving, entering;
    for (Transform* t = old ? old->transform() : nullptr; t && t != common; t = t->parent()) leaving.emplace_back(t->gameObject());
    for (Transform* t = target ? target->transform() : nullptr; t && t != common; t = t->parent()) entering.emplace_back(t->gameObject());
    d.pointerEnter = target;
    for (auto& h : leaving)
        if (GameObject* go = h.get()) Send<IPointerExitHandler>(go, [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
    // Exits run from the innermost object outwards, enters from the outermost inwards.
    for (auto it = entering.rbegin(); it != entering.rend(); ++it)
        if (GameObject* go = it->get()) Send<IPointerEnterHandler>(go, [&](IPointerEnterHandler& x) { x.OnPointerEnter(d); });
}

// ---------------- EventSystem ----------------

bool EventSystem::IsPointerOverGameObject() {
    UIModule* m = UIModule::get();
    if (!m || !m->seenPointer_) return false;
    // Casts afresh at the last event's position, so the answer follows changes in the UI since
    // that event.
    return m->Raycast(m->data_.position) != nullptr;
}

GameObject* EventSystem::RaycastObject(Vector2 screen) {
    UIModule* m = UIModule::get();
    Graphic* g = m ? m->Raycast(screen) : nullptr;
    return g ? g->gameObject() : nullptr;
}

float EventSystem::pixelDragThreshold() {
    UIModule* m = UIModule::get();
    return m ? m->pixelDragThreshold : 10.0f;
}

void EventSystem::SetPixelDragThreshold(float pixels) {
    // A negative value becomes 0, with which the first movement starts a drag. Without a module
    // the call has no effect.
    if (UIModule* m = UIModule::get()) m->pixelDragThreshold = pixels < 0.0f ? 0.0f : pixels;
}

}  // namespace pf
