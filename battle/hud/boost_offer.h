// What the HUD needs of the level-start boost offer that it creates from "UI/StartRV": the action run once
// the offer has closed. The offer itself belongs to the menus.
#pragma once

#include <functional>

class BoostOffer {
public:
    virtual ~BoostOffer() = default;
    std::function<void()> CloseBack;
};
