// Sound through SDL2_mixer: each audio source plays its own clip on a channel of its own (looping music
// included), one-shots mix over it on the shared channels. Writes the same "sound" events as headless.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/audio.h"

struct Mix_Chunk;

namespace pf {

class SdlAudio : public AudioBackend {
public:
    // Opens the audio device; none, with one log line, when there is no device (SDL_AUDIODRIVER=dummy
    // gives a silent one).
    static std::unique_ptr<SdlAudio> Open();
    ~SdlAudio() override;

    void Play(const SoundRequest& r) override;
    void PlayOneShot(const SoundRequest& r) override;
    void Stop(const SoundRequest& r) override;
    void SetPaused(uint64_t source, bool paused) override;
    void SetVolume(uint64_t source, float volume) override;

private:
    SdlAudio() = default;
    Mix_Chunk* Chunk(const AudioClip* clip);
    int ChannelOf(uint64_t source) const;
    int FreeSourceChannel();

    std::map<const AudioClip*, Mix_Chunk*> chunks_;  // none for a clip that cannot be read
    std::map<uint64_t, int> sourceChannel_;          // the channel a source's own clip plays on
};

}  // namespace pf
