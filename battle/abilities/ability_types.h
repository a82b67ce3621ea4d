// The kinds and flight states of the called-in abilities, shared by the abilities, their projectiles and the
// camera's ability view.
#pragma once

enum class AbilityType { Bomber = 0, Fighter = 1, Missile = 2 };
enum class BomberState { ShootBefore = 0, ShootIng = 1, ShootAfter = 2 };
enum class FightState { ShootBefore = 0, ShootIng = 1, ShootAfter = 2 };

const char* AbilityName(AbilityType t);
