/*
 * Packs the menus' screen and reward changes into named events for pf::Events.
 */
#include "menus/menu_events.h"

#include "core/constant.h"
#include "platform/events.h"
#include "platform/prefs.h"

namespace menus {

void ScreenEvent(const std::string& name, bool shown) {
    pf::Events::Emit("screen", {{"name", name}, {"shown", shown}});
}

void RewardEvent(const std::string& reason, float gold, float currency, float exp) {
    // Without a listener the level and gold are not even looked up. goldAfter comes from the saved
    // preference, so store the new gold before calling.
    if (!pf::Events::listening()) return;
    pf::Events::Emit("reward", {{"reason", reason},
                                {"gold", gold},
                                {"currency", currency},
                                {"exp", exp},
                                {"level", Constant::Instance().CurLevel},
                                {"goldAfter", pf::PlayerPrefs::GetFloat("Gold", 500)}});
}

}  // namespace menus
