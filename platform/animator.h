// The state-machine animator, headless: named states with the clip lengths a template declares, a current
// state whose normalized time advances with game time, and typed parameters. There are no transitions:
// states change only through Play and CrossFade, and both switch at once so the new state's length can be
// read in the same frame.
//
//   {"type": "Animator", "defaultState": "idle",
//    "states": [{"name": "idle", "length": 1.0, "loop": true}, {"name": "shoot", "length": 0.8}]}
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/ticker.h"

namespace pf {

// One state as a template declares it. A state plays the clip of its own name unless "clip" says otherwise.
struct AnimatorStateDef {
    std::string name;
    std::string clip;
    float length = 1.0f;  // seconds
    bool loop = false;
    const std::string& clipName() const { return clip.empty() ? name : clip; }
};

template <>
struct FieldTraits<AnimatorStateDef> : PlainCopy<AnimatorStateDef> {
    static bool Read(const Json& j, AnimatorStateDef& v, LoadContext& ctx, std::string& err);
    static Json Write(const AnimatorStateDef& v);
};

struct AnimatorStateInfo {
    std::string name;            // empty when the animator has no state
    float length = 0.0f;         // seconds
    float normalizedTime = 0.0f; // 1 at the end of a non-looping state (and it stays); loops count on past 1
    bool loop = false;
    bool IsName(const std::string& n) const { return !name.empty() && name == n; }
};

class Animator : public Component, public Ticked {
public:
    std::vector<AnimatorStateDef> states;
    std::string defaultState;  // empty: the first state
    float speed = 1.0f;

    // Switches at once; an unknown state is logged and nothing changes. Layers other than 0 do not exist.
    void Play(const std::string& state, int layer = 0, float normalizedTime = 0.0f);
    // Switches at once like Play; IsInTransition reports the fade until it has run out.
    void CrossFade(const std::string& state, float transitionDuration, int layer = 0, float normalizedTime = 0.0f);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const { return layer == 0 && fadeLeft_ > 0.0f; }
    bool HasState(const std::string& state) const { return Find(state) != nullptr; }
    // The clip names of the states, in state order, each once.
    std::vector<std::string> clipNames() const;

    void SetBool(const std::string& name, bool value);
    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // Unknown parameters read as false / 0.
    bool GetBool(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;

    void Tick(float deltaTime, float unscaledDeltaTime) override;

protected:
    void Awake() override;

private:
    enum class ParamType { Bool, Float, Int, Trigger };
    struct Param {
        ParamType type = ParamType::Bool;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    const AnimatorStateDef* Find(const std::string& state) const;
    const AnimatorStateDef* Current() const;
    bool Switch(const std::string& state, int layer, float normalizedTime, const char* call);

    std::string current_;  // empty: the default state, not yet left
    float time_ = 0.0f;    // seconds into the current state
    float fadeLeft_ = 0.0f;
    std::map<std::string, Param> params_;
};

}  // namespace pf
