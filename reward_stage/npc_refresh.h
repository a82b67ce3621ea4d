// Places the stage's NPCs: one every IntervalTime seconds at the next spawn point, walking to the next
// target point, until RefreshNum are out.
#pragma once

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

namespace pf {
class Template;
}

class NpcRefresh : public pf::Component {
public:
    float IntervalTime = 5;
    int RefreshNum = 3;
    const pf::Template* Npc = nullptr;
    pf::Handle<pf::GameObject> BirthPoint;  // its children are the spawn points
    pf::Handle<pf::GameObject> Trget;       // its children are the walk targets
    pf::Vector2 TimeRange{0, 1};
    bool ProhibitAttack = false;
    int TrgetIndex = 0;
    float Refreshtime = 0;
    int BirthIndex = 0;

    // Spawns one NPC; none (with a log line) when either point list is empty.
    pf::GameObject* Refresh();

protected:
    void Start() override;
    void Update() override;

private:
    int spawned_ = 0;  // names the NPCs of this spawner apart
};
