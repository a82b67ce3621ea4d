// The four unit enumerations every battle class shares.
#pragma once

#include "platform/registry.h"

// Gives battle code common values for a unit's side, role, body and AI state, with fixed numbers
// and registered names.
enum class CampType { Null = 0, Enemy = 1, Friend = 2 };
enum class EnemyCampType { Action = 0, Enemy = 1, Hostage = 2, Dynamite = 3, Boss = 4 };
enum class UnitCampType { Tank = 0, Person = 1, Car = 2, BoomObj = 3, Army = 4 };
enum class AIState { Idle = 0, Move = 1, Run = 2, Attack = 3 };

// Names are listed in value order from 0, so a new enumerator needs its name at the matching
// position.
PF_ENUM_NAMES(CampType, "Null", "Enemy", "Friend");
PF_ENUM_NAMES(EnemyCampType, "Action", "Enemy", "Hostage", "Dynamite", "Boss");
PF_ENUM_NAMES(UnitCampType, "Tank", "Person", "Car", "BoomObj", "Army");
PF_ENUM_NAMES(AIState, "Idle", "Move", "Run", "Attack");

const char* CampName(CampType c);
const char* RoleName(EnemyCampType r);
const char* BodyName(UnitCampType b);
