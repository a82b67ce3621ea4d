// One upgrade level of a weapon: the row at position k - 1 holds level k.
#pragma once

struct BulletAdditionData {
    int lvl = 0;
    float bulletPowerAddValue = 0;
    float bulletSpeedAddValue = 0;
    int ammoNum = 0;
    float PayGold = 0;  // price of the upgrade from this level to the next
    float RangeAddValue = 0;

    template <class F> void VisitFields(F&& f) {
        f("lvl", lvl);
        f("bulletPowerAddValue", bulletPowerAddValue);
        f("bulletSpeedAddValue", bulletSpeedAddValue);
        f("ammoNum", ammoNum);
        f("PayGold", PayGold);
        f("RangeAddValue", RangeAddValue);
    }
};
