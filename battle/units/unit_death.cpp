/*
 * Holds the two fixed ends of a death: Begin marks the unit dead and takes it out of navigation
 * and the level's lists at once, and Wreck later strips what is left.
 */
#include "battle/units/unit_death.h"

#include "battle/level_manager.h"
#include "battle/units/npc_path.h"
#include "battle/units/unit_nav.h"
#include "platform/physics/collider.h"

void UnitDeath::Begin(BaseUnit& unit) {
    unit.Hp = 0;
    unit.isDeath = true;
    pf::GameObject* me = unit.gameObject();
    UnitNav::CarveObstacle(me);  // skipped when the unit has no obstacle
    UnitNav::SetEnabled(me, false);
    // Both flags are already set when the level is told, so code it runs sees a dead unit.
    if (LevelManager* lm = LevelManager::Instance.get()) lm->ClearListControl(&unit, unit.campType, unit.enemyCampType);
}

void UnitDeath::Wreck(BaseUnit& unit, NpcPath* route, pf::GameObject* marker, const pf::Template* burn) {
    // A unit without a "Body" child, or without a collider on it, skips this step.
    if (pf::Transform* body = unit.transform()->Find("Body"))
        if (pf::Collider* hitBox = body->gameObject()->GetComponent<pf::Collider>()) pf::Destroy(hitBox, 0.5f);
    unit.SetEnabled(false);
    if (route) route->SetEnabled(false);
    if (pf::GameObject* bar = unit.HpImg.get()) pf::Destroy(bar);
    if (marker) pf::Destroy(marker);
    if (burn) pf::Instantiate(burn, unit.transform()->position(), pf::Quaternion::identity());
}
