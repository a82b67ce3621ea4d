/*
 * Tracks one current state and the time spent in it. Play and CrossFade both go through Switch,
 * which sets the state and its starting time; Tick moves the time on, and
 * GetCurrentAnimatorStateInfo turns it into a fraction of the length. Only layer 0 is answered.
 * Parameters sit in a map of their own, which neither Current nor Tick consults.
 */
#include "platform/animator.h"

#include <algorithm>

#include "platform/log.h"

namespace pf {

bool FieldTraits<AnimatorStateDef>::Read(const Json& j, AnimatorStateDef& v, LoadContext& ctx, std::string& err) {
    if (!j.is_object()) { err = "expected a state {\"name\", \"length\", \"loop\", \"clip\"}"; return false; }
    // Keys missing from the JSON keep this struct's defaults, and v changes only when the whole
    // state has been read.
    AnimatorStateDef out;
    auto name = j.find("name");
    if (name == j.end() || !FieldTraits<std::string>::Read(*name, out.name, ctx, err) || out.name.empty()) {
        err = "a state needs a name";
        return false;
    }
    if (auto it = j.find("clip"); it != j.end() && !FieldTraits<std::string>::Read(*it, out.clip, ctx, err)) return false;
    if (auto it = j.find("length"); it != j.end()) {
        if (!FieldTraits<float>::Read(*it, out.length, ctx, err)) return false;
        // Zero passes; GetCurrentAnimatorStateInfo treats such a state apart, as it cannot divide
        // by its length.
        if (!(out.length >= 0.0f)) { err = "a state length cannot be negative"; return false; }
    }
    if (auto it = j.find("loop"); it != j.end() && !FieldTraits<bool>::Read(*it, out.loop, ctx, err)) return false;
    v = std::move(out);
    return true;
}

Json FieldTraits<AnimatorStateDef>::Write(const AnimatorStateDef& v) {
    Json j = {{"name", v.name}, {"length", v.length}, {"loop", v.loop}};
    // An unset clip is left out rather than written as an empty string.
    if (!v.clip.empty()) j["clip"] = v.clip;
    return j;
}

PF_COMPONENT(Animator) {
    r.Field("states", &Animator::states);
    r.Field("defaultState", &Animator::defaultState);
    r.Field("speed", &Animator::speed);
}

void Animator::Awake() {
    // This only warns. The fallback itself is made in Current(), each time it is asked.
    if (!defaultState.empty() && !Find(defaultState))
        LogWarning("Animator on \"" + name() + "\": no default state \"" + defaultState + "\"; using the first");
    Ticker::Add(this, this);
}

const AnimatorStateDef* Animator::Find(const std::string& state) const {
    for (const auto& s : states)
        if (s.name == state) return &s;
    return nullptr;
}

const AnimatorStateDef* Animator::Current() const {
    // Once a state has been chosen by name there is no fallback: if it is no longer in the list
    // the result is null, and Tick then leaves the time as it is.
    if (!current_.empty()) return Find(current_);
    if (const AnimatorStateDef* d = defaultState.empty() ? nullptr : Find(defaultState)) return d;
    return states.empty() ? nullptr : &states.front();
}

// On failure the state and time stay as they were, and the callers leave the fade alone too. The
// call argument serves the log line only.
bool Animator::Switch(const std::string& state, int layer, float normalizedTime, const char* call) {
    const AnimatorStateDef* def = layer == 0 ? Find(state) : nullptr;
    if (!def) {
        LogWarning(std::string("Animator.") + call + " on \"" + name() + "\": no state \"" + state + "\" on layer " +
                   std::to_string(layer));
        return false;
    }
    current_ = def->name;
    // A start of 0.25 in a state of 2 s gives 0.5 s, and a negative one counts as 0. A start above
    // 1 is kept, which puts a looping state into a later round.
    time_ = std::max(0.0f, normalizedTime) * def->length;
    return true;
}

// Naming the current state again starts it over, since Switch sets the time in any case. A fade
// still running is cut off.
void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    if (Switch(state, layer, normalizedTime, "Play")) fadeLeft_ = 0.0f;
}

void Animator::CrossFade(const std::string& state, float transitionDuration, int layer, float normalizedTime) {
    // The new state is current at once; fadeLeft_ merely counts down what remains of the
    // transition. A failed switch must not start a fade.
    if (Switch(state, layer, normalizedTime, "CrossFade")) fadeLeft_ = std::max(0.0f, transitionDuration);
}

// Another layer or an empty state list gives the default info. A loop's fraction keeps growing, so
// 5 s into a loop of 2 s reads 2.5, while a state played once stops at 1.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    const AnimatorStateDef* def = layer == 0 ? Current() : nullptr;
    if (!def) return info;
    info.name = def->name;
    info.length = def->length;
    info.loop = def->loop;
    // A zero-length state is over as soon as it starts.
    if (def->length <= 0.0f) info.normalizedTime = 1.0f;
    else if (def->loop) info.normalizedTime = time_ / def->length;
    else info.normalizedTime = std::min(1.0f, time_ / def->length);
    return info;
}

// States may share a clip; its name is listed once, at the place of the first state that uses it.
std::vector<std::string> Animator::clipNames() const {
    std::vector<std::string> out;
    for (const auto& s : states)
        if (std::find(out.begin(), out.end(), s.clipName()) == out.end()) out.push_back(s.clipName());
    return out;
}

void Animator::Tick(float deltaTime, float) {
    const AnimatorStateDef* def = Current();
    if (!def) return;
    // Speed scales the fade as well as the state: a frame of 0.1 s at speed 2 takes 0.2 s off
    // both.
    const float step = deltaTime * speed;
    time_ += step;
    // A state that does not loop rests at its end until another switch, so its fraction stays at
    // 1.
    if (!def->loop && time_ > def->length) time_ = def->length;
    fadeLeft_ = std::max(0.0f, fadeLeft_ - step);
}

// Each setter replaces the whole entry, so a name has one type at a time: SetFloat on a name that
// held a true bool makes GetBool answer false.
void Animator::SetBool(const std::string& name, bool value) { params_[name] = {ParamType::Bool, 0.0f, 0, value}; }
void Animator::SetFloat(const std::string& name, float value) { params_[name] = {ParamType::Float, value, 0, false}; }
void Animator::SetInteger(const std::string& name, int value) { params_[name] = {ParamType::Int, 0.0f, value, false}; }
// A trigger shares the flag used by bools, so GetBool reads a set one as true.
void Animator::SetTrigger(const std::string& name) { params_[name] = {ParamType::Trigger, 0.0f, 0, true}; }
void Animator::ResetTrigger(const std::string& name) { params_[name] = {ParamType::Trigger, 0.0f, 0, false}; }

// Uses find, because operator[] would add an entry for a name merely asked about. An unknown name
// reads as false, and as 0 in the two getters below.
bool Animator::GetBool(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second.b;
}
float Animator::GetFloat(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? 0.0f : it->second.f;
}
int Animator::GetInteger(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? 0 : it->second.i;
}

}  // namespace pf
