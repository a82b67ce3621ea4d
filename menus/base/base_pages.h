// What the base scene's tab bar asks of the shop's pages: the weapon tab's page (the weapon list, or the
// armoury in "BaseA" and "BaseB") slides in when its tab is chosen, and the upgrade panel is hidden on every
// change of tab.
#pragma once

class WeaponPage {
public:
    virtual ~WeaponPage() = default;
    virtual void SetAnime() = 0;
};

class UpgradePanel {
public:
    virtual ~UpgradePanel() = default;
    virtual void SetShowOrHide(bool isShow) = 0;
};
