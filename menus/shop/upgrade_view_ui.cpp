/*
 * Shows one shop item in detail and buys, levels and equips it. ShowUpgradeView passes a row and a
 * kind to initView, which stores them and fills the widgets; from then on the methods that read or
 * change the item ask Current to turn that pair into a fresh Item, so changing indexWeapon or
 * equipType changes what the buttons act on. An empty kind takes the ChangeInfo path and refreshes
 * ShipViewUI, while the armoury kinds take NewChangeInfo and NewShipViewUI. Levels are raised
 * through pointers from the shop rules, and a raise ends in a save.
 */
#include "menus/shop/upgrade_view_ui.h"

#include <algorithm>
#include <cmath>

#include "battle/weapon/rocket.h"
#include "core/audio_manager.h"
#include "core/constant.h"
#include "core/constant_config.h"
#include "core/data_manager.h"
#include "core/krelmo_ad_manager.h"
#include "core/static_utils.h"
#include "menus/menu_events.h"
#include "menus/shop/new_ship_view_ui.h"
#include "menus/shop/ship_view_ui.h"
#include "menus/shop/shop_links.h"
#include "menus/shop/shop_rules.h"
#include "menus/widgets/common_ui_pop_out_anime.h"
#include "platform/numtext.h"
#include "platform/registry.h"
#include "platform/ui/sprite.h"

PF_COMPONENT(UpgradeViewUI) {
    r.Field("ditu", &UpgradeViewUI::ditu);
    r.Field("btnChoose", &UpgradeViewUI::btnChoose);
    r.Field("btnUpgrade", &UpgradeViewUI::btnUpgrade);
    r.Field("btnNoChoose", &UpgradeViewUI::btnNoChoose);
    r.Field("btnBuy", &UpgradeViewUI::btnBuy);
    r.Field("lightLvl", &UpgradeViewUI::lightLvl);
    r.Field("ImgDamage", &UpgradeViewUI::ImgDamage);
    r.Field("ImgSpeed", &UpgradeViewUI::ImgSpeed);
    r.Field("ImgAmmo", &UpgradeViewUI::ImgAmmo);
    r.Field("ImgRange", &UpgradeViewUI::ImgRange);
    r.Field("imgWeapon", &UpgradeViewUI::imgWeapon);
    r.Field("damagePro", &UpgradeViewUI::damagePro);
    r.Field("speedPro", &UpgradeViewUI::speedPro);
    r.Field("ammoPro", &UpgradeViewUI::ammoPro);
    r.Field("rangePro", &UpgradeViewUI::rangePro);
    r.Field("Img1", &UpgradeViewUI::Img1);
    r.Field("Img2", &UpgradeViewUI::Img2);
    r.Field("Img3", &UpgradeViewUI::Img3);
    r.Field("Img4", &UpgradeViewUI::Img4);
    r.Field("imgVideo", &UpgradeViewUI::imgVideo);
    r.Field("imgMoney", &UpgradeViewUI::imgMoney);
    r.Field("txtLevel", &UpgradeViewUI::txtLevel);
    r.Field("txtUp_Damage", &UpgradeViewUI::txtUp_Damage);
    r.Field("txtUpEd_Damage", &UpgradeViewUI::txtUpEd_Damage);
    r.Field("txtUp_Speed", &UpgradeViewUI::txtUp_Speed);
    r.Field("txtUpEd_Speed", &UpgradeViewUI::txtUpEd_Speed);
    r.Field("txtUp_Ammo", &UpgradeViewUI::txtUp_Ammo);
    r.Field("txtUpEd_Ammo", &UpgradeViewUI::txtUpEd_Ammo);
    r.Field("txtUp_Range", &UpgradeViewUI::txtUp_Range);
    r.Field("txtUpEd_Range", &UpgradeViewUI::txtUpEd_Range);
    r.Field("txtPay", &UpgradeViewUI::txtPay);
    r.Field("txtUnlock", &UpgradeViewUI::txtUnlock);
    r.Field("txtFree", &UpgradeViewUI::txtFree);
    r.Field("txtUp", &UpgradeViewUI::txtUp);
    r.Field("damageMaxValue", &UpgradeViewUI::damageMaxValue);
    r.Field("speedMaxValue", &UpgradeViewUI::speedMaxValue);
    r.Field("ammoMaxValue", &UpgradeViewUI::ammoMaxValue);
    r.Field("rangeMaxValue", &UpgradeViewUI::rangeMaxValue);
}
PF_INVOKABLE(UpgradeViewUI, ClickBtnUpgrade);
PF_INVOKABLE(UpgradeViewUI, ClickBuyWeapon);
PF_INVOKABLE(UpgradeViewUI, ClickBtnChoose);
PF_INVOKABLE(UpgradeViewUI, ClickBtnClose);

