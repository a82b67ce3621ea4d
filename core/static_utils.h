// Delayed actions: a waiting task owned by the calling component's object. The action never runs when that
// object is deactivated or destroyed first, so closures should hold handles, not raw pointers.
#pragma once

#include <functional>
#include <string>

#include "platform/object.h"
#include "platform/tasks.h"

class StaticUtils {
public:
    // Runs action after delayTime seconds of game time (real time with ignoreTimeScale); the handle stops it.
    static pf::TaskHandle DelayToDo(pf::Component* owner, float delayTime, std::function<void()> action,
                                    bool ignoreTimeScale = false);
    // The two waiting tasks behind DelayToDo. The scaled one always yields once, so 0 runs on a later
    // frame; the real-time one checks at once, so 0 runs inside the start call.
    static pf::TaskStep DelayToInvokeDo(float delaySeconds, std::function<void()> action);
    static pf::TaskStep DelayIgnoreTimeToDo(float delaySeconds, std::function<void()> action);
    static bool IsNullOrEntry(const std::string* str) { return !str || str->empty(); }
};
