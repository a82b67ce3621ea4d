/*
 * Drives the cards of one shop section, whichever of the four kinds it is. Helpers turn the
 * section and a row into the item's data, the owned list and the current id, so the methods need
 * few cases of their own. Build makes one card a row, and Refresh draws it and binds its clicks,
 * which lead to ItemClick, UpgradeClick and BuyClick. Those pay, change the state in Constant,
 * save and redraw. A row counts through table and cards alike, while an id is what gets saved; the
 * two may differ.
 */
#include "menus/shop/card_section.h"

#include <algorithm>

#include "core/audio_manager.h"
#include "core/constant.h"
#include "core/constant_config.h"
#include "core/data_manager.h"
#include "core/krelmo_ad_manager.h"
#include "core/static_utils.h"
#include "menus/shop/shop_card.h"
#include "menus/shop/shop_links.h"
#include "menus/shop/shop_rules.h"
#include "menus/shop/upgrade_view_ui.h"
#include "platform/numtext.h"
#include "platform/resources.h"

namespace shop {

namespace {
// An id of -1 means the row fits no table; callers test for it before using the id as an index.
struct Row {
    int id = -1;
    std::string picture;
    float unlock = 0;
    float cost = 0;
    std::string name;
};

Row RowOf(Section s, int row) {
    const Constant& c = Constant::Instance();
    const ConstantConfig& cfg = ConstantConfig::Instance();
    Row r;
    // WeaponList uses the row itself as the id, while Weapons takes the Index stored in the table.
    // A row out of range leaves r at its defaults.
    auto weapon = [&](const std::vector<WeaponData>& t, bool byIndex) {
        if (row < 0 || row >= static_cast<int>(t.size())) return;
        const WeaponData& w = t[static_cast<size_t>(row)];
        r = {byIndex ? w.Index : row, "UI/" + w.UIResPath, w.UnlockLevel, w.CostGold, w.Name};
    };
    auto unit = [&](const auto& t) {
        if (row < 0 || row >= static_cast<int>(t.size())) return;
        const auto& u = t[static_cast<size_t>(row)];
        r = {u.index, "UI/" + u.UIResPath, u.UnlockLevel, u.costGold, u.name};
    };
    switch (s) {
        case Section::WeaponList: weapon(c.weaponData, false); break;
        case Section::Weapons: weapon(ArmouryWeapons(), true); break;
        case Section::Abilities: unit(cfg.abilityData); break;
        case Section::Army: unit(cfg.armyData); break;
    }
    return r;
}

bool IsWeapon(Section s) { return s == Section::WeaponList || s == Section::Weapons; }

// Returns the live list, so a change by the caller goes straight into Constant. Both weapon
// sections share one list, and also one current id below.
std::vector<int>& OwnedList(Section s) {
    Constant& c = Constant::Instance();
    if (s == Section::Abilities) return c.HasAbility;
    if (s == Section::Army) return c.HasArmy;
    return c.HasWeapon;
}
int& CurrentId(Section s) {
    Constant& c = Constant::Instance();
    if (s == Section::Abilities) return c.CurUseAbility;
    if (s == Section::Army) return c.CurUseArmy;
    return c.CurUseWeapon;
}
ItemLevels UnitLevels(Section s, const std::string& name) { return s == Section::Army ? Army(name) : Ability(name); }
}  // namespace

std::string KindName(Section s) {
    switch (s) {
        case Section::WeaponList: return "";
        case Section::Weapons: return "weapon";
        case Section::Abilities: return "ability";
        case Section::Army: return "army";
    }
    return "";
}

std::string CardName(Section s) {
    switch (s) {
        case Section::WeaponList: return "Cannon";
        case Section::Weapons: return "NewCannon";
        case Section::Abilities: return "Ability";
        case Section::Army: return "Army";
    }
    return "";
}

// Counts the same tables RowOf reads, so each row below this number finds its item.
int CardSection::rows() const {
    const ConstantConfig& cfg = ConstantConfig::Instance();
    switch (section_) {
        case Section::WeaponList: return static_cast<int>(Constant::Instance().weaponData.size());
        case Section::Weapons: return static_cast<int>(ArmouryWeapons().size());
        case Section::Abilities: return static_cast<int>(cfg.abilityData.size());
        case Section::Army: return static_cast<int>(cfg.armyData.size());
    }
    return 0;
}

int CardSection::Id(int row) const { return RowOf(section_, row).id; }
bool CardSection::Owned(int row) const {
    const int id = Id(row);
    return id >= 0 && Has(OwnedList(section_), id);
}

// For WeaponList the saved id is already the row and is passed on unchecked; CardAt catches one
// that is out of range.
int CardSection::CurrentRow() const {
    const Constant& c = Constant::Instance();
    const ConstantConfig& cfg = ConstantConfig::Instance();
    switch (section_) {
        case Section::WeaponList: return c.CurUseWeapon;
        case Section::Weapons: return DataManager::GetWeaponIndex(ArmouryWeapons(), c.CurUseWeapon);
        case Section::Abilities: return DataManager::GetAbilityIndex(cfg.abilityData, c.CurUseAbility);
        case Section::Army: return DataManager::GetArmyIndex(cfg.armyData, c.CurUseArmy);
    }
    return 1;
}

// Gives a snapshot: ok stays false when the item has no levels, and the values go stale after a
// raise, so callers read it again.
CardSection::Level CardSection::LevelOf(int row) const {
    Level l;
    const Row r = RowOf(section_, row);
    if (IsWeapon(section_)) {
        const WeaponLevels w = Weapon(r.id);
        if (!w.ok()) return l;
        l = {true, w.a->PowerLevel, w.atTop(), w.price()};
    } else {
        const ItemLevels u = UnitLevels(section_, r.name);
        if (!u.ok()) return l;
        l = {true, *u.level, u.atTop(), u.price()};
    }
    return l;
}

Card CardSection::CardAt(int row) const {
    if (row < 0 || row >= static_cast<int>(cards.size())) return Card(nullptr);
    return Card(cards[static_cast<size_t>(row)].get());
}

// Appends one card for each table row and counts on cards being empty at the start, as the other
// methods use the table row as the index into cards.
void CardSection::Build(pf::Transform* parent, const std::string& cardTemplate) {
    const pf::Template* t = pf::Resources::LoadTemplate(cardTemplate);
    if (!t) return;
    for (int row = 0; row < rows(); ++row) {
        pf::GameObject* go = pf::Instantiate(t, parent);
        // Names a script can click: "Cannon3", "Cannon3_Upgrade", "Cannon3_Buy".
        const std::string name = CardName(section_) + pf::NumText(row);
        go->name = name;
        const Card card(go);
        if (pf::GameObject* b = card.part(Card::Upgrade)) b->name = name + "_Upgrade";
        if (pf::GameObject* b = card.part(Card::Buy)) b->name = name + "_Buy";
        // Stored before Refresh, which finds the card through this list.
        cards.emplace_back(go);
        Refresh(row);
    }
}

void CardSection::RefreshAll() {
    for (int row = 0; row < static_cast<int>(cards.size()); ++row) Refresh(row);
}

void CardSection::Refresh(int row) {
    const Card card = CardAt(row);
    if (!card.object()) return;
    const Constant& c = Constant::Instance();
    const Row r = RowOf(section_, row);
    card.Show(Card::Flash, false);
    card.SetPicture(r.picture);
    card.SetBuyPrice(r.cost);
    if (Owned(row)) {
        card.OwnedLook(r.picture);
        card.Selected(r.id == CurrentId(section_));
        const Level l = LevelOf(row);
        card.SetUpgradePrice(l.price);
        card.UpgradeState(l.level, l.top, l.price, c.CurGoldNum);
    } else {
        // An item unlocked at 3 is for sale from buildIndex 3 on. BuyClick applies the same limit
        // before it takes money.
        const bool forSale = r.unlock <= static_cast<float>(c.buildData.buildIndex);
        bool isNew = false;
        if (IsWeapon(section_) && r.id >= 0 && r.id < static_cast<int>(c.ammoDatas.size()))
            isNew = c.ammoDatas[static_cast<size_t>(r.id)].IsNew;
        card.LockedLook(r.unlock, forSale, IsWeapon(section_), isNew);
    }
    // The clicks hold a plain this, so the section must outlive its cards and stay at the same
    // address.
    card.Bind(-1, [this, row] { ItemClick(row); });
    card.Bind(Card::Upgrade, [this, row] { UpgradeClick(row); });
    card.Bind(Card::Buy, [this, row] { BuyClick(row); });
}

void CardSection::ItemClick(int row) {
    Constant& c = Constant::Instance();
    const Row r = RowOf(section_, row);
    if (IsWeapon(section_)) {
        // Opening a weapon clears its new mark in memory and on the card; nothing is saved here.
        if (r.id >= 0 && r.id < static_cast<int>(c.ammoDatas.size())) c.ammoDatas[static_cast<size_t>(r.id)].IsNew = false;
        CardAt(row).Show(Card::New, false);
    }
    if (UpgradeViewUI* panel = ShopLinks::Upgrade()) {
        panel->ShowUpgradeView(row, KindName(section_));
        panel->SetAnime();
    }
}

void CardSection::UpgradeClick(int row) {
    // One video at a time decides an upgrade; at the top nothing is charged.
    if (videoPending_ || !Owned(row)) return;
    const Level l = LevelOf(row);
    if (!l.ok || l.top) return;
    // When this payment is refused, the click falls through to a video instead of failing.
    if (PayFromPref(l.price, "upgrade")) {
        Raise(row);
        return;
    }
    videoPending_ = true;
    // The callbacks also hold a plain this, so they test the owner before touching any member.
    // This needs the section to live as long as its owner.
    pf::Handle<pf::Component> alive(owner);
    KrelmoAdManager::instance().ShowVideo(
        [this, alive, row](bool watched) {
            if (!alive.alive()) return;
            videoPending_ = false;
            if (!watched) {
                Tip("Video not completed playing");
                return;
            }
            // Read again, because the level may have risen while the video ran; at the top,
            // nothing is granted.
            const Level now = LevelOf(row);
            if (!now.ok || now.top) return;
            FreeUpgrade();
            Raise(row);
        },
        [this, alive] {
            if (!alive.alive()) return;
            videoPending_ = false;
            Tip("Video loading failed");
        });
}

// Raises the item one level without asking for payment, which the callers have settled. The card
// is updated first, then the arrows and changeInfo, and the save comes last so that it holds the
// new level.
void CardSection::Raise(int row) {
    const Card card = CardAt(row);
    const Row r = RowOf(section_, row);
    float next = 0;
    int level = 1;
    bool top = true;
    if (IsWeapon(section_)) {
        const WeaponLevels w = Weapon(r.id);
        if (!w.ok()) return;
        // The price of the level after this one, read before the raise.
        next = w.Step(w.a->PowerLevel + 1).PayGold;
        card.SetUpgradePrice(next);
        ShowFlash(row);
        if (AudioManager* a = AudioManager::instance()) a->AudioPlayByRes("upgrade");
        const int t = w.top();
        // The three levels rise together, and none goes past the top.
        w.a->PowerLevel = std::min(w.a->PowerLevel + 1, t);
        w.a->SpeedLevel = std::min(w.a->SpeedLevel + 1, t);
        w.a->AmmoLevel = std::min(w.a->AmmoLevel + 1, t);
        level = w.a->PowerLevel;
        top = w.atTop();
    } else {
        const ItemLevels u = UnitLevels(section_, r.name);
        if (!u.ok()) return;
        ShowFlash(row);
        if (AudioManager* a = AudioManager::instance()) a->AudioPlayByRes("upgrade");
        // Read while the level is still the old one; after the raise the same call would ask for a
        // later step.
        next = u.Cost(*u.level);
        *u.level = std::min(*u.level + 1, u.rows);
        card.SetUpgradePrice(next);
        level = *u.level;
        top = u.atTop();
    }
    card.UpgradeState(level, top, next, Constant::Instance().CurGoldNum);
    // Paying has changed the gold, so the other cards' arrows may have to go out too.
    RefreshAllLevel();
    if (changeInfo) changeInfo();
    DataManager::Instance().SaveData();
}

void CardSection::ShowFlash(int row) {
    pf::GameObject* flash = CardAt(row).part(Card::Flash);
    // A flash still showing is left to run out, so a second upgrade within the second does not
    // prolong it. The owner is needed to carry the delay.
    if (!flash || flash->activeSelf() || !owner) return;
    flash->SetActive(true);
    pf::Handle<pf::GameObject> f(flash);
    StaticUtils::DelayToDo(owner.get(), 1.0f, [f] {
        if (pf::GameObject* g = f.get()) g->SetActive(false);
    });
}

void CardSection::Select(int row) {
    if (!Owned(row)) return;
    const Constant& c = Constant::Instance();
    // Must come before CurrentId is written below, or CurrentRow would already name the new card
    // and the old one would stay marked.
    CardAt(CurrentRow()).Selected(false);
    const Card card = CardAt(row);
    const Row r = RowOf(section_, row);
    const Level l = LevelOf(row);
    card.SetPicture(r.picture);
    card.SetPictureColor({1, 1, 1, 1});
    card.Show(Card::Lock, false);
    card.Show(Card::Frame, true);
    card.Show(Card::LevelGroup, true);
    card.SetUpgradePrice(l.price);
    card.UpgradeState(l.level, l.top, l.price, c.CurGoldNum);
    card.Show(Card::Buy, false);
    card.Show(Card::Equipped, true);
    CurrentId(section_) = r.id;
    DataManager::Instance().SaveData();
    // Runs after the new id is stored, and only for weapons, as the other sections do not change
    // the weapon on display.
    if (IsWeapon(section_)) RebuildWeaponDisplay();
}

void CardSection::BuyClick(int row) {
    const Row r = RowOf(section_, row);
    // An item already owned, never sold, or still locked is not paid for.
    if (r.id < 0 || Owned(row) || r.cost < 0) return;
    if (r.unlock > static_cast<float>(Constant::Instance().buildData.buildIndex)) return;
    // Payment comes after all the refusals above, so a refused click costs nothing. A cost of 0
    // gets this far; only a negative one marks an item that is not sold.
    if (!PayFromMemory(r.cost, "buy")) {
        Tip("Not Enough Funds!");
        return;
    }
    // Ownership must be recorded before Select, which ignores a row that is not owned.
    if (Own(OwnedList(section_), r.id)) Tip("Unlock successfully!");
    if (changeInfo) changeInfo();
    Select(row);
}

// Redraws one card's level, price and arrow from the current state, without raising or saving
// anything.
void CardSection::ChangeLevel(int row) {
    if (cards.empty()) return;
    const Card card = CardAt(row);
    const Level l = LevelOf(row);
    if (!card.object() || !l.ok) return;
    card.SetUpgradePrice(l.price);
    card.SetLevelText("Lv " + pf::NumText(l.level));
    if (l.top) {
        // Replaces the number written above, so an item at the top reads Max.
        card.SetLevelText("Max");
        card.Show(Card::Upgrade, false);
        card.ShowArrow(false);
    } else if (Constant::Instance().CurGoldNum >= l.price) {
        card.Show(Card::Upgrade, true);
        card.ShowArrow(true);
    } else {
        // With too little gold only the arrow goes; the upgrade button keeps its state, since
        // UpgradeClick can still offer a video.
        card.ShowArrow(false);
    }
    RefreshAllLevel();
}

void CardSection::RefreshAllLevel() {
    const float gold = Constant::Instance().CurGoldNum;
    for (int row = 0; row < static_cast<int>(cards.size()); ++row) {
        const Level l = LevelOf(row);
        // A price equal to the gold still shows the arrow: with 100 gold, 100 does and 101 does
        // not.
        CardAt(row).ShowArrow(l.ok && !l.top && l.price <= gold);
    }
}

}  // namespace shop
