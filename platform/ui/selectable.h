// Controls: buttons and toggles. A control takes presses even while not interactable (so nothing under it
// does), but only an interactable one acts. A canvas group with interactable off makes every control under
// it non-interactable.
#pragma once

#include <vector>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer.h"
#include "platform/ui/ui_event.h"

namespace pf {

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Handle<Graphic> targetGraphic;  // the graphic a renderer tints by state

    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    bool isPointerDown() const { return pointerDown_; }
    bool isPointerInside() const { return pointerInside_; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    bool pointerDown_ = false;
    bool pointerInside_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    using ButtonClickedEvent = UIEvent<>;
    ButtonClickedEvent onClick;

    // A click: runs onClick when the button is active, enabled and interactable.
    void OnPointerClick(const PointerEventData& e) override;
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    using ToggleEvent = UIEvent<bool>;
    Handle<Graphic> graphic;  // shown while on (enabled or disabled with the state)
    Handle<ToggleGroup> group;
    ToggleEvent onValueChanged;

    bool isOn() const { return isOn_; }
    // Runs onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const PointerEventData& e) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct ToggleFields;
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();
    bool isOn_ = true;
};

// At most one toggle of the group is on (exactly one unless allowSwitchOff).
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    bool AnyOtherOn(const Toggle* except) const;
    void SetAllTogglesOff(bool notify = true);
    const std::vector<Toggle*>& toggles() const { return toggles_; }

private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void NotifyToggleOn(Toggle* t, bool notify);
    std::vector<Toggle*> toggles_;
};

}  // namespace pf
