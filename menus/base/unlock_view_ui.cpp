/*
 * Turns a base's config row into a reward, pays it when it is free and arranges the panel for its
 * kind. RewardRow picks the row, Resolve finds the item in the current variant's tables and Pay
 * changes the record; GrantBaseReward joins the three, so a reward can also be paid without
 * opening the panel. The base path runs through InitStart, ApplyLayout and, for weapons,
 * ChangeInfo, while the chest path uses Show. Both buttons end in Reload, which leaves for the
 * current base's scene.
 */
#include "menus/base/unlock_view_ui.h"

#include <algorithm>

#include "core/constant.h"
#include "core/constant_config.h"
#include "core/data_manager.h"
#include "menus/base/build_manager.h"
#include "menus/menu_events.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/prefs.h"
#include "platform/registry.h"
#include "platform/ui/ui_event.h"
#include "platform/scene.h"
#include "platform/ui/sprite.h"

using pf::GameObject;
using pf::Handle;

PF_COMPONENT(UnlockViewUI) {
    r.Field("ImgWeapon", &UnlockViewUI::ImgWeapon);
    r.Field("imglight", &UnlockViewUI::imglight);
    r.Field("imgTip", &UnlockViewUI::imgTip);
    r.Field("ImgMoney", &UnlockViewUI::ImgMoney);
    r.Field("nameText", &UnlockViewUI::nameText);
    r.Field("txtMoney", &UnlockViewUI::txtMoney);
    r.Field("BtnContinue", &UnlockViewUI::BtnContinue);
    r.Field("BtnReward", &UnlockViewUI::BtnReward);
    r.Field("powerObj", &UnlockViewUI::powerObj);
    r.Field("speedObj", &UnlockViewUI::speedObj);
    r.Field("ammoObj", &UnlockViewUI::ammoObj);
    r.Field("bgRect", &UnlockViewUI::bgRect);
    r.Field("damagePro", &UnlockViewUI::damagePro);
    r.Field("speedPro", &UnlockViewUI::speedPro);
    r.Field("ammoPro", &UnlockViewUI::ammoPro);
    r.Field("Img1", &UnlockViewUI::Img1);
    r.Field("Img2", &UnlockViewUI::Img2);
    r.Field("Img3", &UnlockViewUI::Img3);
    r.Field("txtUp_Damage", &UnlockViewUI::txtUp_Damage);
    r.Field("txtUpEd_Damage", &UnlockViewUI::txtUpEd_Damage);
    r.Field("txtUp_Speed", &UnlockViewUI::txtUp_Speed);
    r.Field("txtUpEd_Speed", &UnlockViewUI::txtUpEd_Speed);
    r.Field("txtUp_Ammo", &UnlockViewUI::txtUp_Ammo);
    r.Field("txtUpEd_Ammo", &UnlockViewUI::txtUpEd_Ammo);
    r.Field("damageMaxValue", &UnlockViewUI::damageMaxValue);
    r.Field("speedMaxValue", &UnlockViewUI::speedMaxValue);
    r.Field("ammoMaxValue", &UnlockViewUI::ammoMaxValue);
}
PF_INVOKABLE(UnlockViewUI, ClickBack);
PF_INVOKABLE(UnlockViewUI, ClickContinue);

