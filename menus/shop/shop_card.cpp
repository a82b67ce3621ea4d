/*
 * Turns a card's state into what its child objects show. Every change goes through part or sub,
 * which find a child by position, so the order of children in the card template must match the
 * Part enum. A missing child or component makes that one change do nothing and leaves the rest of
 * the look intact. Card holds only a plain pointer to the object and no state of its own, so it
 * must not be used after the object is destroyed.
 */
#include "menus/shop/shop_card.h"

#include "platform/numtext.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace shop {

namespace {
const pf::Color kBlack{0, 0, 0, 1};
const pf::Color kGrey{0.415f, 0.415f, 0.415f, 1};
const pf::Color kWhite{1, 1, 1, 1};
const pf::Color kDark{0.07f, 0.07f, 0.07f, 1};

// Passes null through, so the setters can chain it onto part or sub with a single test.
template <class T>
T* On(pf::GameObject* g) {
    return g ? g->GetComponent<T>() : nullptr;
}
}  // namespace

pf::GameObject* Card::part(int i) const {
    if (!go_ || i < 0 || i >= go_->transform()->childCount()) return nullptr;
    return go_->transform()->GetChild(i)->gameObject();
}

pf::GameObject* Card::sub(int i, int child) const {
    pf::GameObject* p = part(i);
    if (!p || child < 0 || child >= p->transform()->childCount()) return nullptr;
    return p->transform()->GetChild(child)->gameObject();
}

void Card::Show(int i, bool on) const {
    if (pf::GameObject* p = part(i)) p->SetActive(on);
}
void Card::ShowSub(int i, int child, bool on) const {
    if (pf::GameObject* p = sub(i, child)) p->SetActive(on);
}

void Card::SetPicture(const std::string& path) const {
    // The old sprite stays in place when the path does not load.
    if (pf::Image* img = On<pf::Image>(part(Picture)))
        if (auto s = pf::Sprite::Load(path)) img->sprite = s;
}
void Card::SetPictureColor(pf::Color c) const {
    if (pf::Image* img = On<pf::Image>(part(Picture))) img->color = c;
}
void Card::SetBackground(const std::string& path) const {
    if (pf::Image* img = On<pf::Image>(part(Background)))
        if (auto s = pf::Sprite::Load(path)) img->sprite = s;
}
void Card::SetStatus(const std::string& text, pf::Color c) const {
    if (pf::Text* t = On<pf::Text>(part(Status))) {
        t->text = text;
        t->color = c;
    }
}
void Card::SetLevelText(const std::string& text) const {
    if (pf::Text* t = On<pf::Text>(sub(LevelGroup, 1))) t->text = text;
}
void Card::SetUpgradePrice(float price) const {
    if (pf::Text* t = On<pf::Text>(sub(Upgrade, 2))) t->text = pf::NumText(price);
}
void Card::SetBuyPrice(float cost) const {
    if (pf::Text* t = On<pf::Text>(sub(Buy, 2))) t->text = pf::NumText(cost);
}
// Children 0 to 2 and children 3 and 4 of the upgrade button are always switched in opposite
// directions, so the two looks never show together.
void Card::GoldLook(bool on) const {
    ShowSub(Upgrade, 0, on);
    ShowSub(Upgrade, 1, on);
    ShowSub(Upgrade, 2, on);
    ShowSub(Upgrade, 3, !on);
    ShowSub(Upgrade, 4, !on);
}

// Having exactly the price counts as enough: gold 300 against price 300 takes the gold look, 299
// the video look. The price text is not written here; SetUpgradePrice does that separately.
void Card::UpgradeState(int level, bool top, float price, float gold) const {
    SetLevelText("Lv " + pf::NumText(level));
    if (top) {
        // Replaces the "Lv" text set just above, since the top test wins over any comparison of
        // gold.
        SetLevelText("Max");
        Show(Upgrade, false);
        ShowArrow(false);
    } else if (gold >= price) {
        Show(Upgrade, true);
        ShowArrow(true);
        GoldLook(true);
    } else {
        ShowArrow(false);
        GoldLook(false);
    }
}

// Reverses what LockedLook set on the same card, which is needed because a card object is reused
// when its item becomes owned. Frame, Equipped and Upgrade are left for Selected and UpgradeState.
void Card::OwnedLook(const std::string& picture) const {
    SetPicture(picture);
    SetStatus("UNLOCKED", kBlack);
    SetPictureColor(kWhite);
    Show(Lock, false);
    Show(LevelGroup, true);
    SetBackground("UI/ship/ship_10_rpg");
    Show(New, false);
    Show(Buy, false);
}

// Frame, Equipped and Upgrade are hidden here as well, so a locked card needs no call to Selected
// or UpgradeState afterwards.
void Card::LockedLook(float unlockLevel, bool forSale, bool newRule, bool isNew) const {
    SetStatus("BUILD BASE " + pf::NumText(unlockLevel), kGrey);
    SetPictureColor(kDark);
    Show(Lock, true);
    Show(LevelGroup, false);
    Show(Frame, false);
    Show(Upgrade, false);
    SetBackground("UI/ship/ship_19_rpg");
    if (forSale) {
        Show(Buy, true);
        if (newRule) {
            ShowSub(Buy, 0, true);
            ShowSub(Buy, 1, true);
            ShowSub(Buy, 2, true);
            Show(New, isNew);
        }
    } else {
        Show(Buy, false);
        Show(New, false);
    }
    Show(Equipped, false);
}

void Card::Selected(bool on) const {
    Show(Frame, on);
    Show(Equipped, on);
}

void Card::Bind(int i, std::function<void()> fn) const {
    pf::GameObject* target = i < 0 ? go_ : part(i);
    if (pf::Button* b = On<pf::Button>(target)) {
        // Cleared first because binding the same card again would otherwise stack listeners, and
        // one click would then run the action several times.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(std::move(fn));
    }
}

}  // namespace shop
