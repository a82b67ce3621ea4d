// Ambient walkers and snow footprints in an edited Lv1.
#include <gtest/gtest.h>

#include "battle/units/footsteps_s.h"
#include "battle/units/npc_automation.h"
#include "tests/battle/edited_level.h"

namespace {

class Walkers : public EditedLevel {};

TEST_F(Walkers, AWalkerLoopsItsWayPointsWithoutStepsPastThemAndOneWithoutWayPointsStays) {
    LoadEdited("Lv1", 1, [&](pf::Json& s) {
        pf::Json route = {{"name", "Walk"}, {"children", pf::Json::array()}};
        // Legs of 4, 4 and about 5.7 back to the start. At speed 20 a frame's step is about 0.33,
        // so the six seconds leave room for several laps.
        const pf::Vector3 pts[] = {{30, 0, 0}, {34, 0, 0}, {34, 0, 4}};
        for (int i = 0; i < 3; ++i)
            route["children"].push_back({{"name", "W" + std::to_string(i)}, {"position", {pts[i].x, pts[i].y, pts[i].z}}});
        s["objects"].push_back(route);
        // Fast enough that an unclamped step would circle a way point for ever.
        s["objects"].push_back({{"name", "Walker"}, {"position", {30, 0, 0}},
                                {"components", {{{"type", "NpcAutomation"}, {"PathParent", "Walk"}, {"aiState", "Move"},
                                                 {"MoveSpeed", 20}}}}});
        // In the Move state but with no PathParent: it has nowhere to go and must not drift.
        s["objects"].push_back({{"name", "Idle"}, {"position", {40, 0, 0}},
                                {"components", {{{"type", "NpcAutomation"}, {"aiState", "Move"}}}}});
    });
    NpcAutomation* w = Comp<NpcAutomation>("Walker");
    ASSERT_NE(w, nullptr);
    // Starts with the present index and grows when the index changes, so it holds the order of way
    // points and not one entry per frame.
    std::vector<int> order{w->pathIndex()};
    for (int f = 0; f < 6 * 60; ++f) {
        Step(1);
        if (w->pathIndex() != order.back()) order.push_back(w->pathIndex());
    }
    // Seven entries starting at 1 are two full laps: 1, 2, 0, 1, 2, 0, 1.
    ASSERT_GE(order.size(), 7u);
    // It stood on way point 0 at the start, so it had already moved on to 1.
    EXPECT_EQ(order[0], 1);
    // The index wraps, so after 2 comes 0; a skipped or repeated way point breaks the chain here.
    for (size_t i = 1; i < order.size(); ++i) EXPECT_EQ(order[i], (order[i - 1] + 1) % 3) << i;
    EXPECT_EQ(Comp<NpcAutomation>("Idle")->transform()->position(), (pf::Vector3{40, 0, 0}));
}

TEST_F(Walkers, AUnitSteppingStraightAtItsTargetTurnsToFaceIt) {
    // The warning range of 200 lets the soldier notice an enemy while the attack range of 2 keeps
    // it from being close enough to shoot, so it has to walk. With the agent's speeds at 0, the
    // turn seen here comes from the unit's own step.
    LoadEdited("Lv1", 1, [&](pf::Json& s) {
        pf::Json u = Placed("Stepper", "Prefabs/Unit/FriendSoldier", {0, 0, -20});
        u["rotation"] = {0, 180, 0};  // its back to the enemies
        // No route, no navigation, and an agent that can neither move nor turn it.
        u["components"] = {{{"type", "NavMeshAgent"}, {"speed", 0}, {"angularSpeed", 0}},
                           {{"type", "NpcPath"}, {"isPathfind", false}, {"MoveSpeed", 1}},
                           {{"type", "EnemyControl"}, {"WarningRange", 200}, {"AttackRange", 2}}};
        // Friendly units hang under children[0] of Task1, enemies under children[1].
        Root(s, "Task1")["children"][0]["children"].push_back(u);
    });
    EnemyControl* me = unit("Stepper");
    ASSERT_NE(me, nullptr);
    ViewManager::instance->StartGame();
    Step(90);
    pf::GameObject* target = me->attackTarget();
    ASSERT_NE(target, nullptr);
    pf::Vector3 to = target->transform()->position() - me->transform()->position();
    // The facing is compared on the ground, so a target at another height does not lower the
    // result. 0.9 allows about 26 degrees.
    to.y = 0;
    const pf::Vector3 facing = me->transform()->forward();
    EXPECT_GT(pf::Vector3::Dot(facing, to.normalized()), 0.9f);
}

// The unit's own step turns it at its RotateSpeed, here 0: its agent, which would face where it walks,
// leaves the turning to the unit.
TEST_F(Walkers, AUnitSteppingStraightIsTurnedByNothingButItself) {
    LoadEdited("Lv1", 1, [&](pf::Json& s) {
        pf::Json u = Placed("Stepper", "Prefabs/Unit/FriendSoldier", {0, 0, -20});
        u["rotation"] = {0, 180, 0};  // its back to the enemies
        // The agent keeps its default speeds here, unlike in the test before. If it had a say in
        // the turning, the unit would come round in spite of its RotateSpeed of 0.
        u["components"] = {{{"type", "NavMeshAgent"}},
                           {{"type", "NpcPath"}, {"isPathfind", false}, {"MoveSpeed", 1}, {"RotateSpeed", 0}},
                           {{"type", "EnemyControl"}, {"WarningRange", 200}, {"AttackRange", 2}}};
        Root(s, "Task1")["children"][0]["children"].push_back(u);
    });
    EnemyControl* me = unit("Stepper");
    ASSERT_NE(me, nullptr);
    const pf::Vector3 from = me->transform()->position();
    ViewManager::instance->StartGame();
    Step(90);
    ASSERT_NE(me->attackTarget(), nullptr);
    // Without this a unit that stood still would pass the facing check below for the wrong reason.
    EXPECT_GT(pf::Vector3::Distance(me->transform()->position(), from), 0.5f) << "it walked";
    // A rotation of 180 about y faces -z, so the facing must be the one it started with.
    EXPECT_GT(pf::Vector3::Dot(me->transform()->forward(), {0, 0, -1}), 0.999f) << "still facing away";
}

TEST_F(Walkers, NoFootprintsOffTheSnow) {
    LoadEdited("Lv1", 1, [&](pf::Json& s) {
        // The "system" path names the child that holds the particle system, whose emitted count is
        // read at the end.
        s["objects"].push_back({{"name", "Walker"},
                                {"position", {30, 0, 0}},
                                {"components", {{{"type", "FootstepsS"}, {"system", "Walker/Feet"}}}},
                                {"children", {{{"name", "Feet"}, {"components", {{{"type", "ParticleSystem"}}}}}}}});
    });
    pf::GameObject* g = engine->scene()->FindObject("Walker", true);
    ASSERT_NE(g, nullptr);
    for (int i = 1; i <= 5; ++i) {
        // Moves 2 units before each frame, from x 32 to 40, so there is a walk that could leave
        // prints.
        g->transform()->SetPosition({30.0f + 2 * i, 0, 0});
        Step(1);
    }
    // Both are checked: the switch is off, and no particle was emitted during the walk.
    EXPECT_FALSE(g->GetComponent<FootstepsS>()->ShowFootsteps);
    EXPECT_EQ(g->GetComponentInChildren<pf::ParticleSystem>(true)->emittedCount(), 0);
}

}  // namespace