namespace {

template <class T>
void ShowObj(const Handle<T>& h, bool on) {
    if (T* p = h.get()) {
        if constexpr (std::is_same_v<T, GameObject>) p->SetActive(on);
        else p->gameObject()->SetActive(on);
    }
}
void SetText(const Handle<pf::Text>& t, const std::string& s) {
    if (pf::Text* p = t.get()) p->text = s;
}
// When the sprite can't be loaded the previous picture stays.
void SetSprite(const Handle<pf::Image>& i, const std::string& path) {
    if (pf::Image* p = i.get())
        if (auto s = pf::Sprite::Load(path)) p->sprite = s;
}
void Fill(const Handle<pf::Image>& i, float v) {
    if (pf::Image* p = i.get()) p->SetFillAmount(v);
}

// What a base gives, resolved from its row in the variant's tables.
struct Reward {
    // None stands for a row that gives nothing: an unknown type, or an item type whose table is
    // empty.
    enum class Kind { None, Weapon, Gold, Ability, Army } kind = Kind::None;
    int id = 0;
    float cost = 0;
    std::string picture, name;
    float damage = 0;
    // Points into a table owned by Constant or ConstantConfig, so it must not outlive a change to
    // that table. It is null for the other kinds.
    const std::vector<WeaponData>* table = nullptr;  // the weapon's table
};

// rows must not be empty. The index is clamped, so -1 gives the first row and a too large one the
// last.
template <class Row>
const Row& At(const std::vector<Row>& rows, int i) {
    return rows[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(rows.size()) - 1))];
}

// Type 4 depends on the variant: an ability in "BaseA", an army in "BaseB" and nothing elsewhere.
// Type 5 is an army in every variant.
Reward Resolve(const BuildConfigData& row) {
    const Constant& c = Constant::Instance();
    const ConstantConfig& cfg = ConstantConfig::Instance();
    const std::string& v = c.ABVersion;
    Reward r;
    r.id = static_cast<int>(row.buildReward);
    const int type = static_cast<int>(row.rewardType);
    if (type == 0) {
        const std::vector<WeaponData>& t = v == "BaseA" ? cfg.weaponDatasA : v == "BaseB" ? cfg.weaponDatasB : c.weaponData;
        if (t.empty()) return r;
        // In the two variants the row is searched by id; otherwise the id is itself the row
        // number.
        const WeaponData& w = (v == "BaseA" || v == "BaseB") ? At(t, DataManager::GetWeaponIndex(t, r.id)) : At(t, r.id);
        r = {Reward::Kind::Weapon, r.id, w.CostGold, "UI/" + w.UIResPath, w.Name, w.DamageValue, &t};
    } else if (type == 1) {
        // The amount is not carried in Reward, since id holds it cut to a whole number. Callers
        // pass row.buildReward itself to Pay.
        r.kind = Reward::Kind::Gold;
    } else if (type == 4 && v == "BaseA") {
        if (cfg.abilityData.empty()) return r;
        const AbilityData& a = At(cfg.abilityData, DataManager::GetAbilityIndex(cfg.abilityData, r.id));
        r = {Reward::Kind::Ability, r.id, a.costGold, "UI/" + a.UIResPath, a.name, a.damageValue, nullptr};
    } else if ((type == 4 && v == "BaseB") || type == 5) {
        if (cfg.armyData.empty()) return r;
        const ArmyData& a = At(cfg.armyData, DataManager::GetArmyIndex(cfg.armyData, r.id));
        r = {Reward::Kind::Army, r.id, a.costGold, "UI/" + a.UIResPath, a.name, a.damageValue, nullptr};
    }
    return r;
}

// Owns and, when not below the equipped id, equips; false when it was owned already.
bool GrantItem(std::vector<int>& owned, int& equipped, int id) {
    if (std::find(owned.begin(), owned.end(), id) != owned.end()) return false;
    // With id 3 equipped, a granted 5 is equipped at once, while a granted 2 is only added to the
    // owned list.
    if (id >= equipped) equipped = id;
    owned.push_back(id);
    return true;
}

// Pays a free reward; true when the record changed (gold goes straight to its key).
bool Pay(const Reward& r, float gold) {
    Constant& c = Constant::Instance();
    switch (r.kind) {
        // The price test comes first, so an item that costs gold never reaches the owned list
        // here.
        case Reward::Kind::Weapon: return r.cost <= 0 && GrantItem(c.HasWeapon, c.CurUseWeapon, r.id);
        case Reward::Kind::Ability: return r.cost <= 0 && GrantItem(c.HasAbility, c.CurUseAbility, r.id);
        case Reward::Kind::Army: return r.cost <= 0 && GrantItem(c.HasArmy, c.CurUseArmy, r.id);
        case Reward::Kind::Gold: {
            // The stored value is the starting point, not CurGoldNum, which is then overwritten.
            // With no stored key, a reward of 200 gives 500 + 200 = 700.
            const float after = pf::PlayerPrefs::GetFloat("Gold", 500) + gold;
            pf::PlayerPrefs::SetFloat("Gold", after);
            c.CurGoldNum = after;
            return false;
        }
        case Reward::Kind::None: return false;
    }
    return false;
}

