// One shop card, a copy of "UI/CannonItem" or "UI/NewCannonItem": its parts by child position, and the
// looks every card shares (owned, for sale, locked, the upgrade state, the selection).
#pragma once

#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/object.h"

namespace pf {
class Button;
class Image;
class Text;
}  // namespace pf

namespace shop {

class Card {
public:
    enum Part { Unused, Background, Frame, Lock, Picture, Status, Upgrade, LevelGroup, Buy, Equipped, New, Flash };

    explicit Card(pf::GameObject* go) : go_(go) {}
    pf::GameObject* object() const { return go_; }
    pf::GameObject* part(int i) const;
    pf::GameObject* sub(int i, int child) const;
    void Show(int i, bool on) const;
    void ShowSub(int i, int child, bool on) const;

    void SetPicture(const std::string& path) const;
    void SetPictureColor(pf::Color c) const;
    void SetBackground(const std::string& path) const;
    void SetStatus(const std::string& text, pf::Color c) const;
    void SetLevelText(const std::string& text) const;
    void SetUpgradePrice(float price) const;
    void SetBuyPrice(float cost) const;
    void GoldLook(bool on) const;   // the upgrade button's gold icon and price, or its video icon
    void ShowArrow(bool on) const { ShowSub(LevelGroup, 0, on); }

    // The upgrade state of an owned card: at the top "Max" and no button nor arrow; with gold for the
    // price the button, arrow and gold look; short of it the video look, the button's visibility unchanged.
    void UpgradeState(int level, bool top, float price, float gold) const;
    // The owned look, before the selection and the upgrade state are set.
    void OwnedLook(const std::string& picture) const;
    // The not-owned look; forSale shows the buy button, and newRule decides the buy button's looks and the
    // new badge here (weapons) or leaves them as they are (abilities, army units).
    void LockedLook(float unlockLevel, bool forSale, bool newRule, bool isNew) const;
    void Selected(bool on) const;

    // Removes every run-time listener of a button part (or the card itself with -1) and adds one.
    void Bind(int i, std::function<void()> fn) const;

private:
    pf::GameObject* go_;
};

}  // namespace shop
