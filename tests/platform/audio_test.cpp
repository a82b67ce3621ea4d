/*
 * Checks audio sources without a sound device, through the sound events they send and the records
 * of the headless backend. The fixture writes a scene, a placeholder music file and a generated
 * WAV, but leaves loading the scene to each test, so a test can write its own scene first. Event
 * capture begins before the engine is built, so sounds that start on load are seen too.
 */
#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/time.h"
#include "tests/support/temp_dir.h"

using namespace pf;

namespace {

// A mono 8-bit PCM WAV of the given length at 8000 samples per second.
std::string Wav(float seconds) {
    // One byte per sample, so n is also the size of the data: 0.5 s gives 4000.
    const uint32_t n = static_cast<uint32_t>(seconds * 8000);
    // Lowest byte first, as WAV needs on any host: le(8000, 4) gives 40 1f 00 00 in hex.
    auto le = [](uint32_t v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        return s;
    };
    // The RIFF size counts what follows it, 36 header bytes plus the data. Unsigned 8-bit samples
    // rest at 0x80, so the clip is silent.
    return "RIFF" + le(36 + n, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) + le(8000, 4) +
           le(1, 2) + le(8, 2) + "data" + le(n, 4) + std::string(n, '\x80');
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("build.json", R"({"scenes": ["Sound"]})");
        dir.Write("Sound/bgm.ogg", "not decoded headless");
        dir.Write("Sound/button.wav", Wav(0.5f));
        dir.Write("Scenes/Sound.json", R"({"objects": [
            {"name": "AudioManager", "components": [{"type": "AudioSource", "clip": "Sound/bgm", "loop": true}]},
            {"name": "BuildBtn", "components": [{"type": "AudioSource", "playOnAwake": false}]}
        ]})");

        EngineOptions o;
        o.assetsDir = dir.path();
        engine = std::make_unique<Engine>(o);
    }
    // Flattens each sound event to "action clip object", so a test can compare the whole sequence,
    // order included, in one go.
    std::vector<std::string> Actions() const {
        std::vector<std::string> out;
        for (const Json& e : events.of("sound"))
            out.push_back(e["action"].get<std::string>() + " " + e["clip"].get<std::string>() + " " +
                          e["object"].get<std::string>());
        return out;
    }
    testing_support::TempDir dir;
    std::unique_ptr<Engine> engine;
    EventCapture events;
};

TEST_F(AudioTest, PlaysOneShotsAndStopsAreRecordedAsSoundEvents) {
    ASSERT_TRUE(engine->LoadSceneNow("Sound"));
    auto* music = engine->scene()->FindObject("AudioManager")->GetComponent<AudioSource>();
    EXPECT_TRUE(music->isPlaying());

    const AudioClip* button = AudioClip::Load("Sound/button");
    ASSERT_NE(button, nullptr);
    // Compares pointers: loading the same path again gives the same clip object.
    EXPECT_EQ(button, AudioClip::Load("Sound/button"));
    EXPECT_EQ(button->name(), "button");
    music->PlayOneShot(button, 0.5f);
    music->Stop();
    music->Stop();  // nothing more to stop
    music->PlayOneShot(button);

    // The second Stop adds no entry, and a one-shot still plays on a stopped source. The records
    // run parallel to these four events, so rec[1] is the one-shot at half volume.
    EXPECT_EQ(Actions(), (std::vector<std::string>{"play bgm AudioManager", "oneshot button AudioManager",
                                                   "stop bgm AudioManager", "oneshot button AudioManager"}));
    const auto& rec = engine->module<AudioModule>()->headless()->records();
    ASSERT_EQ(rec.size(), 4u);
    EXPECT_FLOAT_EQ(rec[1].volume, 0.5f);
}

TEST_F(AudioTest, MissingClipIsNoneSilentAndLoggedOnce) {
    // The missing-resource line is written once per process: a fresh name for every run of this test.
    static int run = 0;
    const std::string path = "Sound/nothing_here_" + std::to_string(++run);
    dir.Write("Scenes/Missing.json", R"({"objects": [{"name": "BuildBtn", "components": [
        {"type": "AudioSource", "clip": ")" + path + R"("}]}]})");
    // Capture starts before the scene loads, because the load already asks for the missing clip.
    // The direct Load below must not add a second line.
    LogCapture log;
    ASSERT_TRUE(engine->LoadSceneNow("Missing"));  // the file's missing clip does not refuse the scene
    auto* btn = engine->scene()->FindObject("BuildBtn")->GetComponent<AudioSource>();
    EXPECT_EQ(btn->clip, nullptr);
    EXPECT_EQ(AudioClip::Load(path), nullptr);
    EXPECT_EQ(log.count("missing resource \"" + path + "\""), 1);

    events.clear();
    btn->Play();
    btn->PlayOneShot(nullptr);
    EXPECT_FALSE(btn->isPlaying());
    EXPECT_TRUE(Actions().empty());
}

TEST_F(AudioTest, AClipRunsOutOnRealTimeAndADisabledSourceRefuses) {
    ASSERT_TRUE(engine->LoadSceneNow("Sound"));
    auto* btn = engine->scene()->FindObject("BuildBtn")->GetComponent<AudioSource>();
    btn->clip = AudioClip::Load("Sound/button");
    EXPECT_FLOAT_EQ(btn->clip->length(), 0.5f);
    Time::SetTimeScale(0.0f);
    btn->Play();
    // Three steps make 0.375 s of the 0.5 s clip and the fourth completes it, although the time
    // scale is 0.
    for (int i = 0; i < 3; ++i) engine->Step(0.125f);
    EXPECT_TRUE(btn->isPlaying());
    engine->Step(0.125f);
    EXPECT_FALSE(btn->isPlaying());

    btn->SetEnabled(false);
    LogCapture log;
    events.clear();
    btn->Play();
    EXPECT_TRUE(log.contains("the source is disabled"));
    EXPECT_TRUE(Actions().empty());
}

}  // namespace