using pf::GameObject;
using pf::Handle;

namespace {
const pf::Color kGreen{0.3272333f, 1, 0.2207547f, 1};
const pf::Color kWhite{1, 1, 1, 1};

// A GameObject is switched itself, a component through the object it sits on. An empty handle is
// skipped, so a panel may lack some of its widgets.
template <class T>
void Show(const Handle<T>& h, bool on) {
    if constexpr (std::is_same_v<T, GameObject>) {
        if (GameObject* g = h.get()) g->SetActive(on);
    } else {
        if (T* c = h.get()) c->gameObject()->SetActive(on);
    }
}
void SetText(const Handle<pf::Text>& t, const std::string& s) {
    if (pf::Text* p = t.get()) p->text = s;
}
void SetNum(const Handle<pf::Text>& t, float v) { SetText(t, pf::NumText(v)); }
void SetColor(const Handle<pf::Text>& t, pf::Color c) {
    if (pf::Text* p = t.get()) p->color = c;
}
// The share of the bar to fill: 1000 damage of 5000 gives 0.2. A maximum of zero or less fills the
// bar instead of dividing by it.
void Fill(const Handle<pf::Image>& i, float v, float max) {
    if (pf::Image* p = i.get()) p->SetFillAmount(max > 0 ? v / max : 1.0f);
}
// The battle's blast radius (in "BaseA" and "BaseB"), shown ten times.
float RangeShown(float R, float add) { return Rocket::RangedRadius(R, add) * 10; }
// One stat row: its value, bar and next value; at the top level the next value repeats it and the row's
// "now" text and arrow hide.
void StatRow(float now, float next, bool belowTop, const Handle<pf::Text>& txtNow, const Handle<pf::Text>& txtNext,
             const Handle<pf::Image>& bar, float max, const Handle<pf::Image>& arrow) {
    SetNum(txtNow, now);
    Fill(bar, now, max);
    SetNum(txtNext, next);
    // This only hides and never shows again: OwnedLook has to run first, or a row hidden for an
    // item at its top would stay hidden for the next one.
    if (!belowTop) {
        Show(txtNow, false);
        Show(arrow, false);
    }
}
}  // namespace

// The panel's item as Current read it. Only one of w and u is filled, w for weapons and u for
// units, and the methods below follow its pointers, so use them only after Current returned true.
struct UpgradeViewUI::Item {
    bool weapon = true;  // no kind or "weapon"
    int id = -1;
    bool owned = false;
    int equipped = 0;
    float unlock = 0;
    float cost = 0;
    std::string picture;
    float D = 0, R = 0;
    shop::WeaponLevels w;
    shop::ItemLevels u;
    int level() const { return weapon ? w.a->PowerLevel : *u.level; }
    bool top() const { return weapon ? w.atTop() : u.atTop(); }
    float price() const { return weapon ? w.price() : u.price(); }
};

