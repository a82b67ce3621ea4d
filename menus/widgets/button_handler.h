// Press feedback for a button, and a click for a short tap that the UI system missed.
#pragma once

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/pointer.h"

class ButtonHandler : public pf::Component,
                      public pf::IPointerDownHandler,
                      public pf::IPointerUpHandler,
                      public pf::IPointerClickHandler {
public:
    // A release this close to its press (screen pixels, exclusive) is a click.
    static constexpr float kClickSlop = 5.0f;

    bool IsShowScale = false;
    bool IsBreathing = false;
    bool IsPlaySound = true;
    bool isFristShow = true;
    pf::Vector3 Downpos;
    bool IsClick = false;

    void OnPointerDown(const pf::PointerEventData& eventData) override;
    void OnPointerUp(const pf::PointerEventData& eventData) override;
    void OnPointerClick(const pf::PointerEventData& eventData) override;

protected:
    void OnEnable() override;
    void Start() override;

private:
    // At the end of the frame of a release: the button's click, unless the UI system gave one.
    void ClickIfMissed(const pf::PointerEventData& release);
};
