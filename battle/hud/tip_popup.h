// The short tip of the level and base screens ("UI/imgTip"): made on first need as the last child of its
// owner's object, shown with the text in its first text child, and logged as a "tip" event. Each screen keeps
// its own rules for when a tip may replace another and when it hides.
#pragma once

#include <string>

#include "platform/handle.h"
#include "platform/object.h"

// The shown tip, kept in `tip`; none when the template is missing.
pf::GameObject* ShowTipPopup(pf::Handle<pf::GameObject>& tip, pf::Transform* parent, const std::string& text);