// Looks the item up again on each call, so ownership and the equipped id are as they stand now. A
// row outside its table, or an item without levels, gives false.
bool UpgradeViewUI::Current(Item& it) const {
    const Constant& c = Constant::Instance();
    const ConstantConfig& cfg = ConstantConfig::Instance();
    const int row = indexWeapon;
    auto weapon = [&](const std::vector<WeaponData>& t, bool byIndex) {
        if (row < 0 || row >= static_cast<int>(t.size())) return false;
        const WeaponData& d = t[static_cast<size_t>(row)];
        // The armoury's rows carry their own id, while the list's row number is the id: row 2 with
        // Index 7 is weapon 7 in the armoury and weapon 2 in the list.
        it.id = byIndex ? d.Index : row;
        it.picture = d.UIResPath;
        it.unlock = d.UnlockLevel;
        it.cost = d.CostGold;
        it.D = d.DamageValue;
        it.R = d.DamageRange;
        it.w = shop::Weapon(it.id);
        it.owned = shop::Has(c.HasWeapon, it.id);
        it.equipped = c.CurUseWeapon;
        return it.w.ok();
    };
    // One body for both unit tables; army picks the levels, the owned list and the equipped id
    // that go with the table, so it has to match t.
    auto unit = [&](const auto& t, bool army) {
        if (row < 0 || row >= static_cast<int>(t.size())) return false;
        const auto& d = t[static_cast<size_t>(row)];
        it.weapon = false;
        it.id = d.index;
        it.picture = d.UIResPath;
        it.unlock = d.UnlockLevel;
        it.cost = d.costGold;
        it.D = d.damageValue;
        it.u = army ? shop::Army(d.name) : shop::Ability(d.name);
        it.owned = shop::Has(army ? c.HasArmy : c.HasAbility, it.id);
        it.equipped = army ? c.CurUseArmy : c.CurUseAbility;
        return it.u.ok();
    };
    if (equipType == "ability") return unit(cfg.abilityData, false);
    if (equipType == "army") return unit(cfg.armyData, true);
    if (equipType == "weapon") return weapon(shop::ArmouryWeapons(), true);
    // Any other kind, the empty one included, reads the weapon list's table.
    return weapon(c.weaponData, false);
}

void UpgradeViewUI::Awake() {
    commonUIPopOutAnime = GetComponent<CommonUIPopOutAnime>();
    ShopLinks::upgradeViewUI = this;
}

void UpgradeViewUI::OnEnable() { menus::ScreenEvent("Upgrade", true); }

void UpgradeViewUI::OnDisable() {
    // ShowUpgradeView takes the row's position as its home, so it must be back there before the
    // next opening.
    DamageRowHome();
    // The stopped task can no longer hide the light, so it is hidden here; otherwise it would
    // still be lit at the next opening.
    lightHideHandle.Stop();
    Show(lightLvl, false);
    menus::ScreenEvent("Upgrade", false);
}

// Reads the damage row's home before initView, which moves that row for units, and activates the
// panel last, when its content is already set.
void UpgradeViewUI::ShowUpgradeView(int index, const std::string& type) {
    if (GameObject* d = ImgDamage.get()) ImgDamageV3 = d->transform()->localPosition();
    initView(index, type);
    SetShowOrHide(true);
}

void UpgradeViewUI::SetAnime() {
    if (CommonUIPopOutAnime* a = commonUIPopOutAnime.get()) {
        a->ActionType = ViewActionType::Move;
        a->StartAnime();
    }
}

void UpgradeViewUI::SetShowOrHide(bool isShow) { gameObject()->SetActive(isShow); }

// The range row and the shell count row take turns: "BaseD" shows the first, the other variants
// the second. NewChangeInfo overrides this for the armoury.
void UpgradeViewUI::ShowRangeInfo() {
    const bool d = Constant::Instance().ABVersion == "BaseD";
    Show(ImgRange, d);
    Show(ImgAmmo, !d);
}

