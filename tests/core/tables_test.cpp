/*
 * Checks the numbers in the two table singletons, Constant and ConstantConfig, against expected
 * values written out by hand. Long tables are covered by their size, some chosen rows and a total
 * or a count, so that a missing, doubled or shifted row shows up. Both singletons are reset around
 * each test, since they live as long as the process and code elsewhere may change them. Rows are
 * found by position, so many checks concern the offset between a zero-based index and a level that
 * counts from 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "core/constant.h"
#include "core/constant_config.h"
#include "platform/record.h"

namespace {

class TablesTest : public testing::Test {
protected:
    // Reset before the test as well as after it: the first guards against what earlier tests left,
    // the second protects those that follow.
    void SetUp() override {
        Constant::ResetForTests();
        ConstantConfig::ResetForTests();
    }
    void TearDown() override {
        Constant::ResetForTests();
        ConstantConfig::ResetForTests();
    }
};

TEST_F(TablesTest, FirstAccessBuildsEveryTableOnce) {
    Constant& c = Constant::Instance();
    // Compares addresses: a second access must return the same object and not a copy or a rebuilt
    // one.
    EXPECT_EQ(&c, &Constant::Instance());
    // Two tasks of 30 levels each, stored one after the other.
    EXPECT_EQ(c.fetchLevelData.size(), 60u);
    EXPECT_EQ(c.fetchLevelData_A.size(), 60u);
    EXPECT_EQ(c.fetchLevelData_B.size(), 60u);
    EXPECT_EQ(c.LevelUnitAddScale.size(), 200u);
    EXPECT_EQ(c.weaponData.size(), 10u);
    EXPECT_EQ(c.ammoDatas.size(), 10u);
    EXPECT_EQ(c.UpGroupExpData.size(), 21u);
    EXPECT_EQ(c.buildConfigData.size(), 8u);
    EXPECT_EQ(c.buildConfigData_B.size(), 8u);
    EXPECT_EQ(c.chestRewardDic.size(), 4u);
    EXPECT_EQ(c.propData.size(), 4u);
    // Stays empty until GatherWeaponAttributes is called, so code that indexes it depends on that
    // call.
    EXPECT_TRUE(c.AllWeaponAttribute.empty());
    EXPECT_EQ(c.HasWeapon, (std::vector<int>{0, 9}));
    // The variant in force before any start-up code has chosen one.
    EXPECT_EQ(c.ABVersion, "BaseD");
    EXPECT_EQ(c.FailText.size(), 3u);
    EXPECT_EQ(c.FailText[2], "The target has successfully escaped!");
    // The expected value is the nearest float below 1.95, so the comparison is exact and 1.95f
    // itself would fail.
    EXPECT_EQ(Constant::BulletLetter[1], std::nextafter(1.95f, 0.0f));
    EXPECT_EQ(c.AimStartPosition.y, 68.0f);

    const std::vector<int>* hasWeapon = &c.HasWeapon;
    EXPECT_EQ(hasWeapon, &Constant::Instance().HasWeapon);
}

TEST_F(TablesTest, LevelScaling) {
    struct Case {
        int level;
        float gold, currency, exp, hp;
    };
    // Rows sit on both sides of the places where a value changes its course. Experience is 40 + 3
    // x (level - 1), so level 100 gives 337. Health is 1 + 0.05 x (level - 1) up to 6, which level
    // 101 reaches and level 200 still has.
    const Case cases[] = {
        {1, 80, 0, 40, 1},         {2, 90, 0, 43, 1.05f},     {3, 100, 55, 46, 1.1f},     {5, 120, 60, 52, 1.2f},
        {6, 140, 65, 55, 1.25f},   {9, 170, 70, 64, 1.4f},    {14, 240, 75, 79, 1.65f},   {15, 250, 80, 82, 1.7f},
        {18, 290, 80, 91, 1.85f},  {19, 300, 85, 94, 1.9f},   {22, 340, 90, 103, 2.05f},  {100, 1460, 220, 337, 5.95f},
        {101, 1480, 220, 340, 6},  {199, 3030, 385, 634, 6},  {200, 3050, 385, 637, 6},
    };
    const auto& rows = Constant::Instance().LevelUnitAddScale;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        // Levels count from 1 and rows from 0.
        const LevelUnitAddData& r = rows[k.level - 1];
        EXPECT_EQ(r.level, static_cast<float>(k.level));
        EXPECT_EQ(r.RewardGoldNum, k.gold);
        EXPECT_EQ(r.CurrencyNum, k.currency);
        EXPECT_EQ(r.ExpNum, k.exp);
        // Fractions such as 1.05 have no exact float, so health is compared with a small
        // tolerance; the whole numbers above are compared exactly.
        EXPECT_FLOAT_EQ(r.AddHpScale, k.hp);
        EXPECT_EQ(r.AddDamageScale, 1.0f);
    }
    // Every transcribed gold value: the total, and steps of 10 or 20.
    float total = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        total += rows[i].RewardGoldNum;
        if (i > 0) {
            const float step = rows[i].RewardGoldNum - rows[i - 1].RewardGoldNum;
            // The message names the level of the later row, the one whose step is wrong.
            EXPECT_TRUE(step == 10 || step == 20) << "level " << i + 1;
        }
    }
    // A float holds whole numbers exactly up to 16777216, so neither this sum nor its comparison
    // loses anything.
    EXPECT_EQ(total, 299710.0f);
    // Health floors come out as in single precision: 100 x 1.15 is 115.
    EXPECT_EQ(std::floor(100.0f * rows[3].AddHpScale), 115.0f);
}

TEST_F(TablesTest, Weapons) {
    const Constant& c = Constant::Instance();
    // Each row's own index equals its position, which lets other code use a weapon id directly as
    // a subscript.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(c.weaponData[i].Index, i);
    const WeaponData& first = c.weaponData[0];
    EXPECT_EQ(first.Name, "Mortar");
    EXPECT_EQ(first.ResPath, "Weapon/Weapon_Mortar_001");
    EXPECT_EQ(first.UIResPath, "weapon/Weapon_Mortar_001");
    EXPECT_EQ(first.PlatformResPath, "Platform/WeaponPosition1");
    EXPECT_EQ(first.DamageValue, 1500.0f);
    EXPECT_EQ(first.DamageRange, 2.0f);
    // The spelling is the table's own text and has to match letter for letter.
    EXPECT_EQ(c.weaponData[6].Name, "Howizter");
    EXPECT_EQ(c.weaponData[6].CostGold, 12000.0f);
    EXPECT_EQ(c.weaponData[8].PlatformResPath, "Platform/WeaponPosition9");
    EXPECT_EQ(c.weaponData[8].UnlockLevel, 8.0f);
    const WeaponData& last = c.weaponData[9];
    EXPECT_EQ(last.ResPath, "Weapon/Weapon_Cannon_Gloden");
    // The tenth weapon shares its platform with the ninth, so platform numbers do not simply
    // follow the weapon's position.
    EXPECT_EQ(last.PlatformResPath, "Platform/WeaponPosition9");
    EXPECT_EQ(last.CostGold, -1.0f);
    EXPECT_EQ(last.UnlockLevel, 0.0f);
    EXPECT_EQ(last.DamageValue, 3300.0f);
    EXPECT_EQ(last.DamageRange, 3.0f);
    EXPECT_FLOAT_EQ(c.weaponData[5].DamageRange, 2.25f);

    for (int i = 0; i < 10; ++i) {
        const AmmoData& a = c.ammoDatas[i];
        EXPECT_EQ(a.Index, i);
        EXPECT_EQ(a.PowerLevel, 1);
        EXPECT_EQ(a.SpeedLevel, 1);
        EXPECT_EQ(a.AmmoLevel, 1);
        EXPECT_EQ(a.RangeLevel, 1);
        // Weapon 0 is the one row that does not start as new.
        EXPECT_EQ(a.IsNew, i != 0);
    }
}

TEST_F(TablesTest, UpgradeSteps) {
    Constant& c = Constant::Instance();
    c.GatherWeaponAttributes();
    // Without this rule a repeated call would append the lists again and give 20 entries instead
    // of 10.
    c.GatherWeaponAttributes();  // a second call keeps the positions
    ASSERT_EQ(c.AllWeaponAttribute.size(), 10u);
    // The number of upgrade levels grows by five from weapon to weapon and stays at 50 from the
    // seventh on.
    const size_t rows[10] = {20, 25, 30, 35, 40, 45, 50, 50, 50, 50};
    // Total shells over all levels of each weapon: catches a run off by a level.
    const int shellTotals[10] = {238, 440, 685, 975, 1330, 1763, 2124, 2355, 2614, 3114};
    for (int w = 0; w < 10; ++w) {
        SCOPED_TRACE(w);
        const auto& steps = c.AllWeaponAttribute[w];
        ASSERT_EQ(steps.size(), rows[w]);
        int shells = 0;
        for (size_t k = 0; k < steps.size(); ++k) {
            // Levels run from 1 without a gap, so level n is found at position n - 1.
            EXPECT_EQ(steps[k].lvl, static_cast<int>(k) + 1);
            shells += steps[k].ammoNum;
        }
        EXPECT_EQ(shells, shellTotals[w]);
        // Each weapon starts at the same price, and its first level adds nothing to range or
        // power.
        EXPECT_EQ(steps[0].PayGold, 170.0f);
        EXPECT_EQ(steps[0].RangeAddValue, 0.0f);
        EXPECT_EQ(steps[0].bulletPowerAddValue, 0.0f);
    }
    struct Ammo {
        int weapon, level, shells;
    };
    // Mostly pairs of neighbouring levels around a change: weapon 0 still has 10 shells at level 4
    // and 11 at level 5. A run that ends one level early or late fails here.
    const Ammo ammo[] = {{0, 1, 10}, {0, 4, 10}, {0, 5, 11}, {0, 20, 14}, {4, 35, 35}, {4, 36, 36},
                         {5, 33, 40}, {5, 34, 41}, {8, 21, 51}, {8, 22, 52}, {9, 1, 60}, {9, 50, 65}};
    for (const Ammo& a : ammo) EXPECT_EQ(c.AllWeaponAttribute[a.weapon][a.level - 1].ammoNum, a.shells);

    const auto& longest = c.WeaponAttribute_10;
    float prices = 0;
    for (const auto& s : longest) prices += s.PayGold;
    EXPECT_EQ(prices, 199620.0f);
    EXPECT_EQ(longest[49].PayGold, 11970.0f);
    // Power reaches 0.98 at level 50, which is 49 steps of 0.02, while range begins with the same
    // 0.02 but ends at 0.5.
    EXPECT_FLOAT_EQ(longest[49].bulletPowerAddValue, 0.98f);
    EXPECT_EQ(longest[49].bulletSpeedAddValue, longest[49].bulletPowerAddValue);
    EXPECT_FLOAT_EQ(longest[1].RangeAddValue, 0.02f);
    EXPECT_FLOAT_EQ(longest[49].RangeAddValue, 0.5f);
}

TEST_F(TablesTest, RanksBasesChestsAndLoopedLevels) {
    const Constant& c = Constant::Instance();
    const auto& ranks = c.UpGroupExpData;
    // The first two rows carry the same name. From position 1 on the name's number equals the
    // position and the level is one higher: position 20 is RANK20 with level 21.
    EXPECT_EQ(ranks[0].Name, "RANK1");
    EXPECT_EQ(ranks[1].Name, "RANK1");
    EXPECT_EQ(ranks[1].uiRespath, "rank1_xz_qvx");
    EXPECT_EQ(ranks[2].Name, "RANK2");
    EXPECT_EQ(ranks[20].Name, "RANK20");
    EXPECT_EQ(ranks[20].uiRespath, "rank20_xz_qvx");
    EXPECT_EQ(ranks[20].level, 21);
    EXPECT_EQ(ranks[0].upgradeExp, 0.0f);
    EXPECT_EQ(ranks[1].upgradeExp, 85.0f);
    EXPECT_EQ(ranks[15].upgradeExp, 3059.0f);
    EXPECT_EQ(ranks[20].upgradeExp, 6912.0f);

    const auto& bases = c.buildConfigData;
    EXPECT_EQ(bases[0].buildScene, "BaseMap1");
    EXPECT_EQ(bases[0].buildPrice, (std::vector<float>{65, 75, 95}));
    EXPECT_EQ(bases[2].buildPrice, (std::vector<float>{450, 495, 540, 540}));
    EXPECT_EQ(bases[7].buildScene, "BaseMap8");
    EXPECT_EQ(bases[7].buildPrice, (std::vector<float>{9600, 10600, 11600, 12600, 13600}));
    EXPECT_EQ(bases[7].reduceValue, 600.0f);
    EXPECT_EQ(bases[6].addInterval, 0.17f);
    EXPECT_EQ(bases[7].buildReward, 8.0f);
    EXPECT_EQ(bases[3].buildName, "Base1");
    EXPECT_TRUE(bases[3].rewardIndex.empty());
    // Pairs of reward type and value, one for each base. The two types are numbered separately:
    // type 0 runs through 1, 2, 3, 4, 5 and type 4 through 0, 1, 2.
    const float rewardsB[8][2] = {{0, 1}, {4, 0}, {0, 2}, {0, 3}, {4, 1}, {0, 4}, {4, 2}, {0, 5}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(bases[i].buildIndex, i);
        EXPECT_EQ(bases[i].rewardType, 0.0f);
        EXPECT_EQ(bases[i].buildReward, static_cast<float>(i + 1));
        EXPECT_EQ(c.buildConfigData_B[i].rewardType, rewardsB[i][0]);
        EXPECT_EQ(c.buildConfigData_B[i].buildReward, rewardsB[i][1]);
        // The second table changes the rewards but keeps the prices, so a price edited in one
        // table has to be edited in the other.
        EXPECT_EQ(c.buildConfigData_B[i].buildPrice, bases[i].buildPrice);
    }

    // The number in brackets after at is a key, not a position; at also works on a const map and
    // throws if the key is absent.
    EXPECT_EQ(c.chestRewardDic.at(2)[1].rewardType, 0);
    EXPECT_EQ(c.chestRewardDic.at(2)[1].buildReward, 1.0f);
    EXPECT_EQ(c.chestRewardDic.at(3)[1].buildReward, 220.0f);

    const auto& B = c.fetchLevelData_B;
    // Position 11 is level 12 of the first task. The second task starts at position 30 and counts
    // its levels from 1 again, so 30 + 21 is its level 22.
    EXPECT_EQ(B[11].taskName, "Task1b");
    EXPECT_EQ(B[12].taskName, "Task1b");
    EXPECT_EQ(B[13].taskName, "Task1");
    EXPECT_EQ(B[30 + 20].taskName, "Task2");
    EXPECT_EQ(B[30 + 21].lvl, 22);
    EXPECT_EQ(B[30 + 21].taskName, "Task2b");
    EXPECT_EQ(B[30 + 22].taskName, "Task2");
    EXPECT_EQ(B[30 + 10].taskName, "Task2b");
    // Counts the names that end in b, so a marked level too many is found even at a position not
    // checked above. back() needs a name that is not empty.
    const auto marked = std::count_if(B.begin(), B.end(), [](const FetchLevelData& e) { return e.taskName.back() == 'b'; });
    EXPECT_EQ(marked, 6);
    EXPECT_EQ(c.fetchLevelData[59].lvl, 30);
    EXPECT_EQ(c.fetchLevelData[59].taskName, "Task2");
    EXPECT_EQ(c.fetchLevelData_A[0].taskName, "Task1a");
}

TEST_F(TablesTest, AbilitiesArmiesAndVariantWeapons) {
    const ConstantConfig& cfg = ConstantConfig::Instance();
    ASSERT_EQ(cfg.abilityData.size(), 3u);
    EXPECT_EQ(cfg.abilityData[0].name, "Bomber");
    EXPECT_EQ(cfg.abilityData[0].PrefabPath, "Prefabs/Weapon/22-A10_helper");
    EXPECT_EQ(cfg.abilityData[0].UIResPath, "ability/special_002");
    EXPECT_EQ(cfg.abilityData[0].costGold, 0.0f);
    EXPECT_EQ(cfg.abilityData[0].UnlockLevel, 2.0f);
    EXPECT_EQ(cfg.abilityData[1].name, "RocketMissile");
    EXPECT_EQ(cfg.abilityData[1].costGold, 15000.0f);
    EXPECT_EQ(cfg.abilityData[2].name, "Fighter");
    EXPECT_EQ(cfg.abilityData[2].UnlockLevel, 7.0f);
    EXPECT_EQ(cfg.abilityData[2].damageValue, 4000.0f);
    EXPECT_EQ(cfg.abilityData[2].damagerange, 2.0f);
    EXPECT_EQ(cfg.armyData[1].name, "TankForces");
    EXPECT_EQ(cfg.armyData[1].damageValue, 90.0f);
    EXPECT_EQ(cfg.armyData[2].PrefabPath, "Prefabs/Weapon/ArmyAircraft");
    EXPECT_EQ(cfg.armyData[2].UIResPath, "ability/arm_001");
    // An army and the ability at the same position unlock at the same level for the same price, so
    // a change to one has to be made to both.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cfg.armyData[i].UnlockLevel, cfg.abilityData[i].UnlockLevel);
        EXPECT_EQ(cfg.armyData[i].costGold, cfg.abilityData[i].costGold);
    }

    ASSERT_EQ(cfg.bomberData.size(), 20u);
    ASSERT_EQ(cfg.rocketData.size(), 30u);
    ASSERT_EQ(cfg.fighterData.size(), 50u);
    EXPECT_FLOAT_EQ(cfg.bomberData[19].damage, 0.38f);
    // The radius grows by 0.006 a level from 1: 19 steps give 1.114 at level 20, 29 give 1.174 at
    // level 30 and 49 give 1.294 at level 50.
    EXPECT_FLOAT_EQ(cfg.bomberData[19].damagerange, 1.114f);
    EXPECT_FLOAT_EQ(cfg.rocketData[29].damagerange, 1.174f);
    EXPECT_FLOAT_EQ(cfg.fighterData[49].damagerange, 1.294f);
    EXPECT_EQ(cfg.bomberData[0].damagerange, 1.0f);
    EXPECT_EQ(cfg.bomberData[0].costGold, 320.0f);
    EXPECT_EQ(cfg.bomberData[19].costGold, 1940.0f);
    EXPECT_EQ(cfg.rocketData[0].costGold, 370.0f);
    EXPECT_EQ(cfg.rocketData[29].costGold, 4200.0f);
    EXPECT_EQ(cfg.fighterData[2].costGold, 520.0f);
    EXPECT_EQ(cfg.fighterData[49].costGold, 12270.0f);
    EXPECT_EQ(cfg.fighterData[49].level, 50.0f);
    ASSERT_EQ(cfg.armedLevelData.size(), 20u);
    ASSERT_EQ(cfg.tankLevelData.size(), 30u);
    ASSERT_EQ(cfg.aircraftLevelData.size(), 50u);
    // The army tables end at the same prices as the ability tables of equal length.
    EXPECT_EQ(cfg.armedLevelData[19].costGold, 1940.0f);
    EXPECT_EQ(cfg.tankLevelData[29].costGold, 4200.0f);
    EXPECT_EQ(cfg.aircraftLevelData[49].costGold, 12270.0f);
    EXPECT_EQ(cfg.aircraftLevelData[49].damage, cfg.fighterData[49].damage);

    // Two separate tables with equal rows, so a change to one does not reach the other.
    EXPECT_NE(&cfg.weaponDatasA, &cfg.weaponDatasB);
    ASSERT_EQ(cfg.weaponDatasA.size(), 7u);
    // The order is part of the table: weapon 9 comes first, so a position here is not a weapon id
    // and the index field has to be used.
    const int ids[7] = {9, 0, 1, 2, 3, 4, 5};
    const float unlocks[7] = {0, 0, 1, 3, 4, 6, 8};
    const Constant& c = Constant::Instance();
    for (int i = 0; i < 7; ++i) {
        const WeaponData& a = cfg.weaponDatasA[i];
        const WeaponData& b = cfg.weaponDatasB[i];
        EXPECT_EQ(a.Index, ids[i]);
        EXPECT_EQ(a.UnlockLevel, unlocks[i]);
        EXPECT_EQ(a.DamageRange, 2.0f);
        // Comparing the rows as JSON text covers the recorded fields at once, without naming each
        // of them.
        EXPECT_EQ(pf::ToJsonText(a), pf::ToJsonText(b));
        // Everything but the unlock base and the radius is the base table's row.
        WeaponData base = c.weaponData[a.Index];
        // The two fields that differ are copied into a private copy of the base row, and the rest
        // must then match. Weapon 9, for example, has radius 3 in the base table and 2 here.
        base.UnlockLevel = a.UnlockLevel;
        base.DamageRange = a.DamageRange;
        EXPECT_EQ(pf::ToJsonText(a), pf::ToJsonText(base));
    }
}

}  // namespace
