/*
 * Holds the shop's level lookups, payments and ownership lists, independent of any page. Weapon,
 * Ability and Army return small views that point at the live level data in Constant and at the
 * matching table, so a change made through a view changes the real level. A successful payment
 * leaves the saved "Gold" and CurGoldNum equal.
 */
#include "menus/shop/shop_rules.h"

#include <algorithm>

#include "battle/level_manager.h"
#include "core/constant.h"
#include "core/constant_config.h"
#include "menus/level_loop/scene_links.h"
#include "menus/menu_events.h"
#include "platform/prefs.h"

namespace shop {

namespace {
// The inner max keeps the upper bound from falling below zero, which std::clamp does not allow.
// With 10 rows, row 12 becomes 9 and row -1 becomes 0.
int Clamp(int row, int rows) { return std::clamp(row, 0, std::max(rows - 1, 0)); }

// The table is a template argument so that each instance is a plain function, whose address
// ItemLevels can store in costAt.
template <auto Table>
float CostOf(int row) {
    const auto& t = ConstantConfig::Instance().*Table;
    return t.empty() ? 0.0f : t[static_cast<size_t>(Clamp(row, static_cast<int>(t.size())))].costGold;
}
template <auto Table>
float DamageOf(int row) {
    const auto& t = ConstantConfig::Instance().*Table;
    return t.empty() ? 0.0f : t[static_cast<size_t>(Clamp(row, static_cast<int>(t.size())))].damage;
}
template <auto Table>
ItemLevels Levels(int& level, float factor) {
    ItemLevels l;
    // Keeps the address of the caller's level, so it must be a lasting field such as those in
    // Constant, not a local copy.
    l.level = &level;
    l.rows = static_cast<int>((ConstantConfig::Instance().*Table).size());
    l.costAt = &CostOf<Table>;
    l.damageAt = &DamageOf<Table>;
    l.factor = factor;
    return l;
}
}  // namespace

int WeaponLevels::top() const { return S ? static_cast<int>(S->size()) : 0; }
bool WeaponLevels::atTop() const { return a->PowerLevel >= top(); }
// Levels count from 1 and rows from 0: level 1 reads row 0, and a level beyond the table reads the
// last row. S must be set and its table must have rows.
const BulletAdditionData& WeaponLevels::Step(int level) const {
    return (*S)[static_cast<size_t>(Clamp(level - 1, top()))];
}
float WeaponLevels::price() const { return Step(a->PowerLevel).PayGold; }

WeaponLevels Weapon(int id) {
    Constant& c = Constant::Instance();
    WeaponLevels w;
    // The id has to be valid in both lists. Otherwise the view comes back without a or S, and
    // atTop and price must not be called on it.
    if (id < 0 || id >= static_cast<int>(c.ammoDatas.size()) || id >= static_cast<int>(c.AllWeaponAttribute.size()))
        return w;
    // Both pointers aim into vectors, so the view must not be kept across a change in their size.
    w.a = &c.ammoDatas[static_cast<size_t>(id)];
    w.S = &c.AllWeaponAttribute[static_cast<size_t>(id)];
    return w;
}

float ItemLevels::Cost(int row) const { return costAt ? costAt(row) : 0.0f; }
float ItemLevels::Damage(int row) const { return damageAt ? damageAt(row) : 0.0f; }
// The price of the next upgrade sits in the row of the current level, so level 3 reads row 2. An
// empty view has no level to read, so check for one first.
float ItemLevels::price() const { return Cost(*level - 1); }

ItemLevels Ability(const std::string& name) {
    Constant& c = Constant::Instance();
    if (name == LevelManager::BomberName) return Levels<&ConstantConfig::bomberData>(c.CurBomberLevel, 1);
    if (name == LevelManager::FighterName) return Levels<&ConstantConfig::fighterData>(c.CurFighterLevel, 1);
    if (name == LevelManager::RocketMissileName) return Levels<&ConstantConfig::rocketData>(c.CurMissileLevel, 1);
    return {};
}

ItemLevels Army(const std::string& name) {
    Constant& c = Constant::Instance();
    if (name == LevelManager::ArmedName) return Levels<&ConstantConfig::armedLevelData>(c.CurArmedLevel, 5);
    if (name == LevelManager::TankName) return Levels<&ConstantConfig::tankLevelData>(c.CurTankLevel, 1);
    if (name == LevelManager::AircraftName) return Levels<&ConstantConfig::aircraftLevelData>(c.CurAircraftLevel, 10);
    return {};
}

// Judges by the saved gold, taken as 500 when nothing is saved, and overwrites CurGoldNum with the
// result. Saved gold of 800 and a price of 300 leave 500 in both places.
bool PayFromPref(float price, const std::string& reason) {
    Constant& c = Constant::Instance();
    const float gold = pf::PlayerPrefs::GetFloat("Gold", 500);
    // Written as a negated comparison so that a NaN price is refused along with negative ones.
    if (!(price >= 0) || gold < price) return false;
    pf::PlayerPrefs::SetFloat("Gold", gold - price);
    c.CurGoldNum = gold - price;
    menus::RewardEvent(reason, -price, 0, 0);
    return true;
}

// The counterpart of PayFromPref: here CurGoldNum decides, and the saved value is overwritten. The
// two give different answers while memory and the saved gold differ.
bool PayFromMemory(float cost, const std::string& reason) {
    Constant& c = Constant::Instance();
    if (!(cost >= 0) || c.CurGoldNum < cost) return false;
    c.CurGoldNum -= cost;
    pf::PlayerPrefs::SetFloat("Gold", c.CurGoldNum);
    menus::RewardEvent(reason, -cost, 0, 0);
    return true;
}

void FreeUpgrade() { menus::RewardEvent("upgradeVideo", 0, 0, 0); }

void Tip(const std::string& text) {
    if (BaseSceneManager* b = SceneLinks::BaseScene()) b->ShowTip(text);
}

void RebuildWeaponDisplay() {
    if (BaseSceneManager* b = SceneLinks::BaseScene()) b->CreateWeapon();
}

bool Has(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// The result tells whether the id was newly added, so a repeated call leaves a single entry and
// returns false.
bool Own(std::vector<int>& list, int id) {
    if (Has(list, id)) return false;
    list.push_back(id);
    return true;
}

const std::vector<WeaponData>& ArmouryWeapons() {
    const ConstantConfig& cfg = ConstantConfig::Instance();
    // Every variant other than "BaseB" gets table A, so callers that care should test
    // IsArmouryVariant as well.
    return Constant::Instance().ABVersion == "BaseB" ? cfg.weaponDatasB : cfg.weaponDatasA;
}

bool IsArmouryVariant() {
    const std::string& v = Constant::Instance().ABVersion;
    return v == "BaseA" || v == "BaseB";
}

}  // namespace shop
