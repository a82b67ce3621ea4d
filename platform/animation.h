// The legacy clip player, headless: named clips with lengths and wrap modes, played by name with game time,
// or set to a time and sampled by hand (for clips that must run on real time while the game is paused).
//
//   {"type": "Animation", "clip": "hit", "playAutomatically": false,
//    "clips": [{"name": "hit", "length": 0.5}, {"name": "huadong", "length": 2, "wrapMode": "Loop"}]}
#pragma once

#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/ticker.h"

namespace pf {

enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

}  // namespace pf

PF_ENUM_NAMES(pf::WrapMode, "Default", "Once", "Loop", "PingPong", "ClampForever");

namespace pf {

struct AnimationClipDef {
    std::string name;
    float length = 1.0f;  // seconds
    WrapMode wrapMode = WrapMode::Default;  // Default: the component's wrap mode
};

template <>
struct FieldTraits<AnimationClipDef> : PlainCopy<AnimationClipDef> {
    static bool Read(const Json& j, AnimationClipDef& v, LoadContext& ctx, std::string& err);
    static Json Write(const AnimationClipDef& v);
};

// One clip's playback. time is in seconds and keeps counting past the length for Loop, PingPong and
// ClampForever; enabled is true while the clip plays.
struct AnimationState {
    std::string name;
    float length = 0.0f;
    WrapMode wrapMode = WrapMode::Once;
    float time = 0.0f;
    float speed = 1.0f;
    float weight = 1.0f;
    bool enabled = false;
    float sampledTime = -1.0f;  // the wrapped time shown by the last Sample; -1 before any
    float normalizedTime() const { return length > 0.0f ? time / length : 1.0f; }
    // Where the clip stands after wrapping, in seconds (what a sample shows).
    float wrappedTime() const;
};

class Animation : public Component, public Ticked {
public:
    std::vector<AnimationClipDef> clips;
    std::string clip;  // the default clip
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Once;

    // Plays the default clip.
    bool Play();
    // Stops the others; a clip already playing goes on without rewinding. False (logged) for an unknown clip.
    bool Play(const std::string& name);
    // Stopping also rewinds.
    void Stop();
    void Stop(const std::string& name);
    void Rewind(const std::string& name);
    bool isPlaying() const;
    bool IsPlaying(const std::string& name) const;
    // The playback of a clip, to read or set its time; none for an unknown clip.
    AnimationState* state(const std::string& name);
    int GetClipCount() const { return static_cast<int>(clips.size()); }
    // Shows the clips at their current times. Nothing is drawn headless; the times shown are kept.
    void Sample();

    void Tick(float deltaTime, float unscaledDeltaTime) override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void Sync();
    std::vector<AnimationState> states_;
};

}  // namespace pf