// An owned item gets current and next values with the equip buttons; any other gets a single
// column and, once unlocked, the buy button.
void UpgradeViewUI::initView(int index, const std::string& type) {
    indexWeapon = index;
    equipType = type;
    ShowRangeInfo();
    if (pf::Image* bg = ditu.get()) {
        const bool unit = type == "ability" || type == "army";
        if (auto s = pf::Sprite::Load(unit ? "UI/shipUpgrade/shipUpgrade_03" : "UI/shipUpgrade/shipUpgrade_02_rpg"))
            bg->sprite = s;
        bg->color.a = unit ? 0.85f : 1.0f;
    }
    Item it;
    if (!Current(it)) return;
    if (pf::Image* img = imgWeapon.get())
        if (auto s = pf::Sprite::Load("UI/" + it.picture)) img->sprite = s;
    if (it.owned) {
        if (type.empty()) ChangeInfo();
        else NewChangeInfo();
        const bool on = it.id == it.equipped;
        Show(btnNoChoose, on);
        Show(btnChoose, !on);
        Show(txtLevel, true);
        Show(btnBuy, false);
        return;
    }
    Show(btnUpgrade, false);
    Show(btnChoose, false);
    Show(btnNoChoose, false);
    // Nearly black, so an item not owned shows as a silhouette; OwnedLook sets the colour back.
    if (pf::Image* img = imgWeapon.get()) img->color = {0.066f, 0.066f, 0.066f, 1};
    for (auto* a : {&Img1, &Img2, &Img3, &Img4}) Show(*a, false);
    for (auto* t : {&txtUp_Damage, &txtUp_Speed, &txtUp_Ammo, &txtUp_Range}) Show(*t, false);
    for (auto* t : {&txtUpEd_Damage, &txtUpEd_Speed, &txtUpEd_Ammo, &txtUpEd_Range}) {
        Show(*t, true);
        SetColor(*t, kWhite);
    }
    // Emptied here since the two methods called below write no bars, which would otherwise keep
    // the last item's fill.
    for (auto* b : {&damagePro, &speedPro, &ammoPro, &rangePro})
        if (pf::Image* p = b->get()) p->SetFillAmount(0);
    Show(txtLevel, false);
    // With buildIndex 3, an item unlocking at 3 can be bought and one unlocking at 4 cannot.
    Show(btnBuy, it.unlock <= static_cast<float>(Constant::Instance().buildData.buildIndex));
    if (type.empty()) ChangeInfoLock();
    else NewChangeInfoLock(type);
}

// Undoes what initView did for an item not owned. It shows every arrow and current value, so it
// must run before the rows hide theirs at the top level.
void UpgradeViewUI::OwnedLook() {
    if (pf::Image* img = imgWeapon.get()) img->color = kWhite;
    for (auto* a : {&Img1, &Img2, &Img3, &Img4}) Show(*a, true);
    for (auto* t : {&txtUp_Damage, &txtUp_Speed, &txtUp_Ammo, &txtUp_Range}) Show(*t, true);
    for (auto* t : {&txtUpEd_Damage, &txtUpEd_Speed, &txtUpEd_Ammo, &txtUpEd_Range}) {
        Show(*t, true);
        SetColor(*t, kGreen);
    }
}

// Sets the upgrade button and the damage row's end state. At the top the current value, arrow and
// button go, leaving the one damage number the caller wrote.
void UpgradeViewUI::UpgradeLook(bool belowTop, float price) {
    if (!belowTop) {
        Show(txtUp_Damage, false);
        Show(Img1, false);
        Show(btnUpgrade, false);
        return;
    }
    SetNum(txtPay, price);
    Show(btnUpgrade, true);
    // An exact match is enough: at price 300, 300 gold shows the price and 299 shows the video
    // offer.
    const bool gold = price <= Constant::Instance().CurGoldNum;
    Show(imgVideo, !gold);
    Show(txtFree, !gold);
    Show(txtPay, gold);
    Show(imgMoney, gold);
    Show(txtUp, gold);
}

