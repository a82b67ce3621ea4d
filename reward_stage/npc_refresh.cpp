/*
 * Spawns NPCs on a timer until RefreshNum runs out. Update counts down and calls Refresh, which
 * takes the next spawn point and walk target from the children of BirthPoint and Trget, creates
 * the NPC, starts its walk and then asks for its health bar over the event bus.
 */
#include "reward_stage/npc_refresh.h"

#include "platform/events.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "reward_stage/npc_base.h"
#include "reward_stage/view_event_manage.h"

PF_COMPONENT(NpcRefresh) {
    r.Field("IntervalTime", &NpcRefresh::IntervalTime);
    r.Field("RefreshNum", &NpcRefresh::RefreshNum);
    r.Field("Npc", &NpcRefresh::Npc);
    r.Field("BirthPoint", &NpcRefresh::BirthPoint);
    r.Field("Trget", &NpcRefresh::Trget);
    r.Field("TimeRange", &NpcRefresh::TimeRange);
    r.Field("ProhibitAttack", &NpcRefresh::ProhibitAttack);
    r.Field("TrgetIndex", &NpcRefresh::TrgetIndex);
    r.Field("BirthIndex", &NpcRefresh::BirthIndex);
}

// The first wait is random, which sets spawners apart; later ones last IntervalTime.
void NpcRefresh::Start() { Refreshtime = pf::Random::Range(TimeRange.x, TimeRange.y); }

void NpcRefresh::Update() {
    if (RefreshNum <= 0) return;
    Refreshtime -= pf::Time::deltaTime();
    if (Refreshtime >= 0) return;
    Refreshtime = IntervalTime;
    Refresh();
    // Counts attempts: a Refresh that spawned nothing uses one up as well.
    --RefreshNum;
}

pf::GameObject* NpcRefresh::Refresh() {
    const int targets = Trget ? Trget->transform()->childCount() : 0;
    const int points = BirthPoint ? BirthPoint->transform()->childCount() : 0;
    if (targets <= 0 || points <= 0 || !Npc) {
        pf::LogWarning("NpcRefresh on " + gameObject()->name + ": no NPC, spawn point or walk target; nothing spawned");
        return nullptr;
    }
    // Indices set from a file may be anything: wrap them into the lists.
    TrgetIndex = ((TrgetIndex % targets) + targets) % targets;
    // The remainder of a negative number is negative in C++, so the count is added before a second
    // remainder: with 4 points, -1 becomes 3 and 9 becomes 1.
    BirthIndex = ((BirthIndex % points) + points) % points;
    pf::Transform* target = Trget->transform()->GetChild(TrgetIndex);
    const pf::Transform* birth = BirthPoint->transform()->GetChild(BirthIndex);
    pf::GameObject* go = pf::Instantiate(Npc, birth->position(), birth->rotation());
    if (!go) return nullptr;
    go->name = gameObject()->name + "_" + pf::NumText(++spawned_);
    pf::Events::Emit("rewardSpawn", {{"name", go->name},
                                     {"point", BirthIndex},
                                     {"target", TrgetIndex},
                                     {"position", {birth->position().x, birth->position().y, birth->position().z}}});
    if (NpcBase* npc = go->GetComponent<NpcBase>()) {
        // Set before the NPC starts walking, so it cannot fire a shot that this spawner forbids.
        npc->ProhibitAttack = ProhibitAttack;
        npc->Begin(target->gameObject());
        if (ViewEventManage* bus = ViewEventManage::Instance())
            bus->Distribution("BloodStripCreator", pf::Handle<NpcBase>(npc));
    }
    // The two lists advance separately: with 2 targets and 3 points the pairs run 0/0, 1/1, 0/2,
    // 1/0 and repeat after six spawns.
    TrgetIndex = (TrgetIndex + 1) % targets;
    BirthIndex = (BirthIndex + 1) % points;
    return go;
}
