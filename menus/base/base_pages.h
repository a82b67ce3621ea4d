// What the base scene's tab bar asks of the pages that the shop's screens fill: the weapon tab's page (the
// weapon list, or the armoury in "BaseA" and "BaseB") and the upgrade panel. Their components implement these;
// until they exist the scene's "Ship", "NewShip" and "Upgrade" hold a PagePlaceholder.
#pragma once

#include <string>

#include "platform/object.h"

class WeaponPage {
public:
    virtual ~WeaponPage() = default;
    // The tab bar chose the weapon tab: the page slides in.
    virtual void SetAnime() = 0;
};

class UpgradePanel {
public:
    virtual ~UpgradePanel() = default;
    virtual void SetShowOrHide(bool isShow) = 0;
};

// An empty page where the shop's weapon list, armoury and upgrade panel go: shows and hides, and writes the
// `screen` event under its object's name, as the real pages will.
class PagePlaceholder : public pf::Component, public WeaponPage, public UpgradePanel {
public:
    void SetAnime() override {}
    void SetShowOrHide(bool isShow) override { gameObject()->SetActive(isShow); }

protected:
    void OnEnable() override;
    void OnDisable() override;
};
