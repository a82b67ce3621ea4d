// The army of variant "BaseB": spawns friendly fighting units at its nodes by its kind, with a damage scaled
// by the army's upgrade level. Enemies never target them.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/resources.h"

class BaseArmy : public pf::Component {
public:
    // Authored on the army's template.
    const pf::Template* Armed = nullptr;                  // armed-vehicle unit (carries a BaseUnit)
    const pf::Template* Tank = nullptr;                   // tank unit
    const pf::Template* Aircraft = nullptr;               // aircraft unit
    std::vector<pf::Handle<pf::Transform>> ArmedNode;     // spawn points of armed vehicles
    std::vector<pf::Handle<pf::Transform>> TankNode;      // spawn points of tanks
    std::vector<pf::Handle<pf::Transform>> AircraftNode;  // spawn points of aircraft
    float AttackRange = 8;                                // given to every spawned unit, units
    float WarningRange = 40;                              // search range given to every spawned unit, units

    // Run-time state.
    float DamageValue = 200;  // damage of every spawned unit; replaced by Create
    std::vector<pf::Handle<pf::GameObject>> ListArmed, ListTank, ListAircraft;

    // Called once by the level controller after it has placed the army.
    void Create();

private:
    void CreateArmed();
    void CreateTank();
    void CreateAircraft();
    void Spawn(const pf::Template* unit, const std::vector<pf::Handle<pf::Transform>>& nodes,
               std::vector<pf::Handle<pf::GameObject>>& out, const char* kind);
};

// The three army templates each carry one; they add nothing.
class ArmyArmed : public BaseArmy {};
class ArmyTank : public BaseArmy {};
class ArmyAircraft : public BaseArmy {};
