/*
 * Spawns the army chosen in Constant. Create finds its table row, works out one damage value and
 * calls Spawn for each kind that the row includes: a tank army also brings armed units, and an
 * aircraft army brings all three. DamageValue is set before the first spawn because Spawn copies
 * it into the units of every kind.
 */
#include "battle/units/base_army.h"

#include <algorithm>

#include "battle/level_manager.h"
#include "battle/units/base_unit.h"
#include "core/constant.h"
#include "core/constant_config.h"
#include "platform/events.h"
#include "platform/registry.h"

namespace {
// A template, so that the four component types register the same field list.
template <class T>
void ArmyFields(pf::FieldTable<T>& r) {
    r.Field("Armed", &BaseArmy::Armed);
    r.Field("Tank", &BaseArmy::Tank);
    r.Field("Aircraft", &BaseArmy::Aircraft);
    r.Field("ArmedNode", &BaseArmy::ArmedNode);
    r.Field("TankNode", &BaseArmy::TankNode);
    r.Field("AircraftNode", &BaseArmy::AircraftNode);
    r.Field("AttackRange", &BaseArmy::AttackRange);
    r.Field("WarningRange", &BaseArmy::WarningRange);
}

// Levels count from 1 and are clamped to the table: with three rows, level 0 reads the first and
// level 5 the last.
template <class Row>
float AddedDamage(const std::vector<Row>& rows, int level) {
    if (rows.empty()) return 0;
    return rows[std::clamp(level - 1, 0, static_cast<int>(rows.size()) - 1)].damage;
}
}  // namespace

PF_COMPONENT(BaseArmy) { ArmyFields(r); }
PF_COMPONENT(ArmyArmed) { ArmyFields(r); }
PF_COMPONENT(ArmyTank) { ArmyFields(r); }
PF_COMPONENT(ArmyAircraft) { ArmyFields(r); }

void BaseArmy::Create() {
    const Constant& c = Constant::Instance();
    const ConstantConfig& cfg = ConstantConfig::Instance();
    const ArmyData* row = nullptr;
    for (const auto& r : cfg.armyData)
        if (r.index == c.CurUseArmy) {
            row = &r;
            break;
        }
    // When no row carries the id as its index, the id is taken as a position in the table.
    if (!row && c.CurUseArmy >= 0 && c.CurUseArmy < static_cast<int>(cfg.armyData.size()))
        row = &cfg.armyData[c.CurUseArmy];
    if (!row) return;  // an id outside the table spawns nothing
    const float b = row->damageValue;
    if (row->name == LevelManager::ArmedName) {
        // The level's figure is a share of the base: a base of 10 with 0.2 gives 12.
        DamageValue = b + b * AddedDamage(cfg.armedLevelData, c.CurArmedLevel);
        CreateArmed();
    } else if (row->name == LevelManager::TankName) {
        DamageValue = b + b * AddedDamage(cfg.tankLevelData, c.CurTankLevel);
        CreateArmed();
        CreateTank();
    } else if (row->name == LevelManager::AircraftName) {
        DamageValue = b + b * AddedDamage(cfg.aircraftLevelData, c.CurAircraftLevel);
        CreateArmed();
        CreateTank();
        CreateAircraft();
    }
}

void BaseArmy::CreateArmed() { Spawn(Armed, ArmedNode, ListArmed, "armed"); }
void BaseArmy::CreateTank() { Spawn(Tank, TankNode, ListTank, "tank"); }
void BaseArmy::CreateAircraft() { Spawn(Aircraft, AircraftNode, ListAircraft, "aircraft"); }

void BaseArmy::Spawn(const pf::Template* unit, const std::vector<pf::Handle<pf::Transform>>& nodes,
                     std::vector<pf::Handle<pf::GameObject>>& out, const char* kind) {
    // A kind without a template or nodes is skipped, and the other kinds still spawn.
    if (!unit || nodes.empty()) return;
    for (const auto& h : nodes) {
        pf::Transform* node = h.get();
        if (!node) continue;
        pf::GameObject* go = pf::Instantiate(unit, node->position(), node->rotation());
        // Unique names, so the event log and scripts can tell the units apart.
        go->name = std::string("Army_") + kind + "_" + std::to_string(out.size() + 1);
        BaseUnit* u = go->GetComponent<BaseUnit>();
        // Listed before the BaseUnit check, so an object without that component still takes a
        // number, but gets no camp, ranges, damage or event.
        out.push_back(go);
        if (!u) continue;
        u->campType = CampType::Friend;
        u->enemyCampType = EnemyCampType::Enemy;
        // The army's ranges replace those set on the unit's template.
        u->AttackRange = AttackRange;
        u->WarningRange = WarningRange;
        u->SetDamage(DamageValue);
        if (LevelManager* lm = LevelManager::Instance.get()) lm->ListEnemyControl.push_back(u);
        const pf::Vector3 p = go->transform()->position();
        pf::Events::Emit("army", {{"action", "spawn"}, {"name", go->name}, {"kind", kind},
                                  {"damage", DamageValue}, {"position", {p.x, p.y, p.z}}});
    }
}
