/*
 * Runs tweens as shared TweenState records, held by the Tween handles callers keep and by the
 * current engine's TweenModule. Make fills a record and queues it without running it, so chained
 * setters can still change it in place. AfterTasks passes live records to Advance, which waits out
 * the delay, reads the start value in Startup, then writes eased values through Apply or ends the
 * tween in Finish. Ending a tween means setting its done flag; the pass removes the record from
 * its list later, so callbacks may kill tweens while the pass is running.
 */
#include "platform/tween.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

namespace pf {

// Crosses Tween::Make as an int, because the header does not declare this enum.
enum class TweenKind { Move, LocalMove, Rotate, LocalRotate, Scale, Value };

// One tween's settings and progress. A Value tween keeps its number in the x of from and to;
// rotations keep Euler angles in degrees there.
struct TweenState {
    TweenKind kind = TweenKind::Value;
    Handle<Transform> transform;  // the tweened transform; none for a value
    Handle<Object> target;        // what KillTarget matches; the transform unless SetTarget says otherwise
    // Tells a target that has died from one that was never set: only the first ends the tween in
    // TargetDead.
    bool hasTarget = false;
    Vector3 from, to;
    std::function<void(float)> setter;
    float duration = 0.0f;
    Ease ease = Ease::OutQuad;
    int loops = 1;  // -1: for ever
    LoopType loopType = LoopType::Restart;
    // Counts down once, before the start and on the clock that unscaled selects; loops do not
    // repeat it.
    float delayLeft = 0.0f;
    bool unscaled = false;
    std::function<void()> onComplete, onUpdate;
    // Time since the start across all loops. A float past 65,536 seconds would move in steps of
    // about 0.008, which would show in an endless loop.
    double elapsed = 0.0;
    bool started = false;
    bool done = false;
};

// ---------------- eases ----------------

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

// Four parabolas, each shifted to its low point, where the value is the added constant. The second
// bottoms out at 0.75 when t is 1.5/2.75 and is back at 1 half a unit of 1/2.75 to either side, so
// the pieces join without a jump.
float OutBounce(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) { t -= 1.5f / 2.75f; return 7.5625f * t * t + 0.75f; }
    if (t < 2.5f / 2.75f) { t -= 2.25f / 2.75f; return 7.5625f * t * t + 0.9375f; }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// A sine under a growing exponential. With s a quarter period, t = 1 gives sin(-pi/2) = -1 and so
// a result of 1. At t = 0 a period of 0.3 leaves about -0.0005, which the end guards in EaseValue
// hide.
float Elastic(float t, float period) {  // the in form
    const float s = period / 4.0f;
    t -= 1.0f;
    return -(std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * kPi) / period));
}
}  // namespace

float EaseValue(Ease ease, float t) {
    // Pins both ends, which some formulas miss: InExpo alone gives 2^-10, about 0.001, at t = 0.
    // It also keeps the square roots of the circular eases from negative input.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine: return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2.0f);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { const float u = t - 1.0f; return u * u * u + 1.0f; }
        // The halves of an InOut curve must meet at t = 0.5. Here the first gives 4 * 0.125 = 0.5,
        // and the second, with u = -1, gives -0.5 + 1 = 0.5.
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u + 1.0f;
        }
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: { const float u = t - 1.0f; return 1.0f - u * u * u * u; }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            const float u = t - 1.0f;
            return 1.0f - 8.0f * u * u * u * u;
        }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: { const float u = t - 1.0f; return u * u * u * u * u + 1.0f; }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            const float u = t - 1.0f;
            return 1.0f + 16.0f * u * u * u * u * u;
        }
        case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f) : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: { const float u = t - 1.0f; return std::sqrt(1.0f - u * u); }
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
        }
        case Ease::InBack: return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: { const float u = t - 1.0f; return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f; }
        case Ease::InOutBack: {
            // Each half is drawn at half height, which would halve the overshoot; the larger
            // constant brings it back to about 0.1.
            const float s = kBack * 1.525f;
            float u = 2.0f * t;
            if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
            u -= 2.0f;
            return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
        }
        case Ease::InElastic: return Elastic(t, 0.3f);
        case Ease::OutElastic: return 1.0f - Elastic(1.0f - t, 0.3f);
        case Ease::InOutElastic:
            return t < 0.5f ? 0.5f * Elastic(2.0f * t, 0.45f) : 1.0f - 0.5f * Elastic(2.0f - 2.0f * t, 0.45f);
        // The In form is the Out form turned half round: both time and value are counted from the
        // far end.
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    return t;
}

