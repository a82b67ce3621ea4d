// The built-in progression tables of Constant, built once by its constructor in this order.
#include <algorithm>
#include <string>

#include "core/constant.h"
#include "core/tables/upgrade_prices.h"
#include "core/tables/weapon_row.h"

namespace {

// Gold of a won level, levels 1 to 200.
constexpr float kRewardGold[200] = {
    80,   90,   100,  110,  120,  140,  150,  160,  170,  180,  200,  210,  220,  240,  250,  260,  270,  290,  300,  310,
    330,  340,  350,  370,  380,  390,  410,  420,  430,  450,  460,  480,  490,  500,  520,  530,  540,  560,  570,  590,
    600,  610,  630,  640,  660,  670,  680,  700,  710,  730,  740,  760,  770,  780,  800,  810,  830,  840,  860,  870,
    880,  900,  910,  930,  940,  960,  970,  990,  1000, 1020, 1030, 1040, 1060, 1070, 1090, 1100, 1120, 1130, 1150, 1160,
    1180, 1190, 1210, 1220, 1240, 1250, 1270, 1280, 1300, 1310, 1330, 1340, 1360, 1370, 1390, 1400, 1420, 1430, 1450, 1460,
    1480, 1490, 1510, 1520, 1540, 1550, 1570, 1580, 1600, 1620, 1630, 1650, 1660, 1680, 1690, 1710, 1720, 1740, 1750, 1770,
    1790, 1800, 1820, 1830, 1850, 1860, 1880, 1890, 1910, 1920, 1940, 1960, 1970, 1990, 2000, 2020, 2030, 2050, 2070, 2080,
    2100, 2110, 2130, 2140, 2160, 2180, 2190, 2210, 2220, 2240, 2260, 2270, 2290, 2300, 2320, 2330, 2350, 2370, 2380, 2400,
    2410, 2430, 2450, 2460, 2480, 2490, 2510, 2530, 2540, 2560, 2570, 2590, 2610, 2620, 2640, 2660, 2670, 2690, 2700, 2720,
    2740, 2750, 2770, 2780, 2800, 2820, 2830, 2850, 2870, 2880, 2900, 2910, 2930, 2950, 2960, 2980, 3000, 3010, 3030, 3050};

// Element n - 1 belongs to row n of UpGroupExpData, so the size must match the 21 rows built
// there.
constexpr float kRankExp[21] = {0,    85,   200,  316,  533,  656,  780,  1045, 1176, 1308, 1619,
                                1758, 1897, 2252, 2398, 3059, 3215, 3372, 4156, 5041, 6912};

// The integer divisions make steps of three levels: 6 to 8 give 65, 9 to 11 give 70 and 12 to 14
// give 75. Levels 15 to 18 stay at 80, then 19 to 21 give 85, and level 200 ends at 85 + 5 * 60 =
// 385.
float CurrencyOfLevel(int L) {
    if (L <= 2) return 0;
    if (L == 3) return 55;
    if (L <= 5) return 60;
    if (L <= 14) return 65.0f + 5.0f * ((L - 6) / 3);
    if (L <= 18) return 80;
    return 85.0f + 5.0f * ((L - 19) / 3);
}

// Gives 60 rows: levels 1 to 30 under the first name, then 1 to 30 again under the second. A level
// listed in the set of its half gets "b" added to the name, and the two sets are independent of
// each other.
std::vector<FetchLevelData> LoopedLevels(const std::string& first, const std::string& second,
                                         std::initializer_list<int> firstB = {},
                                         std::initializer_list<int> secondB = {}) {
    auto in = [](std::initializer_list<int> set, int v) { return std::find(set.begin(), set.end(), v) != set.end(); };
    std::vector<FetchLevelData> rows;
    for (int half = 0; half < 2; ++half) {
        for (int lvl = 1; lvl <= 30; ++lvl) {
            const bool variantB = half == 0 ? in(firstB, lvl) : in(secondB, lvl);
            const std::string& name = half == 0 ? first : second;
            rows.push_back({lvl, variantB ? name + "b" : name});
        }
    }
    return rows;
}

BuildConfigData Base(int index, std::vector<float> prices, float reduce, float interval, float rewardType,
                     float reward) {
    BuildConfigData row;
    row.buildIndex = index;
    // Scene numbers start at 1 while the index starts at 0, so index 0 uses "BaseMap1".
    row.buildScene = "BaseMap" + std::to_string(index + 1);
    row.buildName = "Base1";
    row.rewardType = rewardType;
    row.buildReward = reward;
    row.buildPrice = std::move(prices);
    row.reduceValue = reduce;
    row.addInterval = interval;
    return row;
}

// Upgrade steps of one weapon; ammo gives the last level of each run of equal shell counts.
struct AmmoRun {
    int shells;
    int lastLevel;
};

// The runs share one growing list, so they must come in rising order of lastLevel; a run that ends
// at or below the rows already made adds nothing. {10, 4}, {11, 9} gives levels 1 to 4 ten shells
// and levels 5 to 9 eleven. The last lastLevel is the row count and must not exceed 50, the size
// of the price table.
std::vector<BulletAdditionData> UpgradeSteps(std::initializer_list<AmmoRun> ammo) {
    std::vector<BulletAdditionData> rows;
    for (const AmmoRun& run : ammo) {
        while (static_cast<int>(rows.size()) < run.lastLevel) {
            const int k = static_cast<int>(rows.size()) + 1;
            BulletAdditionData row;
            row.lvl = k;
            // Level 1 is the unimproved weapon with 0; level 2 adds 0.02 and level 20 adds 0.38.
            row.bulletPowerAddValue = 0.02f * static_cast<float>(k - 1);
            row.bulletSpeedAddValue = row.bulletPowerAddValue;
            row.ammoNum = run.shells;
            row.PayGold = kUpgradePayGold[k - 1];
            // Counts from k rather than k - 1, so it jumps from 0 at level 1 to 0.02 at level 2,
            // then grows by 0.01 a level, reaching 0.2 at level 20.
            row.RangeAddValue = k == 1 ? 0.0f : 0.01f * static_cast<float>(k);
            rows.push_back(row);
        }
    }
    return rows;
}

}  // namespace

