/*
 * Picks a variant's three level lists in Constant and edits them through pointers, so every draw
 * or refill changes Constant itself.
 */
#include "menus/level_loop/level_loop.h"

LevelLoopLists LevelLoopLists::For(Constant& c) {
    if (c.ABVersion == "BaseB") return {&c.NoLoopLevel_B, &c.LoopEdLevel_B, &c.fetchLevelData_B};
    if (c.ABVersion == "BaseA") return {&c.NoLoopLevel_A, &c.LoopEdLevel_A, &c.fetchLevelData_A};
    return {&c.NoLoopLevel, &c.LoopEdLevel, &c.fetchLevelData};
}

bool LevelLoopLists::TakeFirst(FetchLevelData& out) {
    if (notPlayed->empty()) return false;
    // Copied before the erase destroys it.
    out = notPlayed->front();
    notPlayed->erase(notPlayed->begin());
    played->push_back(out);
    return true;
}