const char* KindName(const Reward& r) {
    switch (r.kind) {
        case Reward::Kind::Weapon: return "weapon";
        case Reward::Kind::Gold: return "gold";
        case Reward::Kind::Ability: return "ability";
        case Reward::Kind::Army: return "army";
        case Reward::Kind::None: break;
    }
    return "none";
}

}  // namespace

// Null only when the table is empty. With 5 rows, index 5 is logged and gives row 4. The pointer
// leads into Constant's table.
const BuildConfigData* UnlockViewUI::RewardRow(int index) {
    const Constant& c = Constant::Instance();
    const std::vector<BuildConfigData>& rows = BuildManager::VariantAB() ? c.buildConfigData_B : c.buildConfigData;
    if (rows.empty()) return nullptr;
    const int last = static_cast<int>(rows.size()) - 1;
    if (index < 0 || index > last) pf::LogWarning("UnlockViewUI: base " + pf::NumText(index) + " is outside the bases; clamped");
    return &rows[static_cast<size_t>(std::clamp(index, 0, last))];
}

// Does not save: on true the caller has to call SaveData, as InitStart does. It keeps no note of
// earlier payments either, so calling it twice for a gold base pays twice.
bool UnlockViewUI::GrantBaseReward(int index) {
    const BuildConfigData* row = RewardRow(index);
    if (!row) return false;
    const Reward r = Resolve(*row);
    // Pay returns false for gold, so gold is tested separately to get its event. An item that is
    // owned already or has a price sends none.
    const bool changed = Pay(r, row->buildReward);
    if (changed || r.kind == Reward::Kind::Gold)
        pf::Events::Emit("baseReward", {{"base", index}, {"kind", KindName(r)}, {"id", r.id}});
    return changed;
}

void UnlockViewUI::OnEnable() { menus::ScreenEvent("Unlock", true); }
void UnlockViewUI::OnDisable() { menus::ScreenEvent("Unlock", false); }

void UnlockViewUI::ShowUnlockUI(int index, std::function<void()> cb, int reward, bool alreadyGranted) {
    buildIndex = index;
    callBack = std::move(cb);
    // Only stored on this path; InitStart takes the reward from the base's row.
    buildReward = reward;
    // The contents are filled in before the object is activated below, so the panel never appears
    // with the previous reward.
    InitStart(!alreadyGranted);
    gameObject()->SetActive(true);
}

void UnlockViewUI::ShowUnlockUI(std::function<void()> cb, int reward) {
    buildReward = reward;
    // With chests closed the panel opens with whatever it showed last, and nothing is granted.
    if (Constant::Instance().IsOpenChest) Show();
    gameObject()->SetActive(true);
    callBack = std::move(cb);
}

