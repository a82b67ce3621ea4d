// A scripted player for the level descriptions: plays one task root headless, aiming a shell at each target
// in turn until the level ends, and reports what the root gives and what winning it took.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"

struct RootTrial {
    int scene = 1;            // the scene "Lv" + scene
    std::string root = "Task1";
    int level = 1;            // the progress it is played at (above 30: a looped level drawn with `root`)
    std::string variant = "Base";
    int weapon = 0;           // the equipped weapon, at its first levels
    bool retry = false;       // played after a lost attempt
    float seconds = 240;      // game time before the trial gives up
    bool play = true;         // false: set up only (what the root gives)
};

struct TrialResult {
    bool loaded = false;
    std::string task;          // the root the controller chose
    int targets = 0, hostages = 0;
    float shellsGiven = 0;     // the controller's shell count at the start of play
    int shellsUsed = 0;
    bool ended = false, win = false;
    int failIndex = -1;
    int hostagesLost = 0;
    bool armyOnMesh = true;    // the three army nodes sample onto the navigation mesh
    float gameSeconds = 0;
    int frames = 0;
    std::vector<std::string> errors;  // error lines logged during the trial

    bool Won() const { return loaded && win && hostagesLost == 0 && static_cast<float>(shellsUsed) <= shellsGiven; }
};

class BaseUnit;
class LevelManager;

// The scripted player's choices: the next target (a launcher first, since it guards what stands near it,
// then the others in list order), and where to aim at it: a walker led along its route at its present pace
// by the shell's flight time.
BaseUnit* NextTarget(LevelManager* lm);
pf::Vector3 Lead(BaseUnit* u, float seconds);

// Plays the root in a fresh engine over the assets folder; resets the game's record first.
TrialResult PlayRoot(const std::string& assetsDir, const RootTrial& trial);

// Where the roots of a scene are first played in a variant: the scene's first root at its own level (an
// empty `root`: whichever the list puts first), then every looped entry of the variant's table that names
// the scene, at the looped level that draws it (entry k of 60 at level 30 + k).
std::vector<RootTrial> RootsToPlay(int scene, const std::string& variant);

// One root of a scene as the measuring tool reports it: played once, in the variant and at the level where it
// is hardest (the highest level that draws it), with the "BaseD" shells of its first play where "BaseD" has it.
struct RootReport {
    std::string root;
    std::string playedIn;     // the variants whose lists play it, e.g. "Base BaseB"
    RootTrial trial;          // the play measured
    TrialResult result;
    float shellsD = -1;       // "BaseD": the formula at its first level; -1 where "BaseD" never plays it
};
std::vector<RootReport> MeasureScene(const std::string& assetsDir, int scene);