// The owned view for the weapon list. It follows it.w.a unchecked, which holds because it is
// called only with an empty kind, for which Current returns a weapon.
void UpgradeViewUI::ChangeInfo() {
    Item it;
    if (!Current(it)) return;
    AmmoData& A = *it.w.a;
    const auto& S = it.w;
    const int n = S.top();
    const int P = A.PowerLevel;
    const float speed = Constant::Instance().AmmoSpeed;
    OwnedLook();
    SetText(txtLevel, "LEVEL " + pf::NumText(P));
    // Damage, with the upgrade button.
    const float dmg = it.D * (1 + S.Step(P).bulletPowerAddValue);
    // With D 100 and additions of 0.2 and 0.3 at levels 4 and 5, level 4 shows 120 now and 130
    // next.
    SetNum(txtUp_Damage, dmg);
    Fill(damagePro, dmg, damageMaxValue);
    SetNum(txtUpEd_Damage, P < n ? it.D * (1 + S.Step(P + 1).bulletPowerAddValue) : dmg);
    UpgradeLook(P < n, S.price());
    // Shell speed.
    const float spd = speed * (1 + S.Step(P).bulletSpeedAddValue);
    StatRow(spd, A.SpeedLevel < n ? speed * (1 + S.Step(A.SpeedLevel + 1).bulletSpeedAddValue) : spd,
            A.SpeedLevel < n, txtUp_Speed, txtUpEd_Speed, speedPro, speedMaxValue, Img2);
    // Shell count.
    const float ammo = static_cast<float>(S.Step(P).ammoNum);
    StatRow(ammo, A.AmmoLevel < n ? static_cast<float>(S.Step(A.AmmoLevel + 1).ammoNum) : ammo, A.AmmoLevel < n,
            txtUp_Ammo, txtUpEd_Ammo, ammoPro, ammoMaxValue, Img3);
    // Blast range; a saved level below 1 counts as 1.
    if (A.RangeLevel < 1) A.RangeLevel = 1;
    // A refers to the saved levels, so the raise to 1 above stays with the weapon and is not just
    // for display.
    const float range = RangeShown(it.R, S.Step(A.RangeLevel).RangeAddValue);
    SetNum(txtUp_Range, range);
    Fill(rangePro, range, rangeMaxValue);
    if (A.RangeLevel < n) {
        SetNum(txtUpEd_Range, RangeShown(it.R, S.Step(A.RangeLevel + 1).RangeAddValue));
    } else {
        SetNum(txtUpEd_Range, range);
        Show(txtUp_Range, false);
        Show(Img4, false);
    }
}

// The owned view for the armoury, for weapons and units alike. Units show only damage, so their
// speed and shell count rows are hidden.
void UpgradeViewUI::NewChangeInfo() {
    Item it;
    if (!Current(it)) return;
    OwnedLook();
    const int L = it.level();
    float cur = 0, next = 0;
    bool below = false;
    if (it.weapon) {
        const auto& S = it.w;
        below = L < S.top();
        cur = it.D * (1 + S.Step(L).bulletPowerAddValue);
        next = below ? it.D * (1 + S.Step(L + 1).bulletPowerAddValue) : cur;
        DamageRowHome();
        Show(ImgSpeed, true);
        Show(ImgAmmo, true);
    } else {
        below = L < it.u.rows;
        // Level L uses table row L - 1 and the next level row L: level 1 reads row 0 and compares
        // it with row 1. D 100 with an addition of 0.5 and factor 2 shows 300.
        cur = it.D * (1 + it.u.Damage(L - 1)) * it.u.factor;
        next = below ? it.D * (1 + it.u.Damage(L)) * it.u.factor : cur;
        DamageRowOnSpeed();
        Show(ImgSpeed, false);
        Show(ImgAmmo, false);
    }
    SetText(txtLevel, "LEVEL " + pf::NumText(L));
    SetNum(txtUp_Damage, cur);
    SetNum(txtUpEd_Damage, next);
    Fill(damagePro, cur, damageMaxValue);
    UpgradeLook(below, it.price());
    // The armoury leaves out blast range for owned items in every variant, whatever ShowRangeInfo
    // chose.
    Show(ImgRange, false);
    // A unit has no weapon levels, so it.w.a is null for it and must not be followed below.
    if (!it.weapon) return;
    const AmmoData& A = *it.w.a;
    const auto& S = it.w;
    const int n = S.top();
    const float speed = Constant::Instance().AmmoSpeed;
    const float spd = speed * (1 + S.Step(L).bulletSpeedAddValue);
    StatRow(spd, A.SpeedLevel < n ? speed * (1 + S.Step(A.SpeedLevel + 1).bulletSpeedAddValue) : spd,
            A.SpeedLevel < n, txtUp_Speed, txtUpEd_Speed, speedPro, speedMaxValue, Img2);
    const float ammo = static_cast<float>(S.Step(L).ammoNum);
    StatRow(ammo, A.AmmoLevel < n ? static_cast<float>(S.Step(A.AmmoLevel + 1).ammoNum) : ammo, A.AmmoLevel < n,
            txtUp_Ammo, txtUpEd_Ammo, ammoPro, ammoMaxValue, Img3);
}

