/*
 * Plays sound requests through SDL_mixer on 48 channels, 16 kept for sources and 32 left for
 * one-shots. Open starts the device and sets up that split; the destructor undoes it. Play finds
 * or claims a channel for its source and records it in sourceChannel_, through which Stop,
 * SetPaused and SetVolume reach the same sound later. Both kinds of playback take their samples
 * from the chunks_ cache, filled at a clip's first use.
 */
#include "platform/window/sdl_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>

#include "platform/log.h"

namespace pf {
namespace {
// Channels 0..15 belong to sources (one each while they play); one-shots take any of the rest.
constexpr int kSourceChannels = 16;
constexpr int kChannels = 48;

// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64; values outside the range are clamped first.
int Volume(float v) { return static_cast<int>(std::lround(Mathf::Clamp01(v) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log(std::string("sound: no audio (") + SDL_GetError() + "); set SDL_AUDIODRIVER=dummy where there is no device");
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log(std::string("sound: the audio device does not open (") + Mix_GetError() +
            "); set SDL_AUDIODRIVER=dummy where there is no device");
        // There is no object yet whose destructor would undo the init above, so it is undone here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    // Keeps channels 0..15 out of the search that Mix_PlayChannel(-1) makes, so a one-shot cannot
    // land on a source's channel.
    Mix_ReserveChannels(kSourceChannels);
    return std::unique_ptr<SdlAudio>(new SdlAudio());
}

SdlAudio::~SdlAudio() {
    // Playback stops first because the chunks freed next may still be sounding.
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::Chunk(const AudioClip* clip) {
    if (!clip) return nullptr;
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(clip->file().c_str());
    if (!c) LogWarning("sound \"" + clip->path() + "\" cannot be played: " + Mix_GetError());
    // A failed load is stored as null too, so the file is not tried again and the warning appears
    // once per clip.
    chunks_[clip] = c;
    return c;
}

int SdlAudio::ChannelOf(uint64_t source) const {
    auto it = sourceChannel_.find(source);
    return it == sourceChannel_.end() ? -1 : it->second;
}

int SdlAudio::FreeSourceChannel() {
    for (int ch = 0; ch < kSourceChannels; ++ch) {
        bool taken = false;
        for (const auto& [src, c] : sourceChannel_) taken = taken || c == ch;
        if (!taken) return ch;
    }
    // Every source channel is held: take back one whose sound has ended.
    for (auto it = sourceChannel_.begin(); it != sourceChannel_.end(); ++it) {
        // A paused channel still counts as playing, so a paused source keeps its channel.
        if (!Mix_Playing(it->second)) {
            const int ch = it->second;
            sourceChannel_.erase(it);
            return ch;
        }
    }
    return -1;
}

void SdlAudio::Play(const SoundRequest& r) {
    EmitSoundEvent("play", r);
    int ch = ChannelOf(r.source);
    if (ch >= 0) Mix_HaltChannel(ch);
    Mix_Chunk* c = Chunk(r.clip);
    if (!c) return;
    if (ch < 0) ch = FreeSourceChannel();
    if (ch < 0) return;  // sixteen sources at once: the newest is silent
    sourceChannel_[r.source] = ch;
    Mix_Volume(ch, Volume(r.volume));
    Mix_PlayChannel(ch, c, r.loop ? -1 : 0);
}

void SdlAudio::PlayOneShot(const SoundRequest& r) {
    EmitSoundEvent("oneshot", r);
    Mix_Chunk* c = Chunk(r.clip);
    if (!c) return;
    const int ch = Mix_PlayChannel(-1, c, 0);
    // The channel is known only after the mixer has picked it, so the volume follows the start. It
    // cannot be left out: a channel keeps the volume of its previous sound.
    if (ch >= 0) Mix_Volume(ch, Volume(r.volume));
}

void SdlAudio::Stop(const SoundRequest& r) {
    EmitSoundEvent("stop", r);
    const int ch = ChannelOf(r.source);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    sourceChannel_.erase(r.source);
}

void SdlAudio::SetPaused(uint64_t source, bool paused) {
    const int ch = ChannelOf(source);
    if (ch < 0) return;
    if (paused) Mix_Pause(ch);
    else Mix_Resume(ch);
}

void SdlAudio::SetVolume(uint64_t source, float volume) {
    const int ch = ChannelOf(source);
    if (ch >= 0) Mix_Volume(ch, Volume(volume));
}

}  // namespace pf
