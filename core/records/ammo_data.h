// Saved: the current levels of one weapon, counted from 1.
#pragma once

struct AmmoData {
    int Index = 0;
    int PowerLevel = 0;
    int SpeedLevel = 0;
    int AmmoLevel = 0;
    int RangeLevel = 0;
    bool IsNew = false;

    template <class F> void VisitFields(F&& f) {
        f("Index", Index);
        f("PowerLevel", PowerLevel);
        f("SpeedLevel", SpeedLevel);
        f("AmmoLevel", AmmoLevel);
        f("RangeLevel", RangeLevel);
        f("IsNew", IsNew);
    }
};