void UnlockViewUI::InitStart(bool grant) {
    buildIndex = std::max(buildIndex, 0);
    // One payment per unlock: gold, unlike an owned item, would be added again.
    if (grant) {
        // The list belongs to this panel and is not saved. A reward paid by calling
        // GrantBaseReward directly is not in it, so the opener must report it through
        // alreadyGranted.
        if (std::find(paidBases_.begin(), paidBases_.end(), buildIndex) != paidBases_.end()) grant = false;
        else paidBases_.push_back(buildIndex);
    }
    const BuildConfigData* row = RewardRow(buildIndex);
    if (!row) return;
    const Reward r = Resolve(*row);
    if (r.kind == Reward::Kind::None) return;
    if (r.kind == Reward::Kind::Gold) {
        ApplyLayout(Layout::Gold);
        SetText(txtMoney, "+" + pf::NumText(row->buildReward));
        // No SaveData is needed, as Pay has already written the gold to its own key.
        if (grant) GrantBaseReward(buildIndex);
        return;
    }
    SetSprite(ImgWeapon, r.picture);
    SetText(nameText, r.name);
    // A reward with a price is shown but not granted, and the stat rows stay hidden.
    if (r.cost > 0) {
        ApplyLayout(Layout::Paid);
        return;
    }
    if (grant && GrantBaseReward(buildIndex)) DataManager::Instance().SaveData();
    ShowObj(BtnReward, true);
    ShowObj(BtnContinue, false);
    if (r.kind == Reward::Kind::Weapon) {
        ApplyLayout(Layout::Weapon);
        // Resolve sets the table for each weapon reward it returns, so it can be dereferenced
        // here.
        ChangeInfo(r.id, *r.table);
        return;
    }
    ApplyLayout(r.kind == Reward::Kind::Ability ? Layout::OneRowAbility : Layout::OneRowArmy);
    SetText(txtUpEd_Damage, pf::NumText(r.damage));
    // A damage of 1250 on the 5000 scale fills 0.25 of the bar. A maximum of 0 or less gives a
    // full bar instead of a division by zero.
    Fill(damagePro, damageMaxValue > 0 ? r.damage / damageMaxValue : 1.0f);
}

// Sets only what differs between the layouts. Gold leaves both buttons as they were, and Paid and
// Gold leave the light where it was.
void UnlockViewUI::ApplyLayout(Layout layout) {
    const bool granted = layout == Layout::Weapon || layout == Layout::OneRowAbility || layout == Layout::OneRowArmy;
    if (granted || layout == Layout::Paid) {
        ShowObj(BtnReward, granted);
        ShowObj(BtnContinue, !granted);
    }
    if (pf::RectTransform* bg = bgRect.get()) {
        // Only the weapon layout has three stat rows and needs the tall 716 background; the others
        // use 508, moved up by 88.
        bg->SetSizeDelta({741, layout == Layout::Weapon ? 716.0f : 508.0f});
        bg->transform()->SetLocalPosition({0, layout == Layout::Weapon ? 0.0f : 88.0f, 0});
    }
    if (pf::Image* light = imglight.get()) {
        if (layout == Layout::Weapon || layout == Layout::OneRowArmy) light->transform()->SetLocalPosition({0, 87, 0});
        else if (layout == Layout::OneRowAbility) light->transform()->SetLocalPosition({0, 143, 0});
    }
    const bool rows = layout == Layout::Weapon;
    const bool oneRow = layout == Layout::OneRowAbility || layout == Layout::OneRowArmy;
    ShowObj(powerObj, rows || oneRow);
    ShowObj(speedObj, rows);
    ShowObj(ammoObj, rows);
    // Abilities and armies reuse the weapon's power row, showing just the plain value in white.
    // ChangeInfo does the same for weapons.
    if (oneRow) {
        ShowObj(Img1, false);
        ShowObj(txtUp_Damage, false);
        ShowObj(txtUpEd_Damage, true);
        if (pf::Text* t = txtUpEd_Damage.get()) t->color = pf::Color::white();
    }
    if (layout == Layout::Gold) {
        ShowObj(imgTip, false);
        ShowObj(imglight, false);
        ShowObj(ImgWeapon, false);
        ShowObj(nameText, false);
        ShowObj(ImgMoney, true);
    }
}

