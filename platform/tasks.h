// Waiting tasks (the engine's coroutines), written as a step function that says how long to wait next.
//
//   StartCoroutine([n = 0]() mutable -> Wait {
//       if (n++ < 3) return Wait::Seconds(1.0f);   // resumes after one second of game time
//       DoIt();
//       return Wait::Done();
//   });
//
// The first step runs inside the start call. A scaled wait completes on the first frame whose accumulated
// scaled time reaches it (0 still waits a frame) and never while the time scale is 0; a real-time wait
// checks every frame.
#pragma once

#include <functional>
#include <memory>

namespace pf {

struct Wait {
    enum class Kind { Done, NextFrame, Seconds, RealSeconds, EndOfFrame };
    Kind kind = Kind::Done;
    float seconds = 0.0f;
    static Wait Done() { return {Kind::Done, 0.0f}; }
    static Wait NextFrame() { return {Kind::NextFrame, 0.0f}; }
    static Wait Seconds(float s) { return {Kind::Seconds, s}; }
    static Wait RealSeconds(float s) { return {Kind::RealSeconds, s}; }
    static Wait EndOfFrame() { return {Kind::EndOfFrame, 0.0f}; }
};

using TaskStep = std::function<Wait()>;

struct TaskState;

// Returned by every start call; stopping is idempotent and safe on an empty handle.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<TaskState> s) : state_(std::move(s)) {}
    void Stop();
    bool running() const;
    explicit operator bool() const { return running(); }

private:
    std::shared_ptr<TaskState> state_;
};

}  // namespace pf
