// One looped-level entry: the level scene to load and the task root to activate in it.
#pragma once

#include <string>

struct FetchLevelData {
    int lvl = 0;
    std::string taskName;

    template <class F> void VisitFields(F&& f) {
        f("lvl", lvl);
        f("taskName", taskName);
    }
};
