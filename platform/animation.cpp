/*
 * Advances named clip playbacks and tells which is playing and where it stands. The authored clips
 * are the source, and Sync builds states_ from them before lookups, stops, samples and ticks. Play
 * enables one playback and rewinds the others that were running, Tick adds time to the enabled
 * ones, and Sample notes the wrapped times. The two playing queries are const and read states_ as
 * the last Sync left it.
 */
#include "platform/animation.h"

#include <cmath>

#include "platform/log.h"

namespace pf {

bool FieldTraits<AnimationClipDef>::Read(const Json& j, AnimationClipDef& v, LoadContext& ctx, std::string& err) {
    if (!j.is_object()) { err = "expected a clip {\"name\", \"length\", \"wrapMode\"}"; return false; }
    // Filled on the side and moved into v at the end, so a failed read leaves v untouched.
    AnimationClipDef out;
    auto name = j.find("name");
    if (name == j.end() || !FieldTraits<std::string>::Read(*name, out.name, ctx, err) || out.name.empty()) {
        err = "a clip needs a name";
        return false;
    }
    if (auto it = j.find("length"); it != j.end()) {
        if (!FieldTraits<float>::Read(*it, out.length, ctx, err)) return false;
        // The negated comparison also refuses a NaN, which a plain "less than zero" test would let
        // through.
        if (!(out.length >= 0.0f)) { err = "a clip length cannot be negative"; return false; }
    }
    if (auto it = j.find("wrapMode"); it != j.end() && !FieldTraits<WrapMode>::Read(*it, out.wrapMode, ctx, err))
        return false;
    v = std::move(out);
    return true;
}

Json FieldTraits<AnimationClipDef>::Write(const AnimationClipDef& v) {
    return {{"name", v.name}, {"length", v.length}, {"wrapMode", FieldTraits<WrapMode>::Write(v.wrapMode)}};
}

PF_COMPONENT(Animation) {
    r.Field("clips", &Animation::clips);
    r.Field("clip", &Animation::clip);
    r.Field("playAutomatically", &Animation::playAutomatically);
    r.Field("wrapMode", &Animation::wrapMode);
}

float AnimationState::wrappedTime() const {
    // Also keeps fmod below from dividing by zero.
    if (length <= 0.0f) return 0.0f;
    switch (wrapMode) {
        case WrapMode::Loop: return std::fmod(time, length);
        case WrapMode::PingPong: {
            // One round trip is twice the length. For a clip of 2 s, time 3 lies past the turn and
            // gives 4 - 3 = 1, and time 5 wraps to 1 on the way out.
            const float t = std::fmod(time, 2.0f * length);
            return t > length ? 2.0f * length - t : t;
        }
        // The other modes hold the last moment once time passes the length.
        default: return time < length ? time : length;
    }
}

void Animation::Awake() { Ticker::Add(this, this); }

void Animation::OnEnable() {
    if (playAutomatically && !clip.empty()) Play(clip);
}

// The playbacks follow the clip list; a clip keeps its playback while its name stays.
void Animation::Sync() {
    // Names are compared in order, so reordering the list rebuilds the playbacks as well.
    bool same = states_.size() == clips.size();
    for (size_t i = 0; same && i < clips.size(); ++i) same = states_[i].name == clips[i].name;
    if (same) return;
    std::vector<AnimationState> next;
    for (const auto& def : clips) {
        AnimationState s;
        for (const auto& old : states_)
            if (old.name == def.name) s = old;
        // A surviving playback keeps its time, speed and enabled flag; its length and wrap mode
        // are taken afresh from the definition.
        s.name = def.name;
        s.length = def.length;
        // Default falls back to the component's mode, and if that is Default too, to Once, so a
        // playback built here never holds Default.
        WrapMode w = def.wrapMode == WrapMode::Default ? wrapMode : def.wrapMode;
        s.wrapMode = w == WrapMode::Default ? WrapMode::Once : w;
        next.push_back(s);
    }
    states_ = std::move(next);
}

// The pointer leads into states_ and is valid until a Sync rebuilds the list, so fetch it again
// after the clips change.
AnimationState* Animation::state(const std::string& name) {
    Sync();
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

bool Animation::Play() {
    if (clip.empty()) {
        LogWarning("Animation on \"" + name() + "\": no default clip to play");
        return false;
    }
    return Play(clip);
}

bool Animation::Play(const std::string& clipName) {
    // Looked up before anything is stopped, so an unknown name leaves the current clip playing.
    AnimationState* target = state(clipName);
    if (!target) {
        LogWarning("Animation on \"" + name() + "\": no clip \"" + clipName + "\"");
        return false;
    }
    for (auto& s : states_)
        if (&s != target && s.enabled) {
            s.enabled = false;
            s.time = 0.0f;
        }
    // Time is left alone. A ClampForever clip stays enabled past its end, so showing it from the
    // start again takes a Rewind or Stop first.
    target->enabled = true;
    return true;
}

void Animation::Stop() {
    Sync();
    for (auto& s : states_) {
        s.enabled = false;
        s.time = 0.0f;
    }
}

void Animation::Stop(const std::string& clipName) {
    if (AnimationState* s = state(clipName)) {
        s->enabled = false;
        s->time = 0.0f;
    }
}

void Animation::Rewind(const std::string& clipName) {
    if (AnimationState* s = state(clipName)) s->time = 0.0f;
}

bool Animation::isPlaying() const {
    for (const auto& s : states_)
        if (s.enabled) return true;
    return false;
}

bool Animation::IsPlaying(const std::string& clipName) const {
    for (const auto& s : states_)
        if (s.name == clipName) return s.enabled;
    return false;
}

void Animation::Sample() {
    Sync();
    // Disabled playbacks are sampled too, so a time set by hand shows without playing the clip.
    for (auto& s : states_) s.sampledTime = s.wrappedTime();
}

void Animation::Tick(float deltaTime, float) {
    Sync();
    for (auto& s : states_) {
        if (!s.enabled) continue;
        s.time += deltaTime * s.speed;
        // A clip played once stops at its end and goes back to the start.
        if ((s.wrapMode == WrapMode::Once) && s.time >= s.length) {
            // A clip of 0.5 s at 0.49 that gains 0.02 ends here and returns to 0, so a later
            // Sample shows its first moment, not its last.
            s.enabled = false;
            s.time = 0.0f;
        }
    }
}

}  // namespace pf
