/*
 * Finds clips by resource path, caches them, and drives whichever backend is installed in
 * AudioModule. An AudioSource turns its fields into a SoundRequest, hands it to the backend, and
 * then keeps its own clock in Tick, so the end of a sound is worked out from the clip's length and
 * not asked of the backend. The headless backend records the requests and emits them as events.
 * Starting a sound needs a running engine with an AudioModule.
 */
#include "platform/audio.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>

#include "platform/events.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace pf {
namespace {

uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Seconds of sound in a PCM WAV file, from its header; 0 for anything else.
float WavLength(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return 0.0f;
    uint32_t byteRate = 0;
    // Other chunks may stand before the data, so each is stepped over by its size; the bound of 64
    // ends the walk on a file that never reaches one.
    for (int chunk = 0; chunk < 64; ++chunk) {
        unsigned char h[8];
        if (!in.read(reinterpret_cast<char*>(h), 8)) return 0.0f;
        const uint32_t size = Le32(h + 4);
        // A data chunk of 352800 bytes at 176400 bytes per second gives 2 seconds. With no fmt
        // chunk before it the rate is still 0, and so is the length.
        if (std::memcmp(h, "data", 4) == 0) return byteRate ? static_cast<float>(double(size) / byteRate) : 0.0f;
        if (std::memcmp(h, "fmt ", 4) == 0 && size >= 16) {
            unsigned char f[16];
            if (!in.read(reinterpret_cast<char*>(f), 16)) return 0.0f;
            byteRate = Le32(f + 8);
            // 16 bytes of the chunk are already read, and an odd size is followed by a pad byte:
            // size 18 skips 2 more, size 19 skips 4.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return 0.0f;
}

std::map<std::string, std::unique_ptr<AudioClip>>& ClipCache() {
    static std::map<std::string, std::unique_ptr<AudioClip>> cache;
    return cache;
}

}  // namespace

AudioClip::AudioClip(std::string path, std::string file, float length)
    : path_(std::move(path)), file_(std::move(file)), length_(length) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name; "Sound/bgm" gives "bgm".
    name_ = path_.substr(path_.find_last_of('/') + 1);
}

const AudioClip* AudioClip::Load(const std::string& path) {
    Engine* e = Engine::current();
    // The assets folder is part of the key, so the same path under another folder is a separate
    // clip.
    const std::string key = (e ? e->assetsDir() : Resources::DefaultAssetsDir()) + "\n" + path;
    auto& cache = ClipCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    std::unique_ptr<AudioClip> clip;
    std::string file = Resources::FindFile(path, {".wav", ".ogg"});
    if (!file.empty()) clip = std::make_unique<AudioClip>(path, file, WavLength(file));
    const AudioClip* raw = clip.get();
    // A miss is stored too, as null, so the search for the file is not repeated.
    cache[key] = std::move(clip);
    return raw;
}

bool FieldTraits<const AudioClip*>::Read(const Json& j, const AudioClip*& v, LoadContext&, std::string& err) {
    if (j.is_null()) { v = nullptr; return true; }
    if (!j.is_string()) { err = "expected a sound path"; return false; }
    v = AudioClip::Load(j.get<std::string>());
    return true;
}

void EmitSoundEvent(const char* action, const SoundRequest& r) {
    if (!Events::listening()) return;
    Events::Emit("sound", {{"clip", r.clip ? r.clip->name() : std::string()}, {"action", action}, {"object", r.object}});
}

void HeadlessAudio::Add(const char* action, const SoundRequest& r) {
    records_.push_back({action, r.clip ? r.clip->name() : std::string(), r.object, r.source, r.volume});
    EmitSoundEvent(action, r);
}

PF_MODULE(AudioModule, 70);

AudioModule* AudioModule::current() {
    Engine* e = Engine::current();
    return e ? e->module<AudioModule>() : nullptr;
}

// Null puts a fresh recording backend in place, so backend() has something to dereference.
void AudioModule::SetBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<HeadlessAudio>();
}

// ---------------- AudioSource ----------------

PF_COMPONENT(AudioSource) {
    r.Field("clip", &AudioSource::clip);
    r.Field("loop", &AudioSource::loop);
    r.Field("playOnAwake", &AudioSource::playOnAwake);
    r.Field("volume", &AudioSource::volume);
    r.Field("mute", &AudioSource::mute);
}

void AudioSource::Awake() { Ticker::Add(this, this); }

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

// The id is taken on first use and then kept. 0 means none yet, and is also what comes back when
// there is no AudioModule.
uint64_t AudioSource::Id() {
    if (id_ == 0)
        if (AudioModule* m = AudioModule::current()) id_ = m->NextSourceId();
    return id_;
}

SoundRequest AudioSource::Request(const AudioClip* c, float scale) {
    SoundRequest r;
    r.source = Id();
    r.object = gameObject() ? gameObject()->name : std::string();
    r.clip = c;
    r.volume = mute ? 0.0f : volume * scale;
    r.loop = loop;
    return r;
}

bool AudioSource::CanPlay(const char* call) {
    if (!isActiveAndEnabled()) {
        LogWarning(std::string("AudioSource.") + call + " on \"" + name() + "\": the source is disabled");
        return false;
    }
    return AudioModule::current() != nullptr;
}

void AudioSource::Play() {
    if (!clip || !CanPlay("Play")) return;
    SoundRequest r = Request(clip, 1.0f);
    AudioModule::current()->backend().Play(r);
    playingClip_ = clip;
    playing_ = true;
    paused_ = false;
    time_ = 0.0f;
    sentVolume_ = r.volume;
}

// Does nothing for a source that has run out or was never started, so the backend gets no stop for
// it. playingClip_ is sent instead of clip, which may have been changed since Play.
void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    paused_ = false;
    time_ = 0.0f;
    if (AudioModule* m = AudioModule::current()) m->backend().Stop(Request(playingClip_, 1.0f));
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    if (AudioModule* m = AudioModule::current()) m->backend().SetPaused(Id(), true);
}

void AudioSource::UnPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    if (AudioModule* m = AudioModule::current()) m->backend().SetPaused(Id(), false);
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (!oneShot || !CanPlay("PlayOneShot")) return;
    AudioModule::current()->backend().PlayOneShot(Request(oneShot, volumeScale));
}

void AudioSource::Tick(float, float unscaledDeltaTime) {
    if (!playing_ || paused_) return;
    // Sound runs on real time, whatever the game's time scale.
    time_ += unscaledDeltaTime;
    // A length of 0 means unknown: such a sound counts as playing until Stop.
    const float length = playingClip_ ? playingClip_->length() : 0.0f;
    if (length > 0.0f && time_ >= length) {
        if (loop) {
            // Keeps the overshoot: 2.3 seconds into a 2 second clip becomes 0.3.
            time_ = std::fmod(time_, length);
        } else {
            playing_ = false;  // ran out by itself
            time_ = 0.0f;
        }
    }
    const float v = mute ? 0.0f : volume;
    if (v != sentVolume_) {
        sentVolume_ = v;
        if (AudioModule* m = AudioModule::current()) m->backend().SetVolume(Id(), v);
    }
}

}  // namespace pf
