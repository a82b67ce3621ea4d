/*
 * Plays effects and music through the audio source on its own object and sends vibration requests
 * to a Java class. Awake finds both helpers, and later calls do nothing when the one they need is
 * absent. Effects and vibration obey the switches in Constant, while the "Music" setting is read
 * only in Start, so PlayBgm plays whatever that setting says.
 */
#include "core/audio_manager.h"

#include <cmath>

#include "core/constant.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/registry.h"

PF_COMPONENT(AudioManager) {}

namespace {
int64_t MonotonicMs() {
    pf::Engine* e = pf::Engine::current();
    return e ? std::llround(e->realtime() * 1000.0) : 0;
}
}  // namespace

void AudioManager::Awake() {
    instance_ = this;
    audioS = GetComponent<pf::AudioSource>();
    VibratorTool = pf::AndroidJavaClass::Find("com.tools.common.VibratorTool");
}

void AudioManager::Start() {
    if (pf::PlayerPrefs::GetInt("Music", 1) == 0) StopBgm();
}

void AudioManager::AudioPlay(const pf::AudioClip* clip) {
    if (!Constant::Instance().IsOpenSound || !clip) return;
    if (pf::AudioSource* s = audioS.get()) s->PlayOneShot(clip);
}

void AudioManager::AudioPlayByRes(const std::string& AudioName) {
    // AudioPlay tests the switch too; testing it here avoids loading a clip that would not be
    // played.
    if (!Constant::Instance().IsOpenSound) return;
    AudioPlay(pf::AudioClip::Load("Sound/" + AudioName));
}

void AudioManager::StopBgm() {
    if (pf::AudioSource* s = audioS.get()) s->Stop();
}

void AudioManager::PlayBgm() {
    if (pf::AudioSource* s = audioS.get()) s->Play();
}

void AudioManager::Vibrate(int milliseconds) {
    if (!Constant::Instance().isOpenVibrate) return;
    const int64_t now = MonotonicMs();
    // After a vibration at 1000 ms, one at 1100 is dropped and one at 1101 passes. Dropped calls
    // leave TimeLimt alone, so a steady stream still vibrates. The kNever test comes first because
    // subtracting the smallest int64 would overflow.
    if (TimeLimt != kNever && now - TimeLimt <= 100) return;
    TimeLimt = now;
    if (VibratorTool) VibratorTool->CallStatic("CVibrate", milliseconds);
}

void AudioManager::VibrateShort() {
    if (Constant::Instance().isOpenVibrate && VibratorTool) VibratorTool->CallStatic("CVibrateShort");
}

void AudioManager::VibrateLong() {
    if (Constant::Instance().isOpenVibrate && VibratorTool) VibratorTool->CallStatic("CVibrateLong");
}

void AudioManager::CannelVibrate() {
    if (Constant::Instance().isOpenVibrate && VibratorTool) VibratorTool->CallStatic("CCancelVibrate");
}
