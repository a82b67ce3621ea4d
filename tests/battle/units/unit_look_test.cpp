// How units show what they do, headless: a tank's turret turns to its target without changing its
// shots, and a hit tints the hit unit's renderers for a moment.
#include <gtest/gtest.h>

#include "battle/units/hit_flash.h"
#include "battle/units/turret_aim.h"
#include "platform/render/effect_style.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"
#include "tests/battle/edited_level.h"

namespace {

class UnitLook : public EditedLevel {};

// The turret is free to turn while the hull is held to a slow turn, so there must be frames in
// which the turret already points at the target and the hull does not. Then the target is taken
// away and the turret must line up with the hull again.
TEST_F(UnitLook, ATanksTurretComesRoundToItsTargetAheadOfItsHullAndHomeAfter) {
    pf::EventCapture events;
    LoadEdited("Lv1", 1, [&](pf::Json& s) {
        pf::Json u = Placed("Gunner", "Prefabs/Unit/Tank", {30, 0, 0});
        u["rotation"] = {0, 90, 0};  // its back to the friendly units
        // No route, an agent that can neither move nor turn it, and a hull slow to come round.
        u["components"] = {{{"type", "NavMeshAgent"}, {"speed", 0}, {"angularSpeed", 0}},
                           {{"type", "NpcPath"}, {"isPathfind", false}, {"RotateSpeed", 0.2}},
                           {{"type", "EnemyControl"}, {"Hp", 100000}, {"WarningRange", 200}, {"AttackRange", 200}}};
        Root(s, "Task1")["children"][1]["children"].push_back(u);  // among the enemies
    });
    // Held by handle because the fight runs for seconds and may destroy the unit; alive() is asked
    // again before later use.
    const pf::Handle<EnemyControl> tank(unit("Gunner"));
    ASSERT_TRUE(tank.alive());
    pf::Transform* mount = tank->transform()->Find("TurretMount");
    ASSERT_NE(mount, nullptr);
    const TurretAim* aim = mount->gameObject()->GetComponent<TurretAim>();
    ASSERT_NE(aim, nullptr);
    ASSERT_NE(mount->Find("Barrel"), nullptr) << "the barrel turns with the turret";

    // Cosine of the angle between two directions on the ground. Height is dropped so that a higher
    // mount or a lower target does not count, and a direction with almost no length gives 0
    // instead of being normalized.
    auto along = [](pf::Vector3 a, pf::Vector3 b) {
        a.y = b.y = 0;
        return a.sqrMagnitude() > 1e-6f && b.sqrMagnitude() > 1e-6f ? pf::Vector3::Dot(a.normalized(), b.normalized())
                                                                    : 0.0f;
    };
    ViewManager::instance->StartGame();
    bool ahead = false;
    pf::Handle<pf::GameObject> target;
    for (int f = 0; f < 60 * 10 && tank.alive(); ++f) {
        Step(1);
        // Frames without a target say nothing about aiming; the last target seen stays in the
        // handle for the second half of the test.
        if (!tank->attackTarget()) continue;
        target = pf::Handle<pf::GameObject>(tank->attackTarget());
        const pf::Vector3 to = target->transform()->position() - mount->position();
        // Both must hold in the same frame: turret within about 8 degrees (0.99) and hull still
        // more than about 26 degrees off (0.9). The result is kept once true, since the hull may
        // catch up later.
        ahead = ahead || (along(mount->forward(), to) > 0.99f && along(tank->transform()->forward(), to) < 0.9f);
    }
    ASSERT_TRUE(tank.alive());
    ASSERT_TRUE(target.alive());
    EXPECT_TRUE(ahead) << "the turret never led the hull round to its target";
    bool shot = false;
    // Other units may fire too, so the event has to carry this tank's name.
    for (const auto& e : events.of("unitShot")) shot = shot || e["name"].get<std::string>() == "Gunner";
    EXPECT_TRUE(shot) << "it fires as before";

    // Its target dead and none other in reach, the turret comes home to the hull's front.
    tank->AttackRange = 0;
    // Both ranges go to 0 before the target dies. Otherwise the tank could pick another target and
    // the turret would follow that one instead of coming home.
    tank->WarningRange = 0;
    // The last argument false makes this a blast, which is taken as it is.
    target->GetComponent<BaseUnit>()->MakeDamage(1e7f, target->transform()->position(), {}, false);
    Step(60 * 5);
    ASSERT_TRUE(tank.alive());
    EXPECT_EQ(tank->attackTarget(), nullptr);
    // 0.999 allows about 2.6 degrees between turret and hull.
    EXPECT_GT(pf::Vector3::Dot(mount->forward(), tank->transform()->forward()), 0.999f);
}

// Reads the tint strength from the renderer's own property block, which is where a hit puts it.
float FlashOf(const pf::MeshRenderer* r) { return r->propertyBlock().GetFloat("_Flash"); }

// The enemy tanks flash at the muzzle as the player's weapon does: the flash is made where the shell leaves.
TEST_F(UnitLook, EnemyTanksFlashAtTheMuzzleWhenTheyFire) {
    for (const char* templ : {"Prefabs/Unit/Tank", "Prefabs/TanqueAbramsMarron", "Prefabs/Unit/Boss"}) {
        SCOPED_TRACE(templ);
        // Captured anew for each template, so a shot by the previous Gunner cannot end the wait
        // early.
        pf::EventCapture events;
        LoadEdited("Lv1", 1, [&](pf::Json& s) {
            pf::Json u = Placed("Gunner", templ, {30, 0, 0});
            u["components"] = {{{"type", "NavMeshAgent"}, {"speed", 0}},
                               {{"type", "NpcPath"}, {"isPathfind", false}},
                               {{"type", "EnemyControl"}, {"Hp", 100000}, {"WarningRange", 200}, {"AttackRange", 200}}};
            Root(s, "Task1")["children"][1]["children"].push_back(u);
        });
        const pf::Handle<EnemyControl> tank(unit("Gunner"));
        ASSERT_TRUE(tank.alive());
        ViewManager::instance->StartGame();
        // Counts this tank's shots from all events so far; each match adds 1.
        auto shots = [&] {
            int n = 0;
            for (const auto& e : events.of("unitShot")) n += e["name"].get<std::string>() == "Gunner";
            return n;
        };
        // Stops in the frame of the first shot. Stepping on would let the flash fade or the muzzle
        // move before the two are compared.
        for (int f = 0; f < 60 * 15 && shots() == 0; ++f) Step(1);
        ASSERT_GE(shots(), 1) << "it never fired";
        ASSERT_TRUE(tank->ShootPos.alive());
        const pf::Vector3 muzzle = tank->ShootPos->position();
        int flashes = 0;
        // Searches from the scene's roots, so the flash is found whatever object it hangs under.
        for (pf::GameObject* root : engine->scene()->GetRootGameObjects())
            for (const pf::EffectStyle* fx : root->GetComponentsInChildren<pf::EffectStyle>())
                flashes += fx->kind == pf::EffectStyle::Kind::Flash && fx->smoke &&
                           (fx->transform()->position() - muzzle).magnitude() < 0.05f;
        // Exactly one: none means no flash at the muzzle, two means it was made twice. A flash
        // elsewhere in the scene is ruled out by the 0.05 distance.
        EXPECT_EQ(flashes, 1);
    }
}

TEST_F(UnitLook, AHitTintsTheUnitsRenderersBrieflyAndThenLeavesThemAsTheyWere) {
    Load("Lv1", 1);
    for (const char* name : {"Tank_1", "Soldier_1", "Bystander_1", "Friend_2"}) {
        BaseUnit* u = member(name);
        ASSERT_NE(u, nullptr) << name;
        const HitFlash* flash = u->GetComponent<HitFlash>();
        ASSERT_NE(flash, nullptr) << name;
        const auto renderers = u->gameObject()->GetComponentsInChildren<pf::MeshRenderer>();
        ASSERT_FALSE(renderers.empty()) << name;
        // A few frames without a hit show that the renderers start with no block, so its absence
        // at the end really is a return to the first state.
        Step(5);
        for (const pf::MeshRenderer* r : renderers) EXPECT_FALSE(r->HasPropertyBlock()) << name << ": unhit";

        u->MakeDamage(1, u->transform()->position(), {}, false);
        // The tint is looked at one frame after the hit, while it is still strong.
        Step(1);
        EXPECT_GT(flash->level(), 0.3f) << name;
        for (const pf::MeshRenderer* r : renderers) {
            EXPECT_GT(FlashOf(r), 0.3f) << name << " " << r->gameObject()->name;
            EXPECT_LE(FlashOf(r), 1.0f) << name;
        }
        Step(30);  // half a second: long past the flash
        EXPECT_EQ(flash->level(), 0.0f) << name;
        // The block must be gone, not merely hold a tint of 0.
        for (const pf::MeshRenderer* r : renderers) EXPECT_FALSE(r->HasPropertyBlock()) << name << ": back as it was";
    }
}

TEST_F(UnitLook, NoHitNoFlash) {
    Load("Lv1", 1);
    // Three seconds without a hit made by the test must leave the level at exactly 0.
    Step(60 * 3);
    for (const char* name : {"Tank_1", "Soldier_1", "Friend_1"})
        EXPECT_EQ(member(name)->GetComponent<HitFlash>()->level(), 0.0f) << name;
}

TEST_F(UnitLook, AHitLauncherFlashesButItsSeeThroughRangeDiscDoesNot) {
    Load("Lv6", 6);
    BaseUnit* u = member("Carrier_1");
    ASSERT_NE(u, nullptr);
    // The disc is a child of the launcher like the hull, so a tint put on every renderer below the
    // unit would reach it too.
    pf::Transform* disc = u->transform()->Find("RangePlane");
    ASSERT_NE(disc, nullptr);
    u->MakeDamage(1, u->transform()->position(), {}, false);
    Step(1);
    EXPECT_GT(u->GetComponent<HitFlash>()->level(), 0.3f);
    // The hull's tint proves that the hit did flash, which gives the check on the disc its
    // meaning.
    EXPECT_GT(FlashOf(u->transform()->Find("Hull/Chassis")->gameObject()->GetComponent<pf::MeshRenderer>()), 0.3f);
    EXPECT_FALSE(disc->gameObject()->GetComponent<pf::MeshRenderer>()->HasPropertyBlock());
}

}  // namespace