// ---------------- the tween pass ----------------

class TweenModule : public EngineModule {
public:
    // Tweens made by a callback wait in added_, so they neither grow the list being walked nor run
    // in the frame that made them.
    void Add(std::shared_ptr<TweenState> s) { (running_ ? added_ : tweens_).push_back(std::move(s)); }
    // f must not add tweens, since growing a list would invalidate the iterators used here.
    template <class F>
    void ForEach(F&& f) {
        for (auto& s : tweens_) if (!s->done) f(s);
        for (auto& s : added_) if (!s->done) f(s);
    }
    void AfterTasks() override;
    void SceneUnloading(Scene&) override {
        // Marked before the lists are cleared, because Tween handles share these records and
        // active() looks only at done.
        ForEach([](const std::shared_ptr<TweenState>& s) { s->done = true; });
        tweens_.clear();
        added_.clear();
    }

private:
    std::vector<std::shared_ptr<TweenState>> tweens_, added_;
    bool running_ = false;
};

PF_MODULE(TweenModule, 50);

namespace {

TweenModule* Module() {
    Engine* e = Engine::current();
    return e ? e->module<TweenModule>() : nullptr;
}

// A Value tween without a target cannot die here; it runs until it finishes or is killed.
bool TargetDead(const TweenState& s) {
    return (s.kind != TweenKind::Value && !s.transform.alive()) || (s.hasTarget && !s.target.alive());
}

// The angle b, moved by whole turns to lie within half a turn of a.
float NearAngle(float a, float b) {
    // From a = 350 to b = 10, d is -340, then 20 after the added turn, so the result is 370: 20
    // degrees forward rather than 340 back.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return a + d;
}

// Reads the start value on the first run, so a delayed tween begins wherever the transform is by
// then. A Value tween has no transform and returns early, keeping the from it was given.
void Startup(TweenState& s) {
    s.started = true;
    Transform* t = s.transform.get();
    if (!t) return;
    switch (s.kind) {
        case TweenKind::Move: s.from = t->position(); break;
        case TweenKind::LocalMove: s.from = t->localPosition(); break;
        case TweenKind::Rotate:
        case TweenKind::LocalRotate:
            s.from = s.kind == TweenKind::Rotate ? t->eulerAngles() : t->localEulerAngles();
            s.to = {NearAngle(s.from.x, s.to.x), NearAngle(s.from.y, s.to.y), NearAngle(s.from.z, s.to.z)};
            break;
        case TweenKind::Scale: s.from = t->localScale(); break;
        case TweenKind::Value: break;
    }
}

// e may leave the range 0 to 1 with the Back and Elastic eases, so the lerp must not clamp.
void Apply(TweenState& s, float e) {
    // The ends are exact, whatever rounding a lerp would bring.
    const Vector3 v = e == 1.0f ? s.to : e == 0.0f ? s.from : Vector3::LerpUnclamped(s.from, s.to, e);
    if (s.kind == TweenKind::Value) {
        if (s.setter) s.setter(v.x);
        return;
    }
    Transform* t = s.transform.get();
    if (!t) return;
    switch (s.kind) {
        case TweenKind::Move: t->SetPosition(v); break;
        case TweenKind::LocalMove: t->SetLocalPosition(v); break;
        case TweenKind::Rotate: t->SetRotation(Quaternion::Euler(v)); break;
        case TweenKind::LocalRotate: t->SetLocalRotation(Quaternion::Euler(v)); break;
        case TweenKind::Scale: t->SetLocalScale(v); break;
        case TweenKind::Value: break;
    }
}

// withUpdate is true when the tween ran out its time and false when Kill jumps to the end.
void Finish(TweenState& s, bool withUpdate) {
    // An even number of ping-pong plays ends where it began.
    const bool atStart = s.loopType == LoopType::Yoyo && s.loops > 0 && s.loops % 2 == 0;
    Apply(s, atStart ? 0.0f : 1.0f);
    // Set before the callbacks, so a Kill from inside them returns at once.
    s.done = true;
    if (withUpdate && s.onUpdate) s.onUpdate();
    if (s.onComplete) {
        // Moved to a local, so a callback that sets a new OnComplete does not destroy the function
        // being run, and its captures are freed even if a handle keeps the record.
        auto complete = std::move(s.onComplete);
        complete();
    }
}

void Advance(TweenState& s, float scaledDt, float unscaledDt) {
    if (TargetDead(s)) {
        s.done = true;
        return;
    }
    float dt = s.unscaled ? unscaledDt : scaledDt;
    if (!s.started) {
        if (s.delayLeft > 0.0f) {
            // With 0.01 s of delay left and a frame of 0.016 s, this reaches -0.006, and the tween
            // starts 0.006 s in.
            s.delayLeft -= dt;
            if (s.delayLeft > 0.0f) return;
            dt = -s.delayLeft;  // the rest of this frame goes to the tween
            s.delayLeft = 0.0f;
        }
        Startup(s);
    }
    s.elapsed += dt;
    const double d = s.duration;
    // A zero duration finishes on the first run even with endless loops, which also keeps d from
    // being a zero divisor below.
    if (d <= 0.0 || (s.loops > 0 && s.elapsed >= d * s.loops)) {
        Finish(s, true);
        return;
    }
    // With a duration of 2 and 2.5 elapsed, cycle is 1 and u is 0.25. Under Yoyo that odd cycle
    // runs backwards and eases 0.75 instead.
    const double cycle = std::floor(s.elapsed / d);
    const float u = static_cast<float>((s.elapsed - cycle * d) / d);
    const bool backwards = s.loopType == LoopType::Yoyo && static_cast<int64_t>(cycle) % 2 == 1;
    // The fraction is reversed before easing, so the way back retraces the same curve.
    Apply(s, EaseValue(s.ease, backwards ? 1.0f - u : u));
    if (s.onUpdate) s.onUpdate();
}

bool Matches(const TweenState& s, const Object* target) {
    // A null target would otherwise match Value tweens, whose transform handle is empty.
    if (!target) return false;
    if (s.target.get() == target || s.transform.get() == target) return true;
    if (auto* go = dynamic_cast<const GameObject*>(target)) return s.transform.get() == go->transform();
    return false;
}

}  // namespace

