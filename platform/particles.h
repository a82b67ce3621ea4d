// Particle systems, headless: they play, stop and emit, and keep count of what they emitted. Effect
// templates are ordinary templates that carry one or more of them.
//
//   {"type": "ParticleSystem", "duration": 2, "loop": false, "playOnAwake": true}
#pragma once

#include <optional>

#include "platform/math.h"
#include "platform/registry.h"
#include "platform/ticker.h"

namespace pf {

// Overrides for particles emitted by hand; unset values come from the system.
struct EmitParams {
    std::optional<Vector3> position;
    std::optional<float> rotation;      // degrees about the view axis
    std::optional<Vector3> rotation3D;  // Euler degrees
};

class ParticleSystem : public Component, public Ticked {
public:
    float duration = 5.0f;  // seconds of one cycle, game time
    bool loop = true;
    bool playOnAwake = true;

    // With children, the systems of the whole hierarchy below follow (as effect templates expect).
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }
    void Emit(int count);
    void Emit(const EmitParams& params, int count);
    int emittedCount() const { return emitted_; }
    const EmitParams& lastEmit() const { return last_; }

    void Tick(float deltaTime, float unscaledDeltaTime) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool playing_ = false;
    float time_ = 0.0f;
    int emitted_ = 0;
    EmitParams last_;
};

}  // namespace pf
