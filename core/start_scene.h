// The game's start-up hook, run once per launch after the first scene has loaded: 60 frames per second,
// the saved progress, the launch count, the weapons' upgrade steps, then the loading scene "Load".
#pragma once

#include "platform/object.h"

class StartScene : public pf::Component {
public:
    static void Initialize();
    // Initialize without the loading scene: what a run started in another scene (--scene) needs.
    static void ReadProgress();
    // Every run-long singleton and static of the core back to a fresh launch (each driver run does this).
    static void ResetRun();
};
