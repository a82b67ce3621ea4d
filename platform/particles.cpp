/*
 * Runs the play clock of a particle system and counts emissions, drawing nothing. Awake registers
 * the component with Ticker, and Tick moves the clock only while the system is playing. Play and
 * Stop just flip that state, while Emit works without it.
 */
#include "platform/particles.h"

#include <cmath>

namespace pf {

PF_COMPONENT(ParticleSystem) {
    r.Field("duration", &ParticleSystem::duration);
    r.Field("loop", &ParticleSystem::loop);
    r.Field("playOnAwake", &ParticleSystem::playOnAwake);
}

void ParticleSystem::Awake() { Ticker::Add(this, this); }

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() { playing_ = false; }

void ParticleSystem::Play(bool withChildren) {
    if (withChildren && gameObject()) {
        for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) p->Play(false);
        return;
    }
    // A call while already playing leaves the clock running; only a start from stopped rewinds it.
    if (!playing_) time_ = 0.0f;
    playing_ = true;
}

void ParticleSystem::Stop(bool withChildren) {
    if (withChildren && gameObject()) {
        for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) p->Stop(false);
        return;
    }
    playing_ = false;
}

void ParticleSystem::Emit(int count) { Emit(EmitParams{}, count); }

void ParticleSystem::Emit(const EmitParams& params, int count) {
    if (count <= 0) return;
    emitted_ += count;
    last_ = params;
}

void ParticleSystem::Tick(float deltaTime, float) {
    if (!playing_) return;
    time_ += deltaTime;
    if (loop) {
        // Carries the excess into the next cycle: 5.3 s with a duration of 5 becomes 0.3. The
        // guard keeps fmod from getting a zero divisor.
        if (duration > 0.0f && time_ >= duration) time_ = std::fmod(time_, duration);
    } else if (time_ >= duration) {
        time_ = duration;
        playing_ = false;
    }
}

}  // namespace pf
