// The looped levels past the last authored one: the variant's list of entries not yet played, the list of
// entries played (in the order drawn) and the built-in list that refills the first.
#pragma once

#include <vector>

#include "core/constant.h"

struct LevelLoopLists {
    std::vector<FetchLevelData>* notPlayed;
    std::vector<FetchLevelData>* played;
    const std::vector<FetchLevelData>* builtIn;

    // "BaseB" and "BaseA" have their own lists; every other variant shares the plain ones.
    static LevelLoopLists For(Constant& c);
    // Moves the first not-yet-played entry to the played list; false when there is none.
    bool TakeFirst(FetchLevelData& out);
    // Refills the not-yet-played list from the built-in one (in its order).
    void Refill() { *notPlayed = *builtIn; }
};
