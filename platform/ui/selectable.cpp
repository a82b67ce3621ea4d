/*
 * Turns pointer events into control states, button clicks and toggle changes. Selectable records
 * press and hover, and the click handlers of Button and Toggle test for themselves whether they
 * may act. A Toggle joins its ToggleGroup while enabled, and its changes pass through Set, which
 * asks the group before switching off and tells it after switching on. The group then switches the
 * other toggles off by writing their state directly.
 */
#include "platform/ui/selectable.h"

#include <algorithm>

#include "platform/registry.h"
#include "platform/ui/canvas.h"

namespace pf {

PF_COMPONENT(Button) {
    r.Field("interactable", &Button::interactable);
    r.Field("targetGraphic", &Button::targetGraphic);
    r.Field("onClick", &Button::onClick);
}

// Toggle keeps isOn_ private and names this struct as a friend, so the field can be registered
// here. A value read into it does not pass through Set: no callback runs, and OnEnable brings the
// graphic in line.
struct ToggleFields {
    static void Fill(FieldTable<Toggle>& r) {
        r.Field("interactable", &Toggle::interactable);
        r.Field("targetGraphic", &Toggle::targetGraphic);
        r.Field("isOn", &Toggle::isOn_);
        r.Field("graphic", &Toggle::graphic);
        r.Field("group", &Toggle::group);
        r.Field("onValueChanged", &Toggle::onValueChanged);
    }
};
static const TypeRegistrar<Toggle> g_toggleType("Toggle", &ToggleFields::Fill);

PF_COMPONENT(ToggleGroup) { r.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

// ---------------- Selectable ----------------

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(gameObject()); }

// The order decides: disabled hides pressed, and pressed hides highlighted. The pointer flags are
// kept up even while the control is not interactable, so the right state shows as soon as it is
// again.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Awake() {
    // A target given beforehand wins; only without a live one is the object's own graphic taken.
    if (!targetGraphic.alive()) targetGraphic = gameObject()->GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    // A press or hover from before would otherwise still count when the control is enabled again.
    pointerDown_ = false;
    pointerInside_ = false;
}

void Selectable::OnPointerDown(const PointerEventData&) { pointerDown_ = true; }
void Selectable::OnPointerUp(const PointerEventData&) { pointerDown_ = false; }
void Selectable::OnPointerEnter(const PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(const PointerEventData&) { pointerInside_ = false; }

// ---------------- Button ----------------

void Button::OnPointerClick(const PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// ---------------- Toggle ----------------

void Toggle::OnEnable() {
    if (ToggleGroup* g = group.get()) g->Register(this);
    ShowGraphic();
}

void Toggle::OnDisable() {
    // The override replaces the base version, so the pointer flags are cleared only through this
    // call.
    Selectable::OnDisable();
    if (ToggleGroup* g = group.get()) g->Unregister(this);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    ToggleGroup* g = group.get();
    // The last toggle on in a group that needs one stays on.
    if (!on && g && !g->allowSwitchOff && isActiveAndEnabled() && !g->AnyOtherOn(this)) return;
    // The state is stored before anyone is told, so callbacks of the other toggles already find
    // this one on. They hear their false before this toggle's own true is sent.
    isOn_ = on;
    ShowGraphic();
    if (on && g && isActiveAndEnabled()) g->NotifyToggleOn(this, notify);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
    if (Graphic* gr = graphic.get()) gr->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

// ---------------- ToggleGroup ----------------

void ToggleGroup::Register(Toggle* t) {
    // Registering twice leaves a single entry, so one Unregister is enough.
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) { toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), t), toggles_.end()); }

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->alive() && t->isOn(); });
}

bool ToggleGroup::AnyOtherOn(const Toggle* except) const {
    return std::any_of(toggles_.begin(), toggles_.end(),
                       [&](const Toggle* t) { return t != except && t->alive() && t->isOn(); });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    // Callbacks may enable or disable toggles, which changes toggles_; the loop runs over a copy
    // so that its iterators stay valid.
    const auto list = toggles_;
    for (Toggle* t : list) {
        if (t == on || !t->alive() || !t->isOn()) continue;
        t->isOn_ = false;
        t->ShowGraphic();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool saved = allowSwitchOff;
    // Set refuses to switch off the last toggle that is on unless this flag is true, so it is
    // raised for the loop and put back afterwards. Callbacks run in between see it as true.
    allowSwitchOff = true;
    const auto list = toggles_;
    for (Toggle* t : list)
        if (t->alive()) t->Set(false, notify);
    allowSwitchOff = saved;
}

}  // namespace pf
