/*
 * Builds delayed actions as step functions that are called repeatedly, each answer naming the next
 * wait or the end. What must survive between calls lives in the closure's own captures, hence the
 * mutable lambdas. The game-time form leaves the wait to the task system; the real-time form polls
 * the clock each frame.
 */
#include "core/static_utils.h"

#include "platform/engine.h"

namespace {
// Seconds since start-up, in double so that long sessions keep millisecond steps.
double RealNow() {
    pf::Engine* e = pf::Engine::current();
    return e ? e->realtime() : 0.0;
}
}  // namespace

pf::TaskHandle StaticUtils::DelayToDo(pf::Component* owner, float delayTime, std::function<void()> action,
                                      bool ignoreTimeScale) {
    // Without an owner the action is dropped and the handle is empty.
    if (!owner) return {};
    return owner->StartCoroutine(ignoreTimeScale ? DelayIgnoreTimeToDo(delayTime, std::move(action))
                                                 : DelayToInvokeDo(delayTime, std::move(action)));
}

pf::TaskStep StaticUtils::DelayToInvokeDo(float delaySeconds, std::function<void()> action) {
    return [waited = false, delaySeconds, action = std::move(action)]() mutable -> pf::Wait {
        if (!waited) {
            waited = true;
            return pf::Wait::Seconds(delaySeconds);
        }
        if (action) action();
        return pf::Wait::Done();
    };
}

pf::TaskStep StaticUtils::DelayIgnoreTimeToDo(float delaySeconds, std::function<void()> action) {
    return [started = false, start = 0.0, delaySeconds, action = std::move(action)]() mutable -> pf::Wait {
        const double now = RealNow();
        if (!started) {
            started = true;
            start = now;
        }
        // With start 12.0 and a delay of 0.5, the action runs on the first frame whose clock reads
        // 12.5 or more.
        if (now >= start + delaySeconds) {
            if (action) action();
            return pf::Wait::Done();
        }
        return pf::Wait::NextFrame();
    };
}
