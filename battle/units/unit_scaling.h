// Level scaling of an authored unit's health and damage, shared by the unit kinds that scale.
#pragma once

#include <algorithm>
#include <cmath>

#include "core/constant.h"

// Hp and Damage times the current level's row (the last row past the table), rounded down.
inline void ScaleByLevel(float& hp, float& damage) {
    const Constant& c = Constant::Instance();
    if (c.LevelUnitAddScale.empty()) return;
    const size_t i = std::min<size_t>(std::max(c.CurLevel - 1, 0), c.LevelUnitAddScale.size() - 1);
    hp = std::floor(hp * c.LevelUnitAddScale[i].AddHpScale);
    damage = std::floor(damage * c.LevelUnitAddScale[i].AddDamageScale);
}
