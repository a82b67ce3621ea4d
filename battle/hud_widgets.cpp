#include "battle/hud_widgets.h"

#include "platform/registry.h"

PF_COMPONENT(HudText) {
    r.Field("text", &HudText::text);
    r.Field("color", &HudText::color);
}

PF_COMPONENT(HudImage) {
    r.Field("sprite", &HudImage::sprite);
    r.Field("color", &HudImage::color);
    r.Field("fillAmount", &HudImage::fillAmount);
    r.Field("raycastTarget", &HudImage::raycastTarget);
    r.Field("size", &HudImage::size);
}

PF_COMPONENT(HudButton) {}

// Out of line, so every user of the widgets links this file and its registrations.
HudText::~HudText() = default;
HudImage::~HudImage() = default;
HudButton::~HudButton() = default;

void HudButton::Click() {
    pf::Handle<HudButton> self(this);
    if (authored) authored();
    if (!self) return;
    auto copy = listeners;  // a listener may replace the list
    for (auto& f : copy) f();
}
