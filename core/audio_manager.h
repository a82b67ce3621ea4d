// The scene's sounds and vibration: one-shot effects by clip or by name under "Sound/", the background music
// of the audio source on the same object, and vibration through the Android support class.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/android/android.h"
#include "platform/audio.h"
#include "platform/handle.h"
#include "platform/object.h"

class AudioManager : public pf::Component {
public:
    // The scene's AudioManager (the last one created); none once it is destroyed.
    static AudioManager* instance() { return instance_.get(); }

    void AudioPlay(const pf::AudioClip* clip);
    void AudioPlayByRes(const std::string& AudioName);
    void StopBgm();
    void PlayBgm();
    // Drops a vibration that comes 100 ms or less after the last one.
    void Vibrate(int milliseconds);
    void VibrateShort();
    void VibrateLong();
    void CannelVibrate();
    void VibrateIos() {}

protected:
    void Awake() override;
    void Start() override;

private:
    static inline pf::Handle<AudioManager> instance_;
    static constexpr int64_t kNever = std::numeric_limits<int64_t>::min();

    pf::Handle<pf::AudioSource> audioS;
    std::optional<pf::AndroidJavaClass> VibratorTool;
    // Milliseconds on the monotonic clock: a wall clock set back would silence vibration for hours.
    int64_t TimeLimt = kNever;
};
