// The death steps ground units and hostages share, in the order both run them. What only one kind does
// (its shown and hidden objects, ragdolls, joint, wreck effect) stays at its own call, between these.
#pragma once

#include <functional>

#include "battle/units/base_unit.h"
#include "platform/handle.h"
#include "platform/resources.h"

class NpcPath;

namespace UnitDeath {

// Hit points 0 and dead; the obstacle carves where the unit fell, its agent stops, the level unlists it.
void Begin(BaseUnit& unit);

// After DelayBoomTime the self-explosion (when on) and the death clip ("die"); `wreck` runs when the clip
// ends (at once without it), unless the unit is gone by then.
template <class Unit>
void AfterDelay(Unit& unit, std::function<void(Unit&)> wreck) {
    unit.ScheduleSelfBoom(unit.SelfBoomEffext);
    const pf::Handle<Unit> self(&unit);
    unit.StartDelay(unit.DelayBoomTime, [self, wreck] {
        Unit* u = self.get();
        if (!u) return;
        u->PlayAnimation(u->AniNameDie, "die", [self, wreck] {
            if (Unit* v = self.get()) wreck(*v);
        }, 1);
    });
}

// What is left once the clip has played: the hit box goes 0.5 s later, the unit and its route follower are
// disabled, the health bar and the unit's HUD marker are destroyed, and the burn effect is made where it lies.
void Wreck(BaseUnit& unit, NpcPath* route, pf::GameObject* marker, const pf::Template* burn);

}  // namespace UnitDeath
