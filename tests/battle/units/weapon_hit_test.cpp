// The weapon-hit rule over every kind of unit, in an edited "Lv1" at level 1 (no health scaling): a weapon
// hit below the unit's hit points takes at least a quarter and at most three quarters of its full health;
// a blast is taken as it is; a mine is never clamped.
#include <gtest/gtest.h>

#include "tests/battle/edited_level.h"

namespace {

class WeaponHit : public EditedLevel {};

TEST_F(WeaponHit, OneRuleOverEveryKindOfUnit) {
    const struct {
        const char* name;
        const char* templ;
        float hp;
        float smallHit, smallTaken;  // a weapon hit of 2
        float bigHit, bigTaken;      // a weapon hit of nine tenths
        float blastTaken;            // a blast of 2
    } kinds[] = {
        {"K_Soldier", "Prefabs/Unit/Soldier", 100, 2, 25, 90, 75, 2},
        {"K_Car", "Prefabs/Unit/Car", 150, 2, 37.5f, 135, 112.5f, 2},
        {"K_Tank", "Prefabs/Unit/Tank", 300, 2, 75, 270, 225, 2},
        {"K_Boss", "Prefabs/Unit/Boss", 800, 2, 200, 720, 600, 2},
        {"K_Drum", "Prefabs/Unit/FuelDrum", 50, 2, 12.5f, 45, 37.5f, 2},
        {"K_Hostage", "Prefabs/Unit/Captive", 100, 2, 25, 90, 75, 2},
        {"K_Carrier", "Prefabs/Unit/Carrier", 400, 2, 100, 360, 300, 2},
        {"K_Mine", "Prefabs/Unit/Mine", 10, 2, 2, 9, 9, 2},
    };
    LoadEdited("Lv1", 1, [&](pf::Json& s) {
        pf::Json& task = Root(s, "Task1");
        float x = -40;
        for (const auto& k : kinds) {
            const bool friendSide = std::string(k.name) == "K_Hostage";
            Child(task, friendSide ? "SelfAttackObj" : "EnemyTaskObj")["children"].push_back(Placed(k.name, k.templ, {x, 0, 60}));
            x += 12;
        }
    });
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        BaseUnit* u = member(k.name);
        ASSERT_NE(u, nullptr);
        ASSERT_FLOAT_EQ(u->Hp, k.hp);
        const struct {
            float damage;
            bool weapon;
            float taken;
        } hits[] = {{k.smallHit, true, k.smallTaken}, {k.bigHit, true, k.bigTaken}, {2, false, k.blastTaken}};
        for (const auto& h : hits) {
            u->Hp = k.hp;
            u->MakeDamage(h.damage, {}, {}, h.weapon);
            EXPECT_FLOAT_EQ(k.hp - u->Hp, h.taken) << h.damage << (h.weapon ? " weapon" : " blast");
            EXPECT_FALSE(u->isDeath);
        }
    }
    // A weapon hit raised to a quarter kills what it reaches: a tank at a fifth of its health.
    BaseUnit* tank = member("K_Tank");
    tank->Hp = 60;
    tank->MakeDamage(30, {}, {}, true);
    EXPECT_TRUE(tank->isDeath);
}

}  // namespace
