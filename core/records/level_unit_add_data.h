// Per-level scaling of unit health and damage, and the rewards of a won level.
#pragma once

struct LevelUnitAddData {
    float level = 0;
    float AddHpScale = 0;
    float AddDamageScale = 0;
    float RewardGoldNum = 0;
    float ExpNum = 0;
    float CurrencyNum = 0;

    template <class F> void VisitFields(F&& f) {
        f("level", level);
        f("AddHpScale", AddHpScale);
        f("AddDamageScale", AddDamageScale);
        f("RewardGoldNum", RewardGoldNum);
        f("ExpNum", ExpNum);
        f("CurrencyNum", CurrencyNum);
    }
};