// Shows a weapon's values at its present level. The value texts are switched on before the range
// checks, so an id outside the tables leaves them visible with their old contents.
void UnlockViewUI::ChangeInfo(int indexWeapon, const std::vector<WeaponData>& weaponData) {
    for (auto* i : {&Img1, &Img2, &Img3}) ShowObj(*i, false);
    for (auto* t : {&txtUp_Damage, &txtUp_Speed, &txtUp_Ammo}) ShowObj(*t, false);
    for (auto* t : {&txtUpEd_Damage, &txtUpEd_Speed, &txtUpEd_Ammo}) {
        ShowObj(*t, true);
        if (pf::Text* p = t->get()) p->color = pf::Color::white();
    }
    const Constant& c = Constant::Instance();
    if (indexWeapon < 0 || indexWeapon >= static_cast<int>(c.AllWeaponAttribute.size()) ||
        indexWeapon >= static_cast<int>(c.ammoDatas.size()) || weaponData.empty())
        return;
    const auto& steps = c.AllWeaponAttribute[static_cast<size_t>(indexWeapon)];
    if (steps.empty()) return;
    const int level = c.ammoDatas[static_cast<size_t>(indexWeapon)].PowerLevel;
    // Levels count from 1, so level 1 uses step 0; level 0 is clamped to the same step.
    const BulletAdditionData& step = At(steps, level - 1);
    const WeaponData& row = At(weaponData, DataManager::GetWeaponIndex(weaponData, indexWeapon));
    // The step values are added shares: a damage of 200 with 0.5 gives 300, which fills 300 / 5000
    // = 0.06 of the bar.
    const float power = row.DamageValue * (1 + step.bulletPowerAddValue);
    // The base speed is one value shared by all weapons, unlike the damage, which comes from the
    // weapon's row.
    const float speed = c.AmmoSpeed * (1 + step.bulletSpeedAddValue);
    const float ammo = static_cast<float>(step.ammoNum);
    SetText(txtUpEd_Damage, pf::NumText(power));
    SetText(txtUpEd_Speed, pf::NumText(speed));
    SetText(txtUpEd_Ammo, pf::NumText(ammo));
    Fill(damagePro, power / damageMaxValue);
    Fill(speedPro, speed / speedMaxValue);
    Fill(ammoPro, ammo / ammoMaxValue);
}

// Fills in and grants a chest weapon. Here buildReward is used directly as the row number, without
// a search by id.
void UnlockViewUI::Show() {
    Constant& c = Constant::Instance();
    if (c.weaponData.empty()) return;
    const WeaponData& w = At(c.weaponData, buildReward);
    SetSprite(ImgWeapon, "UI/" + w.UIResPath);
    SetText(nameText, w.Name);
    if (w.CostGold <= 0 && !DataManager::IsHasWeapon(c.HasWeapon, buildReward)) {
        // Unlike GrantItem, this equips the weapon even when its id is below the equipped one.
        c.CurUseWeapon = buildReward;
        c.HasWeapon.push_back(buildReward);
        DataManager::Instance().SaveData();
    }
}

void UnlockViewUI::ClickBack() {
    // Has to come before Reload, which asks for the scene to be replaced.
    if (BuildManager* m = BuildManager::Intance.get()) m->CreateWeapon();
    Reload(false);
}

void UnlockViewUI::ClickContinue() { Reload(true); }

// Both buttons share this way out. With newItem set, the tab bar's SetRedTip finds IsGetNewWeapon
// and shows the new-item badge.
void UnlockViewUI::Reload(bool newItem) {
    Constant& c = Constant::Instance();
    c.GameState = _GameState::Start;
    if (newItem) c.IsGetNewWeapon = true;
    // A static value, set before the load so that it is still there when the next scene opens.
    Constant::CamPositionRotation = CamPos::Unlock;
    if (c.buildConfigData.empty()) return;
    // Uses the record's current base, not the panel's buildIndex, which is the base whose reward
    // was shown. The scene name comes from buildConfigData in every variant, although RewardRow
    // may read the B table.
    const int i = std::clamp(c.buildData.buildIndex, 0, static_cast<int>(c.buildConfigData.size()) - 1);
    pf::SceneManager::LoadScene(c.buildConfigData[static_cast<size_t>(i)].buildScene);
}
