// Analytics through the publisher's SDK: the level-started and level-finished notifications and the
// game's named custom events. Created on first use, kept for the run.
#pragma once

#include <string>

class ReportManager {
public:
    static ReportManager& Instance();
    static void ResetForTests();

    void LevelStart(int _level);
    void LevelFinish(bool isUserCompleteLevel, float score, int _level);
    // Sent (and logged) only while the current level is at most 100. Build numbers in names with pf::NumText.
    void ReportEvent(const std::string& eventName);

private:
    ReportManager() = default;
};
