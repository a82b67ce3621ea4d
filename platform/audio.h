// Sound: clips by resource path ("Sound/..."), sources on objects, and the backend that makes the sound.
// The engine starts with the recording headless backend; a window installs its own through
// AudioModule::SetBackend before the first scene loads.
//
//   {"type": "AudioSource", "clip": "Sound/bgm", "loop": true, "playOnAwake": true, "volume": 0.8}
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/ticker.h"

namespace pf {

// A sound file. Clips live for the whole run, so plain pointers to them stay valid.
class AudioClip {
public:
    AudioClip(std::string path, std::string file, float length);
    const std::string& name() const { return name_; }  // the file's name without folder or extension
    const std::string& path() const { return path_; }  // the resource path it was loaded by
    const std::string& file() const { return file_; }
    float length() const { return length_; }           // seconds; 0 when unknown (only WAV headers are read)

    // assets/<path>.wav or .ogg, cached; none (with one log line) when neither exists.
    static const AudioClip* Load(const std::string& path);

private:
    std::string path_, file_, name_;
    float length_;
};

// A clip field in a file is its resource path; a missing clip is none (logged once), not an error.
template <>
struct FieldTraits<const AudioClip*> {
    static bool Read(const Json& j, const AudioClip*& v, LoadContext&, std::string& err);
    static Json Write(const AudioClip* const& v) { return v ? Json(v->path()) : Json(nullptr); }
    static void Copy(const AudioClip* const& s, const AudioClip*& d, const CloneMap&) { d = s; }
};

// What a backend is asked to do. source identifies the AudioSource for its whole life.
struct SoundRequest {
    uint64_t source = 0;
    std::string object;  // the source's object name
    const AudioClip* clip = nullptr;
    float volume = 1.0f;  // mute and the one-shot scale applied
    bool loop = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // The source's own clip from its start, replacing what the source played.
    virtual void Play(const SoundRequest& r) = 0;
    // Mixed over what the source plays; Stop does not cut it short.
    virtual void PlayOneShot(const SoundRequest& r) = 0;
    virtual void Stop(const SoundRequest& r) = 0;
    virtual void SetPaused(uint64_t source, bool paused) {}
    virtual void SetVolume(uint64_t source, float volume) {}
};

// Writes the "sound" event of a play, one-shot or stop (action "play", "oneshot" or "stop").
void EmitSoundEvent(const char* action, const SoundRequest& r);

// Records every play, one-shot and stop, and writes them as "sound" events.
class HeadlessAudio : public AudioBackend {
public:
    struct Record {
        std::string action;  // "play", "oneshot", "stop"
        std::string clip;
        std::string object;
        uint64_t source;
        float volume;
    };
    void Play(const SoundRequest& r) override { Add("play", r); }
    void PlayOneShot(const SoundRequest& r) override { Add("oneshot", r); }
    void Stop(const SoundRequest& r) override { Add("stop", r); }
    const std::vector<Record>& records() const { return records_; }
    void clear() { records_.clear(); }

private:
    void Add(const char* action, const SoundRequest& r);
    std::vector<Record> records_;
};

class AudioModule : public EngineModule {
public:
    AudioModule() : backend_(std::make_unique<HeadlessAudio>()) {}
    // The running engine's audio; none outside a run.
    static AudioModule* current();
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    // The recording backend while it is the one installed (tests).
    HeadlessAudio* headless() { return dynamic_cast<HeadlessAudio*>(backend_.get()); }
    uint64_t NextSourceId() { return ++lastSource_; }

private:
    std::unique_ptr<AudioBackend> backend_;
    uint64_t lastSource_ = 0;
};

class AudioSource : public Component, public Ticked {
public:
    const AudioClip* clip = nullptr;
    bool loop = false;
    bool playOnAwake = true;  // plays its clip whenever it is enabled
    float volume = 1.0f;
    bool mute = false;

    // Plays clip from its start; no clip plays nothing. A disabled source refuses with a log line.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Mixes clip over what plays, without touching the source's own clip; none plays nothing.
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1.0f);
    bool isPlaying() const { return playing_ && !paused_; }
    float time() const { return time_; }

    void Tick(float deltaTime, float unscaledDeltaTime) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t Id();
    SoundRequest Request(const AudioClip* c, float scale);
    bool CanPlay(const char* call);
    uint64_t id_ = 0;
    const AudioClip* playingClip_ = nullptr;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0.0f;
    float sentVolume_ = -1.0f;
};

}  // namespace pf
