// Variant "BaseD" counts a level's shells from its enemy side, in edited copies of "Lv1".
#include <gtest/gtest.h>

#include "tests/battle/edited_level.h"

namespace {

class ShellCount : public EditedLevel {};

TEST_F(ShellCount, BaseDCountsTargetsFastMoversAndTheBoss) {
    using pf::Json;
    const Json fast = {{"type", "NpcPath"}, {"PathParent", "Task1/Routes/Route_1"}, {"MoveSpeed", 2}, {"isMove", true}, {"isLoop", true}};
    // Level 7, four targets, one of them a fast mover, no boss: 3*4 + 2*1 + 3 + 2.
    // Levels 12 and 25, two targets, one the boss, no fast mover: 3*2 + 0 + 2 + 2 (then at least 10 up to
    // level 10 only), and 2*2 + 1 + 2 + 2.
    const struct {
        int level;
        bool withBoss;
        float shells;
    } cases[] = {{7, false, 19}, {12, true, 10}, {25, true, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Constant::ResetForTests();
        Constant::Instance().GatherWeaponAttributes();
        ASSERT_EQ(Constant::Instance().ABVersion, "BaseD");
        LoadEdited("Lv1", c.level, [&](Json& s) {
            Json& task = Root(s, "Task1");
            Json& enemies = Child(task, "EnemyTaskObj")["children"];
            Json route = {{"name", "Route_1"}, {"children", Json::array()}};
            for (int i = 0; i < 3; ++i) route["children"].push_back({{"name", "P" + std::to_string(i)}, {"position", {-6 + 4 * i, 0, 10}}});
            Child(task, "Routes")["children"].push_back(route);
            if (c.withBoss) {
                // A soldier and the boss, and a bystander that is no target.
                enemies.erase(enemies.begin() + 1, enemies.begin() + 3);
                enemies.push_back(Placed("Boss_1", "Prefabs/Unit/Boss", {0, 0, 30}));
            } else {
                Json runner = Placed("Soldier_3", "Prefabs/Unit/Soldier", {-6, 0, 10});
                runner["components"] = {fast};
                enemies.push_back(runner);
            }
        });
        EXPECT_FLOAT_EQ(lm()->LevelBulletNum, c.shells);
    }
}

}  // namespace
