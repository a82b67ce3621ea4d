// Tweens: a transform's position, rotation or scale, or a plain value, driven to an end over a duration.
//
//   pf::Tween::Scale(transform(), 0.9f, 0.4f).SetEase(pf::Ease::OutCirc).SetLoops(-1, pf::LoopType::Yoyo);
//   pf::Tween::Move(coin, target, 0.3f).SetEase(pf::Ease::Linear).OnComplete([h = Handle<GameObject>(go)] { ... });
//   pf::Tween::KillTarget(transform());
//
// Tweens run after waiting tasks, on game time unless SetUpdate(true) puts them on real time. A tween takes
// its start value when it starts (after its delay); one made during the tween pass first runs next frame.
// The default ease is OutQuad. A duration of 0 applies the end on the tween's first run. A tween whose
// target died ends without its completion; a scene load ends every tween the same way.
#pragma once

#include <functional>
#include <memory>

#include "platform/handle.h"
#include "platform/math.h"

namespace pf {

class Transform;
struct TweenState;

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Restart plays every loop from the start; Yoyo plays every second loop backwards.
enum class LoopType { Restart, Yoyo };

// The eased fraction at t in [0, 1]; 0 at 0 and 1 at 1 (Back and Elastic overshoot in between).
float EaseValue(Ease ease, float t);

class Tween {
public:
    Tween() = default;

    static Tween Move(Transform* target, Vector3 end, float duration);
    static Tween LocalMove(Transform* target, Vector3 end, float duration);
    // To Euler angles in degrees, each angle the short way round.
    static Tween Rotate(Transform* target, Vector3 endEuler, float duration);
    static Tween LocalRotate(Transform* target, Vector3 endEuler, float duration);
    static Tween Scale(Transform* target, Vector3 end, float duration);
    static Tween Scale(Transform* target, float end, float duration);
    // Calls setter with the value from `from` to `to`. Give it a target (SetTarget) to end it with an object.
    static Tween Value(float from, float to, float duration, std::function<void(float)> setter);

    // Ends every tween on target (a transform, or any object given to SetTarget; an object also ends the
    // tweens of its transform). With complete, finite tweens jump to their end and run their completion.
    static int KillTarget(const Object* target, bool complete = false);
    static bool IsTweening(const Object* target);

    Tween& SetEase(Ease ease);
    // loops: the number of plays (0 and 1 play once), -1 for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    // true: real time, running while the time scale is 0.
    Tween& SetUpdate(bool unscaled);
    Tween& SetTarget(const Object* target);
    Tween& OnComplete(std::function<void()> action);
    Tween& OnUpdate(std::function<void()> action);

    void Kill(bool complete = false);
    // Still running (waiting for its delay counts).
    bool active() const;

private:
    explicit Tween(std::shared_ptr<TweenState> s) : s_(std::move(s)) {}
    static Tween Make(int kind, Transform* target, Vector3 end, float duration);
    std::shared_ptr<TweenState> s_;
};

}  // namespace pf
