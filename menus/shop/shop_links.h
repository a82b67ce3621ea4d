// The shop's pages and panel, each registered through a weak handle when it is created, so the panel can
// call back into the page that opened it and a card can open the panel; a missing one is skipped.
#pragma once

#include "platform/handle.h"

class ShipViewUI;
class NewShipViewUI;
class UpgradeViewUI;

struct ShopLinks {
    static inline pf::Handle<ShipViewUI> shipViewUI;
    static inline pf::Handle<NewShipViewUI> newshipViewUI;
    static inline pf::Handle<UpgradeViewUI> upgradeViewUI;
};
