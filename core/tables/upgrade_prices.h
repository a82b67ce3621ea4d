// The gold price of each weapon upgrade, by level (element k - 1 is the price from level k to k + 1).
// The ability and army upgrade prices are these plus a fixed step.
#pragma once

inline constexpr float kUpgradePayGold[50] = {
    170,  190,  220,  250,  290,  350,  400,  450,  510,  580,  680,   760,   860,   980,   1090,  1210,  1340,
    1490, 1640, 1790, 1980, 2160, 2340, 2560, 2770, 2980, 3230, 3470,  3720,  4000,  4280,  4580,  4880,  5190,
    5530, 5860, 6200, 6580, 6950, 7350, 7750, 8160, 8590, 9030, 9490, 9960, 10430, 10940, 11440, 11970};