// Several tables here grow by push_back, so a second call on the same object would append their
// rows again, while the assigned tables would merely be replaced.
void Constant::BuildTables() {
    fetchLevelData = LoopedLevels("Task1", "Task2");
    fetchLevelData_A = LoopedLevels("Task1a", "Task2a");
    // Level 12 shows the two sets at work: it is "Task1b" in the first half and "Task2b" in the
    // second. Level 11 is listed for the second half only, so it stays "Task1" the first time
    // round.
    fetchLevelData_B = LoopedLevels("Task1", "Task2", {12, 13}, {11, 12, 13, 22});

    for (int L = 1; L <= 200; ++L) {
        LevelUnitAddData row;
        row.level = static_cast<float>(L);
        // Adds 5 percent of the base per level: level 21 has 2, and the cap of 6 is reached at
        // level 101 and holds from there on.
        row.AddHpScale = std::min(6.0f, 1.0f + 0.05f * static_cast<float>(L - 1));
        row.AddDamageScale = 1;
        row.RewardGoldNum = kRewardGold[L - 1];
        // Runs from 40 at level 1 to 637 at level 200.
        row.ExpNum = static_cast<float>(37 + 3 * L);
        row.CurrencyNum = CurrencyOfLevel(L);
        LevelUnitAddScale.push_back(row);
    }

    // Each row's index equals its place in the list, so keep both in step when adding a row. The
    // last row breaks the pattern of the others: it shares platform 9 with the row before it, has
    // unlock level 0 and carries -1 in place of a price.
    weaponData = {
        WeaponRow(0, "Mortar", "Weapon_Mortar_001", 1, 0, 0, 1500, 2),
        WeaponRow(1, "Mortar", "Weapon_Mortar_002", 2, 1, 0, 1700, 2.05f),
        WeaponRow(2, "Mortar", "Weapon_Mortar_003", 3, 2, 0, 1900, 2.1f),
        WeaponRow(3, "Cannon", "Weapon_Cannon_001", 4, 3, 3500, 2100, 2.15f),
        WeaponRow(4, "Cannon", "Weapon_Cannon_002", 5, 4, 5000, 2300, 2.2f),
        WeaponRow(5, "Cannon", "Weapon_Cannon_003", 6, 5, 8000, 2500, 2.25f),
        WeaponRow(6, "Howizter", "Weapon_Howizter_001", 7, 6, 12000, 2700, 2.3f),
        WeaponRow(7, "Howizter", "Weapon_Howizter_002", 8, 7, 20000, 2900, 2.35f),
        WeaponRow(8, "Howizter", "Weapon_Howizter_003", 9, 8, 35000, 3100, 2.4f),
        WeaponRow(9, "Howizter", "Weapon_Cannon_Gloden", 9, 0, -1, 3300, 3),
    };

    // One row for each index used in weaponData; only row 0 gets false in the last field.
    for (int i = 0; i < 10; ++i) ammoDatas.push_back({i, 1, 1, 1, 1, i != 0});

    for (int n = 1; n <= 21; ++n) {
        // Rows 1 and 2 both use rank 1, since the lower bound lifts 0 to 1; from there the rank
        // trails the row by one, up to rank 20 in row 21.
        const std::string rank = std::to_string(std::max(1, n - 1));
        UpGroupExpData.push_back({n, kRankExp[n - 1], "rank" + rank + "_xz_qvx", "RANK" + rank});
    }

    // The bases have from three to five prices, so code that walks them must go by the size of
    // each list.
    buildConfigData = {
        Base(0, {65, 75, 95}, 5, 0.16f, 0, 1),
        Base(1, {140, 150, 160, 180}, 10, 0.15f, 0, 2),
        Base(2, {450, 495, 540, 540}, 25, 0.12f, 0, 3),
        Base(3, {800, 896, 992, 1128}, 50, 0.13f, 0, 4),
        Base(4, {1620, 1944, 2268, 2853}, 100, 0.13f, 0, 5),
        Base(5, {2600, 2960, 3320, 3680, 4970}, 200, 0.16f, 0, 6),
        Base(6, {3600, 4000, 4400, 4800, 6070}, 300, 0.17f, 0, 7),
        Base(7, {9600, 10600, 11600, 12600, 13600}, 600, 0.13f, 0, 8),
    };
    // Must come after the table above is filled: prices, reduce values and intervals are shared
    // through this copy, and only the reward type and amount are replaced. Base 1, for example,
    // changes from type 0 with reward 2 to type 4 with reward 0.
    buildConfigData_B = buildConfigData;
    const float rewardsB[8][2] = {{0, 1}, {4, 0}, {0, 2}, {0, 3}, {4, 1}, {0, 4}, {4, 2}, {0, 5}};
    for (int i = 0; i < 8; ++i) {
        buildConfigData_B[i].rewardType = rewardsB[i][0];
        buildConfigData_B[i].buildReward = rewardsB[i][1];
    }

    chestRewardDic = {
        {0, {{1, 100}, {1, 150}}},
        {1, {{1, 200}, {1, 220}}},
        {2, {{1, 300}, {0, 1}}},
        {3, {{1, 200}, {1, 220}}},
    };

    for (int i = 0; i < 4; ++i) propData.push_back({i, 0});

    // The last number in each list sets how many levels the weapon has: 20 here, five more for
    // each following weapon up to 50 for the seventh, and 50 for the rest, which uses up the whole
    // price table.
    WeaponAttribute_1 = UpgradeSteps({{10, 4}, {11, 9}, {12, 13}, {13, 16}, {14, 20}});
    WeaponAttribute_2 = UpgradeSteps({{15, 4}, {16, 8}, {17, 12}, {18, 16}, {19, 20}, {20, 25}});
    WeaponAttribute_3 = UpgradeSteps({{20, 4}, {21, 9}, {22, 13}, {23, 17}, {24, 22}, {25, 30}});
    WeaponAttribute_4 = UpgradeSteps({{25, 5}, {26, 10}, {27, 15}, {28, 20}, {29, 25}, {30, 35}});
    WeaponAttribute_5 = UpgradeSteps({{30, 5}, {31, 10}, {32, 15}, {33, 20}, {34, 25}, {35, 35}, {36, 40}});
    WeaponAttribute_6 = UpgradeSteps({{36, 5}, {37, 11}, {38, 16}, {39, 22}, {40, 33}, {41, 40}, {42, 45}});
    WeaponAttribute_7 = UpgradeSteps({{40, 5}, {41, 15}, {42, 25}, {43, 36}, {44, 45}, {45, 50}});
    WeaponAttribute_8 = UpgradeSteps({{45, 10}, {46, 20}, {47, 30}, {48, 40}, {49, 45}, {50, 50}});
    WeaponAttribute_9 = UpgradeSteps({{50, 10}, {51, 21}, {52, 25}, {53, 35}, {54, 45}, {55, 50}});
    WeaponAttribute_10 = UpgradeSteps({{60, 10}, {61, 21}, {62, 25}, {63, 35}, {64, 45}, {65, 50}});
}
