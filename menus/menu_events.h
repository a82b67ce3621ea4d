// The driver events of the menus: a screen or pop-up shown or hidden, and every change of the player's
// gold, currency or experience with its reason (docs/events.md).
#pragma once

#include <string>

namespace menus {

// `screen`: {name, shown}.
void ScreenEvent(const std::string& name, bool shown);
// `reward`: {reason, gold, currency, exp, level, goldAfter}; a charge is a negative gold amount.
void RewardEvent(const std::string& reason, float gold, float currency, float exp);

}  // namespace menus
