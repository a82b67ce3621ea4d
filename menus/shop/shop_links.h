// The shop's pages and panel: each registers itself through a weak handle when it is created, and a page
// or panel that starts hidden (so never created yet) is found in the scene; a missing one is skipped.
#pragma once

#include "platform/handle.h"

class ShipViewUI;
class NewShipViewUI;
class UpgradeViewUI;

struct ShopLinks {
    static inline pf::Handle<ShipViewUI> shipViewUI;
    static inline pf::Handle<NewShipViewUI> newshipViewUI;
    static inline pf::Handle<UpgradeViewUI> upgradeViewUI;

    static ShipViewUI* Ship();
    static NewShipViewUI* NewShip();
    static UpgradeViewUI* Upgrade();
};
