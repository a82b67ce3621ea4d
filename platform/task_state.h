// The engine's record of one waiting task (see tasks.h).
#pragma once

#include "platform/handle.h"
#include "platform/tasks.h"

namespace pf {

class GameObject;

struct TaskState {
    Handle<GameObject> owner;
    TaskStep step;
    Wait wait;
    float elapsed = 0.0f;   // scaled seconds waited so far
    int startFrame = 0;     // frame in which the current wait began
    double realStart = 0.0;
    bool stopped = false;
    bool done = false;
};

}  // namespace pf
