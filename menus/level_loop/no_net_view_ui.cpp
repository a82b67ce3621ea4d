/*
 * Reports the pop-up's showing and hiding as screen events and lets its button close it once the
 * platform reports a connection.
 */
#include "menus/level_loop/no_net_view_ui.h"

#include "menus/menu_events.h"
#include "platform/log.h"
#include "platform/network.h"
#include "platform/registry.h"
#include "platform/ui/ui_event.h"

PF_COMPONENT(NoNetViewUI) {}
PF_INVOKABLE(NoNetViewUI, ClickAgain);

void NoNetViewUI::OnEnable() { menus::ScreenEvent("NoNet", true); }
void NoNetViewUI::OnDisable() { menus::ScreenEvent("NoNet", false); }

void NoNetViewUI::ClickAgain() {
    const pf::NetworkReachability r = pf::Network::internetReachability();
    if (r == pf::NetworkReachability::NotReachable) {
        pf::Log("Not Reachable.");
        return;
    }
    pf::Log(r == pf::NetworkReachability::ReachableViaCarrierDataNetwork ? "Reachable via carrier data network."
                                                                         : "Reachable via Local Area Network.");
    // Hidden at once, so nothing stays on screen or clickable during the 0.1 seconds before the
    // destroy.
    gameObject()->SetActive(false);
    pf::Destroy(gameObject(), 0.1f);
}