void TweenModule::AfterTasks() {
    const float dt = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    running_ = true;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        std::shared_ptr<TweenState> s = tweens_[i];  // kept alive through its own callbacks
        if (!s->done) Advance(*s, dt, unscaled);
    }
    running_ = false;
    // Dropped only after the loop, so indices hold while callbacks end other tweens. Tweens both
    // made and ended during the pass never reach tweens_.
    std::erase_if(tweens_, [](const auto& s) { return s->done; });
    for (auto& s : added_)
        if (!s->done) tweens_.push_back(std::move(s));
    added_.clear();
}

// ---------------- Tween ----------------

Tween Tween::Make(int kind, Transform* target, Vector3 end, float duration) {
    auto s = std::make_shared<TweenState>();
    s->kind = static_cast<TweenKind>(kind);
    s->to = end;
    // Negative and NaN durations become 0.
    s->duration = duration > 0.0f ? duration : 0.0f;
    if (s->kind != TweenKind::Value) {
        s->transform = target;
        s->target = target;
        s->hasTarget = true;
        if (!target) {
            LogWarning("tween on no transform: nothing runs");
            s->done = true;
        }
    }
    TweenModule* m = Module();
    if (!m) {
        LogWarning("tween made outside a running engine: nothing runs");
        s->done = true;
    }
    // A tween that cannot run is not queued, but the returned handle still holds its record, so
    // chained setters stay valid.
    if (!s->done) m->Add(s);
    return Tween(std::move(s));
}