// Values for a weapon not owned yet, from its saved levels. Only the next-value texts are written,
// as initView has hidden the current ones.
void UpgradeViewUI::ChangeInfoLock() {
    Item it;
    if (!Current(it)) return;
    const AmmoData& A = *it.w.a;
    const auto& S = it.w;
    const int P = A.PowerLevel;
    SetNum(txtUnlock, it.cost);
    SetNum(txtUpEd_Damage, it.D * (1 + S.Step(P).bulletPowerAddValue));
    SetNum(txtUpEd_Speed, Constant::Instance().AmmoSpeed * (1 + S.Step(P).bulletSpeedAddValue));
    SetNum(txtUpEd_Ammo, static_cast<float>(S.Step(P).ammoNum));
    // A saved range level below 1 reads as level 1 here too.
    SetNum(txtUpEd_Range, it.R * (1 + S.Step(std::max(A.RangeLevel, 1)).RangeAddValue) * 10);
}

// The armoury's counterpart of ChangeInfoLock; a unit gets only damage, moved to the speed row's
// place.
void UpgradeViewUI::NewChangeInfoLock(const std::string& type) {
    Item it;
    if (!Current(it)) return;
    SetNum(txtUnlock, it.cost);
    if (type == "weapon") {
        const auto& S = it.w;
        const int P = it.w.a->PowerLevel;
        SetNum(txtUpEd_Damage, it.D * (1 + S.Step(P).bulletPowerAddValue));
        SetNum(txtUpEd_Speed, Constant::Instance().AmmoSpeed * (1 + S.Step(P).bulletSpeedAddValue));
        SetNum(txtUpEd_Ammo, static_cast<float>(S.Step(P).ammoNum));
        Show(ImgSpeed, true);
        Show(ImgAmmo, true);
        DamageRowHome();
        return;
    }
    SetNum(txtUpEd_Damage, it.D * (1 + it.u.Damage(*it.u.level - 1)) * it.u.factor);
    Show(ImgSpeed, false);
    Show(ImgAmmo, false);
    DamageRowOnSpeed();
}

void UpgradeViewUI::DamageRowHome() {
    if (GameObject* d = ImgDamage.get()) d->transform()->SetLocalPosition(ImgDamageV3);
}

void UpgradeViewUI::DamageRowOnSpeed() {
    GameObject* d = ImgDamage.get();
    GameObject* s = ImgSpeed.get();
    if (d && s) d->transform()->SetLocalPosition(s->transform()->localPosition());
}

// Tries gold first, then a video when PayFromPref refuses. Both ways end in LevelWeapon, which
// checks no payment itself.
void UpgradeViewUI::ClickBtnUpgrade() {
    Item it;
    // One video at a time; an item at its top, or not owned, is not charged.
    if (videoPending_ || !Current(it) || !it.owned || it.top()) return;
    if (shop::PayFromPref(it.price(), "upgrade")) {
        LevelWeapon();
        return;
    }
    // Blocks further upgrade clicks, gold ones too, until one of the two callbacks clears it.
    videoPending_ = true;
    // The panel can be gone when the video ends, so the callbacks hold a handle and test it; row
    // and kind are copied since the panel may show another item by then.
    Handle<UpgradeViewUI> self(this);
    const int row = indexWeapon;
    const std::string type = equipType;
    KrelmoAdManager::instance().ShowVideo(
        [self, row, type](bool watched) {
            UpgradeViewUI* s = self.get();
            if (!s) return;
            s->videoPending_ = false;
            if (!watched) {
                shop::Tip("Video not completed playing");
                return;
            }
            // The reward goes to the item the video was asked for.
            s->indexWeapon = row;
            s->equipType = type;
            Item now;
            // Read and tested again, as the item may have reached its top in the meantime.
            if (!s->Current(now) || now.top()) return;
            shop::FreeUpgrade();
            s->LevelWeapon();
        },
        [self] {
            if (UpgradeViewUI* s = self.get()) s->videoPending_ = false;
            shop::Tip("Video loading failed");
        });
}

// Raises the item one level, refreshes this panel and the page behind it, and saves. Callers must
// have settled the payment first.
void UpgradeViewUI::LevelWeapon() {
    Item it;
    if (!Current(it)) return;
    if (it.weapon) {
        AmmoData& A = *it.w.a;
        const int n = it.w.top();
        // Each level is held at the top on its own: with top 10, power 9 becomes 10 while a speed
        // already at 10 stays.
        A.PowerLevel = std::min(A.PowerLevel + 1, n);
        A.SpeedLevel = std::min(A.SpeedLevel + 1, n);
        A.AmmoLevel = std::min(A.AmmoLevel + 1, n);
        A.RangeLevel = std::min(A.RangeLevel + 1, n);
    } else {
        *it.u.level = std::min(*it.u.level + 1, it.u.rows);
    }
    // Another raise while the light is on leaves it and its first timer alone.
    if (GameObject* light = lightLvl.get(); light && !light->activeSelf()) {
        light->SetActive(true);
        Handle<UpgradeViewUI> self(this);
        lightHideHandle = StaticUtils::DelayToDo(this, 1.0f, [self] {
            if (UpgradeViewUI* s = self.get()) {
                Show(s->lightLvl, false);
                s->lightHideHandle = {};
            }
        });
    }
    if (AudioManager* a = AudioManager::instance()) a->AudioPlayByRes("upgrade");
    if (equipType.empty()) {
        ChangeInfo();
        if (ShipViewUI* ship = ShopLinks::Ship()) {
            ship->changeInfo();
            ship->ChangeLevel(indexWeapon);
        }
    } else {
        NewChangeInfo();
        if (NewShipViewUI* ship = ShopLinks::NewShip()) {
            ship->changeInfo();
            if (equipType == "ability") ship->AbilityChangeLevel(indexWeapon);
            else if (equipType == "army") ship->ArmyChangeLevel(indexWeapon);
            else ship->ChangeLevel(indexWeapon);
        }
    }
    DataManager::Instance().SaveData();
}

// The checks on ownership, price and unlocking come before the payment, so a refused purchase
// costs nothing.
void UpgradeViewUI::ClickBuyWeapon() {
    Item it;
    // An item already owned, or never sold for gold, is not paid for again.
    if (!Current(it) || it.owned || it.cost < 0) return;
    if (it.unlock > static_cast<float>(Constant::Instance().buildData.buildIndex)) return;
    if (!shop::PayFromMemory(it.cost, "buy")) {
        shop::Tip("Not Enough Funds!");
        return;
    }
    Constant& c = Constant::Instance();
    std::vector<int>& list = it.weapon ? c.HasWeapon : (equipType == "army" ? c.HasArmy : c.HasAbility);
    if (shop::Own(list, it.id)) shop::Tip("Unlock successfully!");
    if (equipType.empty()) ChangeInfo();
    else NewChangeInfo();
    // A bought item is equipped at once. This has to follow Own, because Select without a page
    // equips only an owned item.
    Select();
    Current(it);
    Show(txtLevel, true);
    Show(btnUpgrade, !it.top());
    Show(btnBuy, false);
    Show(btnNoChoose, true);
    Show(btnChoose, false);
}

void UpgradeViewUI::ClickBtnChoose() {
    Show(btnChoose, false);
    Show(btnNoChoose, true);
    Select();
}

// Equips the panel's item. With its page present the page does it, by row; otherwise the id is set
// and saved here.
void UpgradeViewUI::Select() {
    if (equipType.empty()) {
        if (ShipViewUI* ship = ShopLinks::Ship()) {
            ship->changeInfo();
            ship->SelectWeapon(indexWeapon);
            return;
        }
    } else if (NewShipViewUI* ship = ShopLinks::NewShip()) {
        ship->changeInfo();
        if (equipType == "ability") ship->AbilitySelectWeapon(indexWeapon);
        else if (equipType == "army") ship->ArmySelectWeapon(indexWeapon);
        else ship->SelectWeapon(indexWeapon);
        return;
    }
    // Without the page the item is still equipped and saved with its purchase.
    Item it;
    if (!Current(it) || !it.owned) return;
    Constant& c = Constant::Instance();
    int& cur = it.weapon ? c.CurUseWeapon : (equipType == "army" ? c.CurUseArmy : c.CurUseAbility);
    // The equipped value is an id, which initView compares with it.id; a row number could name
    // another item.
    cur = it.id;
    DataManager::Instance().SaveData();
    if (it.weapon) shop::RebuildWeaponDisplay();
}