Tween Tween::Move(Transform* t, Vector3 end, float d) { return Make(int(TweenKind::Move), t, end, d); }
Tween Tween::LocalMove(Transform* t, Vector3 end, float d) { return Make(int(TweenKind::LocalMove), t, end, d); }
Tween Tween::Rotate(Transform* t, Vector3 end, float d) { return Make(int(TweenKind::Rotate), t, end, d); }
Tween Tween::LocalRotate(Transform* t, Vector3 end, float d) { return Make(int(TweenKind::LocalRotate), t, end, d); }
Tween Tween::Scale(Transform* t, Vector3 end, float d) { return Make(int(TweenKind::Scale), t, end, d); }
Tween Tween::Scale(Transform* t, float end, float d) { return Scale(t, Vector3(end, end, end), d); }

Tween Tween::Value(float from, float to, float duration, std::function<void(float)> setter) {
    Tween tw = Make(int(TweenKind::Value), nullptr, Vector3(to, 0.0f, 0.0f), duration);
    // Filled in after Make has queued the record, which is in time because Advance runs only from
    // AfterTasks.
    tw.s_->from = Vector3(from, 0.0f, 0.0f);
    tw.s_->setter = std::move(setter);
    return tw;
}

int Tween::KillTarget(const Object* target, bool complete) {
    TweenModule* m = Module();
    if (!m || !target) return 0;
    // Collected first, because completions may make tweens and so change the lists. The copies
    // also keep the records alive meanwhile.
    std::vector<Tween> hit;
    m->ForEach([&](const std::shared_ptr<TweenState>& s) {
        if (Matches(*s, target)) hit.push_back(Tween(s));
    });
    for (Tween& t : hit) t.Kill(complete);
    return static_cast<int>(hit.size());
}

bool Tween::IsTweening(const Object* target) {
    bool found = false;
    if (TweenModule* m = Module())
        m->ForEach([&](const std::shared_ptr<TweenState>& s) { found = found || Matches(*s, target); });
    return found;
}

Tween& Tween::SetEase(Ease ease) {
    if (s_) s_->ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (s_) {
        // After this, loops is either -1 or at least 1, so loops > 0 means finite.
        s_->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        s_->loopType = type;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (s_ && !s_->started) s_->delayLeft = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
    if (s_) s_->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    if (s_) {
        // Replaces only the object to match; a transform tween still ends with its transform and
        // is still found by it, even after a null target here.
        s_->target = const_cast<Object*>(target);
        s_->hasTarget = target != nullptr;
        if (target && !target->alive()) s_->done = true;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> action) {
    if (s_) s_->onComplete = std::move(action);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> action) {
    if (s_) s_->onUpdate = std::move(action);
    return *this;
}

void Tween::Kill(bool complete) {
    if (!s_ || s_->done) return;
    // An endless tween has no end to jump to and a dead target cannot be written, so these stop
    // without OnComplete.
    if (!complete || s_->loops < 0 || TargetDead(*s_)) {
        s_->done = true;
        return;
    }
    // Finish may need from, as for two Yoyo plays, and rotations need their end angles adjusted
    // first.
    if (!s_->started) Startup(*s_);
    Finish(*s_, false);
}

bool Tween::active() const { return s_ && !s_->done; }

}  // namespace pf
